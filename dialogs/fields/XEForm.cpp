// The Mark Index Entry dialog.

#include "dialogs/fields/XEForm.h"

#include <memory>

#include "document/model/Document.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/forms/FormEx.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/StringHelpers.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MulDiv.h"

namespace {

// Moves one index entry between an XE field instruction and the controls of a dialog. The TXEForm
// constructor parses the instruction and loads the controls; a click on Mark, Mark All or OK runs
// ValidateData, and only an entry that passes sets Answer and the modal result.
// ExecuteMarkIndexEntryDialog then reads the controls through Entry and has BuildXEInstruction
// write the new text, so the caller's string stays as it was on Cancel. The checked reference
// button decides which reference counts: text left in the other reference control is not read.
constexpr Word kXEAnswerYes = 6;

}  // namespace

// The text mammals:bears with only Bold set gives XE "mammals:bears" \b.
WideString BuildXEInstruction(const TXEOptions& options) {
    WideString instruction = u"XE \"" + EscapeFieldArgument(options.Text) + u"\"";
    // At most one reference switch is written, and a cross-reference wins when both are set. With
    // neither, no switch is added, which is how a reference to the current page is expressed.
    if (!options.CrossReference.empty())
        instruction += u" \\t \"" + EscapeFieldArgument(options.CrossReference) + u"\"";
    else if (!options.Bookmark.empty())
        instruction += u" \\r \"" + EscapeFieldArgument(Utf8ToWide(options.Bookmark)) + u"\"";
    if (options.Bold) instruction += u" \\b";
    if (options.Italic) instruction += u" \\i";
    return instruction;
}

