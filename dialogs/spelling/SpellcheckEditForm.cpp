// The "Spellcheckers & Dictionaries" dialog and the file backup it runs
// under.

#include "dialogs/spelling/SpellcheckEditForm.h"

#include <algorithm>
#include <memory>

#include "dialogs/spelling/UserDictionaries.h"
#include "foundation/app/SharedManagers.h"
#include "foundation/forms/FormEx.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/text/LangManager.h"
#include "language/SpellcheckBackup.h"
#include "language/SpellcheckManager.h"
#include "language/Spellchecker.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/Files.h"
#include "platform/sys/SpecialFolders.h"

namespace {

// Manages the spellcheckers and their user dictionaries, and puts the files back if the dialog is
// cancelled. Adding, removing and uninstalling act on the live spellcheckers at once and then
// refill the lists from them; Selected and SelectedUserLexicon are indexes into those vectors,
// which the refills keep in range. EditSpellcheckers takes a backup before it opens the form, then
// writes the changed descriptors on OK or restores the backup on Cancel. Only one backup is active
// at a time, so one already held is set aside and handed back at the end.
constexpr Integer SpellcheckEditHelpTopic = 30000;
constexpr Word SpellcheckEditAnswerYes = 6;
constexpr const char* LexiconFilter =
    "Dictionaries (*.tlx;*.dic;*.txt)|*.tlx;*.dic;*.txt|All Files (*.*)|*.*";

// The backup the Options dialog keeps until it closes.
std::unique_ptr<TSpellcheckBackup> activeSpellcheckBackup;

// The part of a line after its last folder delimiter.
AnsiString FileNamePart(const AnsiString& line) {
    // Text without a delimiter comes back whole, so the same function serves full paths and plain
    // names: "C:/lex/user.tlx" gives "user.tlx", and "user.tlx" stays as it is.
    const std::size_t at = line.find_last_of("/\\:");
    return at == AnsiString::npos ? line : line.substr(at + 1);
}

AnsiString FolderPart(const AnsiString& path) {
    // Splits at "/" only and keeps it, so "C:/lex/user.tlx" gives "C:/lex/". ChooseUserLexicon
    // compares this with the lexicon folder, so the closing slash matters.
    const std::size_t at = path.find_last_of('/');
    return at == AnsiString::npos ? AnsiString() : path.substr(0, at + 1);
}

// The list shows the file-name parts of the lines; it is rewritten only
// when they differ from what it shows, so that a refill that changes
// nothing keeps its scroll place.
void ShowListLines(TListBox& list, const std::vector<AnsiString>& lines) {
    // Compares the count first, then the names without regard to case; a change of case alone
    // leaves the old spelling on show.
    bool same = list.Count() == static_cast<int>(lines.size());
    for (int i = 0; same && i < list.Count(); ++i)
        same = SameTextNoCase(FileNamePart(list.Item(i)), FileNamePart(lines[static_cast<std::size_t>(i)]));
    if (same) return;
    list.Clear();
    for (const AnsiString& line : lines) list.AddItem(FileNamePart(line));
}

// The language's name, or the descriptor's title when the language is not
// one the language manager knows.
AnsiString SpellcheckerName(TSpellchecker& checker) {
    // Loads the descriptor only if that has not happened yet. A failed load and an unknown
    // language both fall through to the descriptor's file name without its extension.
    if (checker.DescriptorLoaded || checker.LoadDescriptor()) {
        const TStringList& names = GetLangManager().Names();
        for (Integer i = 0; i < names.Count(); ++i)
            if (TLangManager::LangOfEntry(names, i) == checker.Language)
                return GetLangManager().GetLanguageName(checker.Language);
    }
    return StripFileExt(FileNamePart(checker.DescriptorPath));
}

}  // namespace

