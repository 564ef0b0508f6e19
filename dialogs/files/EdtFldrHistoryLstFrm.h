#pragma once
// The folder-history editor ("Edit Folder History List"): the folders of a
// folder list in alphabetical order, to which the user adds folders (the
// desktop's folder picker) and from which he removes them, and the list's
// locked state. OK replaces the folder list with the edited one, so that
// the history is alphabetical afterwards; Cancel changes nothing.

#include <vector>

#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Button.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/ListBox.h"
#include "platform/rtl/SysTypes.h"

class TFileList;

class TEdtFldrHistoryLstFrm : public TStdDlgForm {
public:
    // The list's folders, sorted, the first selected; "&Locked" shows its
    // locked state; "&Remove" is enabled when there are folders.
    explicit TEdtFldrHistoryLstFrm(const TFileList& list);

    // "&Add...": asks for a folder and adds it.
    void AddBtnClick();
    // "&Remove": removes the selected folder; the one that takes its place
    // (or the new last one) is selected.
    void DelBtnClick();
    // A folder as "&Add..." adds it: with a trailing "/" unless it ends in
    // one, left out when present, then selected.
    void AddFolder(AnsiString folder);
    const std::vector<AnsiString>& Folders() const { return folders_; }

    TListBox LstBx;
    TButton AddBtn;
    TButton DelBtn;
    TCheckBox LockChkBx;

private:
    // Refills the list box from the folders and selects the one given.
    void Show(int selected);

    std::vector<AnsiString> folders_;
};

// Runs the editor on the list; true when it was left with OK (the list then
// holds the edited folders and locked state).
bool EditFolderHistoryList(TFileList& list);