TXEForm::TXEForm(TDoc& doc, const WideString& instruction, Integer mode) : TStdDlgForm(340, 250), doc_(doc) {
    SetCaption(mode == 0 ? "Mark Index Entry" : "Modify Index Entry");
    SetHelpTopic(37650 + mode);
    const auto place = [this](TControl& c, int x, int y, int w, int h) { PlaceDesigned(c, *this, x, y, w, h); };
    // Each label stands just before its control, so its key reaches it.
    place(XELbl, 10, 10, 320, 16);
    XELbl.SetCaption("Index &entry:");
    place(XEEdt, 10, 28, 320, 21);
    place(HintLbl, 10, 54, 320, 30);
    HintLbl.SetCaption("Separate subentries with colons. For example, \"mammals:bears\" or \"mammals:bears:brown bear\"");
    place(RefLbl, 10, 90, 320, 16);
    RefLbl.SetCaption("Reference type:");
    place(Ref1Btn, 20, 110, 150, 18);
    Ref1Btn.SetCaption("Current &page");
    place(Ref2Btn, 20, 134, 120, 18);
    Ref2Btn.SetCaption("&Cross-reference:");
    place(CrossRefEdt, 144, 132, 186, 21);
    place(Ref3Btn, 20, 160, 120, 18);
    Ref3Btn.SetCaption("Page &range");
    place(BookmarkCmbBx, 144, 158, 186, 21);
    place(FormatLbl, 10, 192, 150, 16);
    FormatLbl.SetCaption("Format page number in");
    place(BChkBx, 164, 190, 70, 18);
    BChkBx.SetCaption("&bold");
    place(IChkBx, 240, 190, 70, 18);
    IChkBx.SetCaption("&italic");
    // The buttons are given the address of this member, not of a local list, so the group must
    // stay in the form and not be moved to a temporary.
    refGroup_ = {&Ref1Btn, &Ref2Btn, &Ref3Btn};
    for (TRadioButton* button : refGroup_) button->SetGroup(&refGroup_);
    // Typing into the cross-reference or the bookmark sets its button.
    CrossRefEdt.OnChange = [this](TEdit&) {
        // The test avoids selecting the button again at each keystroke.
        if (!Ref2Btn.Checked()) Ref2Btn.Select();
    };
    BookmarkCmbBx.OnChange = [this](TComboBox&) {
        if (!Ref3Btn.Checked()) Ref3Btn.Select();
    };
    // Entering a reference button goes on to its edit or list (not when
    // going backwards with Shift+Tab, which would only come back); entering
    // the edit or the list sets its button.
    const auto passFocus = [](TWinControl& to) {
        // The high bit of GetKeyState tells that the key is down. The handler keeps a reference to
        // the target control, so passFocus may only be given controls that live as long as the
        // form.
        return [&to](TWinControl&) {
            if ((GetKeyState(VK_SHIFT) & 0x8000) == 0) to.SetFocus();
        };
    };
    Ref2Btn.OnEnter = passFocus(CrossRefEdt);
    Ref3Btn.OnEnter = passFocus(BookmarkCmbBx);
    CrossRefEdt.OnEnter = [this](TWinControl&) {
        if (!Ref2Btn.Checked()) Ref2Btn.Select();
    };
    BookmarkCmbBx.OnEnter = [this](TWinControl&) {
        if (!Ref3Btn.Checked()) Ref3Btn.Select();
    };
    // This style lets the user type a name besides picking one, which is why ValidateData has to
    // check that the bookmark exists.
    BookmarkCmbBx.Style = TComboBoxStyle::csDropDown;
    for (Integer i = 0; i < doc.BookmarkNames.Count(); ++i) BookmarkCmbBx.AddItem(WideToUtf8(doc.BookmarkNames.Get(i)));

    // Mark (the default), Mark All and Cancel; modifying, OK and Cancel.
    Buttons->ButtonIndexes = mode == 0 ? "021" : "01";
    Buttons->CreateButtons();
    // Buttons are looked up by the kind digit used in ButtonIndexes, not by position: 0 is Mark or
    // OK, 1 Cancel, 2 Mark All. Kind 2 is not requested when modifying, hence the pointer tests.
    if (TDlgButton* mark = Buttons->Buttons[0]) mark->SetCaption(mode == 0 ? "Mark" : "OK");
    if (TDlgButton* markAll = Buttons->Buttons[2]) markAll->SetCaption("Mark &All");

    TXEOptions options;
    ParseXEInstruction(instruction, options);
    XEEdt.SetWideText(options.Text);
    if (!options.CrossReference.empty()) {
        CrossRefEdt.SetWideText(options.CrossReference);
        Ref2Btn.Select();
    } else {
        // A starting text for the user to complete. The reference button is selected after the
        // texts are set, so that the final choice stands even if setting a text runs an OnChange
        // handler that selects another button.
        CrossRefEdt.SetWideText(u"See ");
        if (!options.Bookmark.empty()) {
            BookmarkCmbBx.SetText(options.Bookmark);
            Ref3Btn.Select();
        } else {
            Ref1Btn.Select();
        }
    }
    BChkBx.SetChecked(options.Bold != 0);
    IChkBx.SetChecked(options.Italic != 0);
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

// Only the reference of the checked button is filled in; with Ref1Btn checked both stay empty. The
// bookmark name loses its outer blanks, while the entry text and the cross-reference are taken
// exactly as typed.
TXEOptions TXEForm::Entry() const {
    TXEOptions options;
    options.Text = XEEdt.GetWideText();
    if (Ref2Btn.Checked()) options.CrossReference = CrossRefEdt.GetWideText();
    else if (Ref3Btn.Checked()) options.Bookmark = WideToUtf8(TrimBlanks(Utf8ToWide(BookmarkCmbBx.Text())));
    options.Bold = BChkBx.Checked() ? 1 : 0;
    options.Italic = IChkBx.Checked() ? 1 : 0;
    return options;
}

// The checks run in order and stop at the first failure, so one message appears at a time. The
// refuse helper returns false itself, which lets each check report, move the focus and leave in
// one statement.
bool TXEForm::ValidateData(bool markAll) {
    const auto refuse = [](const char* text, TWinControl& control) {
        ShowInfoMessage(text);
        control.SetFocus();
        return false;
    };
    if (markAll && !Ref1Btn.Checked())
        return refuse("This command is available only when the reference type is \"Current page\".", Ref1Btn);
    const WideString text = XEEdt.GetWideText();
    if (TrimBlanks(text).empty()) return refuse("The entry is empty.", XEEdt);
    // Spaces and tabs are dropped before the colons are examined, so that a level holding only
    // blanks counts as empty: "mammals: :bears" packs to "mammals::bears" and is refused, as are
    // ":bears" and "mammals:".
    WideString packed;
    for (char16_t c : text)
        if (c != u' ' && c != u'\t') packed += c;
    if (packed.find(u"::") != WideString::npos || packed.front() == u':' || packed.back() == u':')
        return refuse("Invalid entry text.", XEEdt);
    if (Ref2Btn.Checked() && CrossRefEdt.GetWideText().empty())
        return refuse("The cross-reference is empty.", CrossRefEdt);
    if (Ref3Btn.Checked()) {
        // Going through Entry tests the same trimmed name that would be written into the
        // instruction.
        const AnsiString name = Entry().Bookmark;
        if (name.empty()) return refuse("No bookmark name.", BookmarkCmbBx);
        // An unknown bookmark is a question, not an error: answering Yes lets the entry through,
        // and any other answer returns to the list.
        if (!doc_.BookmarkExists(name) &&
            ShowMessageDlg(Format("There is no bookmark with name \"%s\" in the active document. Are you sure that "
                                  "you want the index entry to refer to this bookmark name?",
                                  name),
                           mtConfirmation, mbYes | mbNo) != kXEAnswerYes) {
            BookmarkCmbBx.SetFocus();
            return false;
        }
    }
    return true;
}

// The base class handles the click first, so the results set below replace whatever it left in
// ModalResult. Kind 1, Cancel, is left to the base class without validation.
void TXEForm::DlgButtonClick(TControl& sender) {
    TStdDlgForm::DlgButtonClick(sender);
    const auto* button = dynamic_cast<TDlgButton*>(&sender);
    if (!button || button->Kind == 1) return;
    const bool markAll = button->Kind == 2;
    if (!ValidateData(markAll)) {
        // Zero keeps the dialog open for the user to correct the entry.
        ModalResult = 0;
        return;
    }
    // Mark and Mark All both close with modal result 1; Answer is what tells them apart.
    Answer = markAll ? xeMarkAll : xeMark;
    ModalResult = 1;
}

Integer ExecuteMarkIndexEntryDialog(TDoc& doc, WideString& instruction, Integer mode) {
    auto form = std::make_unique<TXEForm>(doc, instruction, mode);
    if (form->ShowModal() != 1 || form->Answer == xeCancel) return xeCancel;
    instruction = BuildXEInstruction(form->Entry());
    return form->Answer;
}
