// The "File Associations" dialog.

#include "shell/settings/AssociateForm.h"

#include <algorithm>
#include <memory>

#include "foundation/forms/FormEx.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/system/FileAssoc.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MulDiv.h"

namespace {


// Runs a dialog that claims file extensions for the program and gives them up again. The registry
// holds the truth: the extensions held are read from it whenever the lists are filled, and both
// lists are built from that one result. The two action buttons ask for confirmation, change the
// registry at once and then refill the lists, so closing the dialog has nothing left to apply.
constexpr const char* OfferedExtensions[] = {"qdpr", "cod", "doc", "docx", "dot", "rtf", "txt", "wri"};
// The ShowMessageDlg result that counts as consent; with another answer the associations stay as
// they are.
constexpr int AssocAnswerYes = 6;

// Changes the ASCII letters A to Z and leaves other bytes alone, whatever the locale.
AnsiString LowerCase(AnsiString text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

std::vector<AnsiString> TAssociateForm::AssociatedExtensions() {
    std::vector<AnsiString> extensions;
    TRegistry user(HKEY_CURRENT_USER);
    AnsiString recorded;
    if (user.OpenKey("\\Software\\Quorvane Word Processor\\Internal", false))
        recorded = user.ReadString("FileAssoc").value_or(AnsiString());
    // Space-separated, each with its dot; only those still the program's.
    TRegistry classes(HKEY_CLASSES_ROOT);
    // Walks the record token by token: ".doc .rtf" gives ".doc" from 0 to 4, then goes on at 5.
    // The last token ends at the string's end, which puts start past it and ends the loop. Doubled
    // spaces give empty tokens, which are skipped.
    std::size_t start = 0;
    while (start < recorded.size()) {
        std::size_t end = recorded.find(' ', start);
        if (end == AnsiString::npos) end = recorded.size();
        AnsiString ext = recorded.substr(start, end - start);
        start = end + 1;
        ext.erase(std::remove(ext.begin(), ext.end(), '.'), ext.end());
        if (ext.empty()) continue;
        const AnsiString key = "\\." + ext;
        if (!classes.KeyExists(key) || !classes.OpenKey(key, false)) continue;
        // A recorded extension that another program has since taken over names a different opener
        // and is left out, though the record still lists it.
        const std::optional<AnsiString> opener = classes.ReadString("");
        if (opener && opener->find("Quorvane.") != AnsiString::npos) extensions.push_back(ext);
    }
    // Sorting comes first because std::unique drops only neighbouring duplicates.
    std::sort(extensions.begin(), extensions.end());
    extensions.erase(std::unique(extensions.begin(), extensions.end()), extensions.end());
    return extensions;
}

TAssociateForm::TAssociateForm() {
    ReadState(422, 237);
    SetCaption("File Associations");
    const auto place = [this](TControl& c, int x, int y, int w, int h) { PlaceDesigned(c, *this, x, y, w, h); };
    place(Lbl1, 10, 10, 187, 95);
    Lbl1.SetCaption("Quorvane can be associated with any text file type.\rPlease make a selection in the drop-down "
                    "list below or type your choice of file extension, then press \"Associate\".");
    Lbl1.CaptionFont = GetBoldDialogFont();
    // The labels leave their captions room in the dialog font: the box and
    // the list start after them.
    place(CmbBxLbl, 10, 125, 84, 16);
    CmbBxLbl.SetCaption("File &extension:");
    place(CmbBx, 96, 122, 104, 21);
    place(AssocBtn, 10, 160, 190, 22);
    AssocBtn.SetCaption("Associate...");
    AssocBtn.OnClick = [this](TButton&) { AssocBtnClick(); };
    place(Bevel1, 210, 11, 2, 181);
    place(Lbl2, 222, 10, 187, 95);
    Lbl2.SetCaption("Quorvane is currently associated with the following document types.\rTo dissociate Quorvane "
                    "from any of these file extensions, please make your choice, then press \"Dissociate\".");
    Lbl2.CaptionFont = GetBoldDialogFont();
    place(LstBxLbl, 222, 125, 88, 16);
    LstBxLbl.SetCaption("File e&xtensions:");
    place(LstBx, 312, 122, 100, 30);
    place(UnAssocBtn, 222, 160, 190, 22);
    UnAssocBtn.SetCaption("Dissociate...");
    UnAssocBtn.OnClick = [this](TButton&) { UnAssocBtnClick(); };
    place(Bevel2, 8, 193, 407, 2);
    place(CloseBtn, 336, 206, 75, 22);
    CloseBtn.SetCaption("Close");
    CloseBtn.Cancel = true;
    // Ends the modal loop. RunFileAssociations ignores the result, as the buttons have already
    // done their work.
    CloseBtn.OnClick = [this](TButton&) { ModalResult = 1; };
    // Runs once the controls are placed and captioned, and sets the first selection and the
    // Dissociate button's state.
    FillLists();
    // Centres the form on the primary screen: a width of 422 on a screen of 1920 puts its left
    // edge at 749.
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

void TAssociateForm::FillLists() {
    const std::vector<AnsiString> held = AssociatedExtensions();
    LstBx.Clear();
    for (const AnsiString& ext : held) LstBx.AddItem(ext);
    // With nothing held there is no selection, and both the list and its button are disabled.
    LstBx.SetItemIndex(held.empty() ? -1 : 0);
    LstBx.SetEnabled(!held.empty());
    UnAssocBtn.SetEnabled(!held.empty());
    // The typed extension is saved around the refill, so that rebuilding the drop-down does not
    // lose it.
    const AnsiString typed = CmbBx.Text();
    CmbBx.Clear();
    for (const char* ext : OfferedExtensions)
        if (std::find(held.begin(), held.end(), LowerCase(ext)) == held.end()) CmbBx.AddItem(ext);
    CmbBx.SetText(typed);
}

void TAssociateForm::AssocBtnClick() {
    const AnsiString ext = CmbBx.Text();
    if (ext.empty()) {
        ShowInfoMessage("Please specify file extension.");
    } else if (ShowMessageDlg(
                   Format("Are you sure that you want Quorvane to be the default application for files with the "
                          "\"%s\" extension?",
                          ext),
                   mtConfirmation, mbYes | mbNo) == AssocAnswerYes) {
        RegisterProgIds();
        AssociateFileType(ext);
        // Cleared before FillLists, which would otherwise put the old text back. The messages
        // still name the extension because ext is a copy.
        CmbBx.SetText(AnsiString());
        FillLists();
        ShowInfoMessage(Format("File association complete. Quorvane is now the default application for files with "
                               "\"%s\" extension.",
                               ext));
    }
    // Reached after a refusal or an empty entry too, so the user can type again straight away.
    if (CmbBx.HandleAllocated()) CmbBx.SetFocus();
}

void TAssociateForm::UnAssocBtnClick() {
    const int row = LstBx.ItemIndex();
    if (row < 0) return;
    // Copied before FillLists clears the list; the closing message and the registry change both
    // need the name.
    const AnsiString ext = LstBx.Item(row);
    if (ShowMessageDlg(
            Format("Are you sure that you want Quorvane to dissociate itself from files with \"%s\" extension?", ext),
            mtConfirmation, mbYes | mbNo) == AssocAnswerYes) {
        UnassociateExtension(ext);
        ShowInfoMessage(Format("Operation complete. Quorvane is no longer associated with \"%s\" files.", ext));
        FillLists();
    }
    // Giving up the last extension disables the list, and a disabled list must not be given the
    // focus.
    if (LstBx.HandleAllocated() && LstBx.Enabled()) LstBx.SetFocus();
}

// The form lives only for this call and is freed when the modal loop ends.
void RunFileAssociations() {
    auto form = std::make_unique<TAssociateForm>();
    form->ShowModal();
}