TSpellcheckEditForm::TSpellcheckEditForm(TSpellcheckManager& manager)
    : TStdDlgForm(440, 240),
      OpenLexDlg(TFileDialogKind::fdOpen),
      SaveLexDlg(TFileDialogKind::fdSave),
      manager_(manager) {
    SetCaption("Spellcheckers & Dictionaries");
    SetHelpTopic(SpellcheckEditHelpTopic);
    PlaceDesigned(SystemLbl, *this, 10, 8, 245, 16);
    SystemLbl.SetCaption("&Spellcheckers:");
    SystemLbl.FocusControl = &SystemLstBx;
    PlaceDesigned(SystemLstBx, *this, 10, 25, 245, 69);
    SystemLstBx.OnClick = [this](TListBox&) { SystemLstBxClick(); };
    PlaceDesigned(UninstallBtn, *this, 263, 25, 82, 22);
    UninstallBtn.SetCaption("Uninstall");
    UninstallBtn.OnClick = [this](TButton&) { UninstallBtnClick(); };
    PlaceDesigned(UsrLexLbl, *this, 10, 105, 245, 16);
    UsrLexLbl.SetCaption("&User dictionaries:");
    UsrLexLbl.FocusControl = &UsrLexLstBx;
    PlaceDesigned(UsrLexLstBx, *this, 10, 122, 245, 43);
    UsrLexLstBx.OnClick = [this](TListBox&) { UsrLexLstBxClick(); };
    struct TButtonPlace {
        TButton& Button;
        const char* Caption;
        void (TSpellcheckEditForm::*Click)();
        int X;
    };
    const TButtonPlace buttons[] = {
        {AddUsrLexBtn, "&Add...", &TSpellcheckEditForm::AddUsrLexBtnClick, 10},
        {RmvUsrLexBtn, "&Remove", &TSpellcheckEditForm::RmvUsrLexBtnClick, 72},
        {NewUsrLexBtn, "&New...", &TSpellcheckEditForm::NewUsrLexBtnClick, 134},
        {EdtLexBtn, "&Edit...", &TSpellcheckEditForm::EdtLexBtnClick, 196},
    };
    for (const TButtonPlace& b : buttons) {
        PlaceDesigned(b.Button, *this, b.X, 172, 59, 22);
        b.Button.SetCaption(b.Caption);
        // Copied out because the handler outlives the local table that b refers to.
        const auto click = b.Click;
        b.Button.OnClick = [this, click](TButton&) { (this->*click)(); };
    }
    PlaceDesigned(MainLexLbl, *this, 263, 105, 166, 16);
    MainLexLbl.SetCaption("&Main dictionaries:");
    PlaceDesigned(MainLexLstBx, *this, 263, 122, 166, 43);
    MainLexLstBx.SetEnabled(false);
    // Moved behind the controls placed above, so that Tab reaches the dialog buttons last.
    Buttons->MoveToTabEnd();

    OpenLexDlg.Title = "Add Dictionary";
    OpenLexDlg.Filter = LexiconFilter;
    OpenLexDlg.Options = TFileDialog::ofPathMustExist | TFileDialog::ofFileMustExist | TFileDialog::ofNoReadOnlyReturn;
    SaveLexDlg.Title = "Create New User Dictionary";
    SaveLexDlg.Filter = LexiconFilter;
    SaveLexDlg.DefaultExt = "tlx";
    SaveLexDlg.Options = TFileDialog::ofOverwritePrompt | TFileDialog::ofHideReadOnly | TFileDialog::ofPathMustExist |
                         TFileDialog::ofNoReadOnlyReturn;

    FillLists();
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

TSpellchecker* TSpellcheckEditForm::SelectedChecker() const {
    const auto& checkers = manager_.Spellcheckers;
    // With no spellcheckers Selected is still 0, so the upper test is what yields null here;
    // callers have to check for it.
    if (Selected < 0 || Selected >= static_cast<Integer>(checkers.size())) return nullptr;
    return checkers[static_cast<std::size_t>(Selected)].get();
}

void TSpellcheckEditForm::FillLists() {
    // While this is set, the list click handlers return at once, so rewriting a list or setting
    // its index can't start another refill.
    updating_ = true;
    const auto& checkers = manager_.Spellcheckers;
    // With three spellcheckers an index of 5 becomes 2. With none, the inner max turns -1 into 0,
    // because std::clamp needs an upper bound no lower than the lower one.
    Selected = std::clamp<Integer>(Selected, 0, std::max<Integer>(0, static_cast<Integer>(checkers.size()) - 1));
    std::vector<AnsiString> names;
    for (const auto& checker : checkers) names.push_back(SpellcheckerName(*checker));
    ShowListLines(SystemLstBx, names);
    TSpellchecker* checker = SelectedChecker();
    if (checker != nullptr) {
        // Dictionaries are loaded when a spellchecker is first selected, and before its lists are
        // read below. If it is still not ready afterwards, FillUserLexicons disables the four
        // dictionary buttons.
        if (!checker->Ready()) checker->LoadLexicons();
        SystemLstBx.SetItemIndex(static_cast<int>(Selected));
    }
    UninstallBtn.SetEnabled(checker != nullptr);
    // The old index belonged to the spellchecker shown before, so each full refill starts again at
    // the first user dictionary.
    SelectedUserLexicon = 0;
    ShowListLines(MainLexLstBx, checker != nullptr ? checker->FixedLexicons : std::vector<AnsiString>{});
    // Cleared before the call because FillUserLexicons sets and clears the same flag itself; it is
    // a plain bool, not a nesting count.
    updating_ = false;
    FillUserLexicons();
}

void TSpellcheckEditForm::FillUserLexicons() {
    updating_ = true;
    TSpellchecker* checker = SelectedChecker();
    const std::vector<AnsiString> lexicons = checker != nullptr ? checker->EditableLexicons : std::vector<AnsiString>{};
    ShowListLines(UsrLexLstBx, lexicons);
    SelectedUserLexicon = std::clamp<Integer>(SelectedUserLexicon, 0, std::max<Integer>(0, static_cast<Integer>(lexicons.size()) - 1));
    // An empty list shows no selection (-1), although SelectedUserLexicon stays 0.
    UsrLexLstBx.SetItemIndex(lexicons.empty() ? -1 : static_cast<int>(SelectedUserLexicon));
    UsrLexLstBx.SetEnabled(checker != nullptr);
    const bool open = checker != nullptr && checker->Ready();
    AddUsrLexBtn.SetEnabled(open);
    NewUsrLexBtn.SetEnabled(open);
    RmvUsrLexBtn.SetEnabled(open && !lexicons.empty());
    EdtLexBtn.SetEnabled(open && !lexicons.empty());
    updating_ = false;
}

void TSpellcheckEditForm::SystemLstBxClick() {
    if (updating_ || manager_.Spellcheckers.empty() || SystemLstBx.ItemIndex() < 0) return;
    Selected = SystemLstBx.ItemIndex();
    FillLists();
}

void TSpellcheckEditForm::UsrLexLstBxClick() {
    if (updating_) return;
    // No selection reads as -1 and is kept as 0, so the member never turns negative here.
    SelectedUserLexicon = std::max(UsrLexLstBx.ItemIndex(), 0);
}

void TSpellcheckEditForm::UninstallBtnClick() {
    TSpellchecker* checker = SelectedChecker();
    if (checker == nullptr) return;
    const AnsiString question = Format("Are you sure that you want to remove the %s spellchecker from Quorvane completely?",
                                       SpellcheckerName(*checker));
    if (ShowMessageDlg(question, mtConfirmation, mbYes | mbNo) != SpellcheckEditAnswerYes) return;
    manager_.UninstallSpellchecker(static_cast<std::size_t>(Selected));
    // The vector has changed, so the old index could now mean another spellchecker; the selection
    // goes back to the first, and the checker pointer is not used again.
    Selected = 0;
    FillLists();
}

void TSpellcheckEditForm::ChooseUserLexicon(TFileDialog& dialog, const AnsiString& proposed, Integer mode) {
    TSpellchecker* checker = SelectedChecker();
    if (checker == nullptr) return;
    const AnsiString folder = checker->LexiconFolder();
    ForceDirectories(folder);
    // Asks again until the file lies in the spellchecker's folder or the user cancels; cancelling
    // adds nothing.
    for (;;) {
        dialog.InitialDir = folder;
        dialog.FileName = proposed;
        // A file dialog can change the process's current folder. The pop comes before the cancel
        // test, so both ways out restore it.
        PushCurrentFolder();
        const bool chosen = dialog.Execute();
        PopCurrentFolder();
        if (!chosen) return;
        // The file must lie directly in the folder: with "C:/lex/" as the folder,
        // "C:/lex/sub/a.tlx" gives "C:/lex/sub/" and is refused. Case is ignored.
        if (SameTextNoCase(FolderPart(dialog.FileName), folder)) break;
        // The spellchecker names its dictionaries by file name in its folder.
        ShowInfoMessage(Format("Spellchecker files should be stored under this folder:\r\r%s", folder));
    }
    checker->AddLexicon(dialog.FileName, mode);
    const auto& lexicons = checker->EditableLexicons;
    // Looks the new file up by its exact path to select it; if the list doesn't hold it in that
    // spelling, the first dictionary is selected instead.
    const auto at = std::find(lexicons.begin(), lexicons.end(), dialog.FileName);
    SelectedUserLexicon = at == lexicons.end() ? 0 : static_cast<Integer>(at - lexicons.begin());
    manager_.RecheckAll();
    FillUserLexicons();
}

void TSpellcheckEditForm::AddUsrLexBtnClick() { ChooseUserLexicon(OpenLexDlg, AnsiString(), 1); }

void TSpellcheckEditForm::NewUsrLexBtnClick() {
    TSpellchecker* checker = SelectedChecker();
    if (checker == nullptr) return;
    ChooseUserLexicon(SaveLexDlg, FileNamePart(checker->GetNewUserLexiconName()), 2);
}

void TSpellcheckEditForm::RmvUsrLexBtnClick() {
    TSpellchecker* checker = SelectedChecker();
    if (checker == nullptr || checker->EditableLexicons.empty()) return;
    // The index is valid because the list was just found not empty and the refills keep it in
    // range. It returns to 0 afterwards, since the entries behind the removed one move up.
    checker->RemoveUserLexicon(SelectedUserLexicon);
    manager_.RecheckAll();
    SelectedUserLexicon = 0;
    FillUserLexicons();
}

void TSpellcheckEditForm::EdtLexBtnClick() {
    TSpellchecker* checker = SelectedChecker();
    if (checker == nullptr) return;
    EditUserDictionary(manager_, *checker, SelectedUserLexicon, AnsiString());
}

bool SpellcheckBackupActive() { return activeSpellcheckBackup != nullptr; }

void StartSpellcheckBackup() {
    // A second call keeps the first backup, so a later restore goes back to the earliest state and
    // not to a half-edited one.
    if (activeSpellcheckBackup) return;
    activeSpellcheckBackup = std::make_unique<TSpellcheckBackup>(GetSpellcheckManager());
}

void RestoreSpellcheckBackup() {
    if (!activeSpellcheckBackup) return;
    // Restoring doesn't release the backup; it stays active until EndSpellcheckBackup.
    if (!activeSpellcheckBackup->Restore())
        ShowErrorMessage("Some spellchecker files could not be restored.");
}

void EndSpellcheckBackup() {
    if (!activeSpellcheckBackup) return;
    activeSpellcheckBackup.reset();
    GetSpellcheckManager().RecheckAllDocuments();
}

bool EditSpellcheckers() {
    TSpellcheckManager& manager = GetSpellcheckManager();
    // Emptying the slot makes StartSpellcheckBackup take a fresh copy. Otherwise it would return
    // early, and Cancel here would also undo changes made since the outer backup began.
    std::unique_ptr<TSpellcheckBackup> setAside = std::move(activeSpellcheckBackup);
    StartSpellcheckBackup();
    if (activeSpellcheckBackup->Folder().empty()) {
        // Without the copies a Cancel could not undo the changes.
        activeSpellcheckBackup.reset();
        // The outer backup goes back into its slot on this early exit too, or its owner could no
        // longer restore from it.
        activeSpellcheckBackup = std::move(setAside);
        ShowErrorMessage("The spellchecker files could not be backed up.");
        return false;
    }
    bool accepted = false;
    {
        // The inner scope destroys the form before the descriptors are written or the files
        // restored.
        auto form = std::make_unique<TSpellcheckEditForm>(manager);
        accepted = form->ShowModal() == 1;
    }
    if (accepted) {
        // The manager lives to the end of the program without freeing its
        // spellcheckers: what the dialog changed is written now.
        for (const auto& checker : manager.Spellcheckers) {
            if (!checker->DescriptorChanged) continue;
            const AnsiString error = checker->SaveDescriptor();
            // A failed save is reported, but the loop goes on to the other spellcheckers and the
            // function still returns true.
            if (!error.empty()) ShowErrorMessage(error);
        }
    } else {
        RestoreSpellcheckBackup();
    }
    // With an outer backup, this dialog's own one is dropped first, as there is a single slot, and
    // the outer one returns. Without one, the backup made here stays active after the return, so
    // the caller can still restore it and has to end it.
    if (setAside) {
        EndSpellcheckBackup();
        activeSpellcheckBackup = std::move(setAside);
    }
    manager.RecheckAllDocuments();
    return accepted;
}
