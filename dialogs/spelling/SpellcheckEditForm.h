#pragma once
// The "Spellcheckers & Dictionaries" dialog: the installed spellcheckers,
// the main dictionaries of the selected one, and its user dictionaries,
// which the user adds, creates, removes and edits; a spellchecker can be
// uninstalled. Its changes act on the files at once, so it runs under a
// file backup (TSpellcheckBackup) that a Cancel puts back; the Options
// dialog keeps the backup until it closes and puts it back on its own
// Cancel.

#include <vector>

#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Button.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/Label.h"
#include "platform/gui/ListBox.h"
#include "platform/rtl/SysTypes.h"

class TSpellcheckManager;
class TSpellchecker;

class TSpellcheckEditForm : public TStdDlgForm {
public:
    explicit TSpellcheckEditForm(TSpellcheckManager& manager);

    TLabel SystemLbl;
    TListBox SystemLstBx;
    TButton UninstallBtn;
    TLabel UsrLexLbl;
    TListBox UsrLexLstBx;
    TButton AddUsrLexBtn;
    TButton RmvUsrLexBtn;
    TButton NewUsrLexBtn;
    TButton EdtLexBtn;
    TLabel MainLexLbl;
    TListBox MainLexLstBx;
    TFileDialog OpenLexDlg;
    TFileDialog SaveLexDlg;

    // The selected spellchecker and user dictionary (indexes).
    Integer Selected = 0;
    Integer SelectedUserLexicon = 0;

    void SystemLstBxClick();
    void UsrLexLstBxClick();
    void UninstallBtnClick();
    void AddUsrLexBtnClick();
    void NewUsrLexBtnClick();
    void RmvUsrLexBtnClick();
    void EdtLexBtnClick();
    // Refills the three lists from the manager.
    void FillLists();

private:
    TSpellchecker* SelectedChecker() const;
    void FillUserLexicons();
    // Runs the file dialog until a file in the spellchecker's dictionary
    // folder is chosen (added as a user dictionary in mode) or it is
    // cancelled.
    void ChooseUserLexicon(TFileDialog& dialog, const AnsiString& proposed, Integer mode);

    TSpellcheckManager& manager_;
    // Set while the lists are refilled: their clicks are not the user's.
    bool updating_ = false;
};

// Shows the dialog for the program's spellcheckers under a file backup:
// without OK the backup is put back. A backup left active by an earlier
// opening (the Options dialog has not ended it yet) is set aside meanwhile,
// so that a Cancel here undoes only this opening's changes; otherwise the
// new backup stays active for the Options dialog. True on OK.
bool EditSpellcheckers();
// The file backup of the spellcheckers: started by EditSpellcheckers (and
// nothing while one is active); Restore puts the files back; End drops the
// copies and lets every open document check its spelling again.
void StartSpellcheckBackup();
void RestoreSpellcheckBackup();
void EndSpellcheckBackup();
bool SpellcheckBackupActive();
