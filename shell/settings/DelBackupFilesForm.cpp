// The "Delete Backup Files" dialog.

#include "shell/settings/DelBackupFilesForm.h"

#include <algorithm>
#include <memory>

#include "foundation/app/ProgramStatus.h"
#include "foundation/app/SharedManagers.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/forms/FormEx.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/system/AppDataFolders.h"
#include "foundation/system/FilesAndSystem.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/MulDiv.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextCompare.h"
#include "platform/sys/Files.h"
#include "platform/sys/SpecialFolders.h"
#include "shell/files/BackupFilesFrm.h"

namespace {


// Lists the documents that have files in the backup folder and deletes the backups of the ticked
// ones. The constructor scans the folder, strips the stamps from the names and keeps one entry per
// document in Documents, whose order the check list shares row for row. Delete goes through
// DlgButtonClick to DeleteChecked, which either empties the whole folder or scans it again and
// matches the files by their stripped names.
AnsiString TheBackupFolder() {
    AnsiString folder;
    GetBackupFolder(folder);
    return folder;
}

}  // namespace

TDelBackupFilesForm::TDelBackupFilesForm() : TStdDlgForm(300, 250) {
    SetCaption("Delete Backup Files");
    const auto place = [this](TControl& c, int x, int y, int w, int h) { PlaceDesigned(c, *this, x, y, w, h); };
    // Two lines in the dialog font.
    place(Lbl, 10, 8, 280, 30);
    Lbl.SetCaption("&Choose documents whose Backup Files you want to delete:");
    place(ChkLstBx, 10, 40, 280, 146);
    ChkLstBx.CheckBoxes = true;
    Lbl.FocusControl = &ChkLstBx;
    place(SelectAllBtn, 10, 192, 90, 22);
    SelectAllBtn.SetCaption("Select &All");
    SelectAllBtn.OnClick = [this](TButton&) { SelectAll(); };
    // Only the caption changes: the button keeps index 0, which DlgButtonClick tests for.
    if (TDlgButton* ok = Buttons->Buttons[0]) ok->SetCaption("Delete");

    TStringList files;
    FindFilesInTree(TheBackupFolder(), "*", files, false);
    std::vector<AnsiString> names;
    for (Integer i = 0; i < files.Count(); ++i) names.push_back(StripBackupStamp(files.Get(i)));
    // Sorting brings the backups of one document side by side, which the loop below needs: it
    // compares a name only with the last one kept.
    std::sort(names.begin(), names.end(),
              [](const AnsiString& a, const AnsiString& b) {
                  // Names equal but for case: the first in byte order is shown.
                  const int c = CompareText(a, b);
                  // For "plan.rtf" and "Plan.rtf" c is 0, so byte order decides: 'P' (80) comes
                  // before 'p' (112) and "Plan.rtf" is the one kept.
                  return c != 0 ? c < 0 : a < b;
              });
    for (const AnsiString& name : names)
        if (Documents.empty() || !SameTextNoCase(Documents.back(), name)) Documents.push_back(name);
    // Row i must stay Documents[i], as DeleteChecked finds the document by its row number; do not
    // sort or filter the list box alone.
    for (const AnsiString& name : Documents) ChkLstBx.AddItem(name);
    ChkLstBx.SetItemIndex(Documents.empty() ? -1 : 0);
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

void TDelBackupFilesForm::SelectAll() {
    for (int i = 0; i < ChkLstBx.Count(); ++i) ChkLstBx.SetChecked(i, true);
}

bool TDelBackupFilesForm::DeleteChecked() {
    int checked = 0;
    for (int i = 0; i < ChkLstBx.Count(); ++i) checked += ChkLstBx.Checked(i) ? 1 : 0;
    // Must come before the test for all rows: with an empty list checked and Count() are both 0,
    // and that test would then delete the folder tree.
    if (checked == 0) {
        ShowInfoMessage("Please specify documents whose backup files you want to delete.");
        return false;
    }
    const AnsiString folder = TheBackupFolder();
    // With every row ticked the tree goes in one step, without matching names or showing progress;
    // the folder is then created again so that there still is a backup folder.
    if (checked == ChkLstBx.Count()) {
        DeleteFolderTree(folder);
        ForceDirectories(folder);
        return true;
    }
    TStringList files;
    FindFilesInTree(folder, "*", files, false);
    IProgramStatus* status = GetProgramStatus();
    // Progress counts rows, not files, and moves on for unticked rows too, so it ends at Count().
    // There may be no status object, hence the null tests.
    if (status != nullptr) status->BeginProgress(ChkLstBx.Count(), "Deleting Backup Files...");
    for (int i = 0; i < ChkLstBx.Count(); ++i) {
        if (status != nullptr) status->SetProgressPosition(i + 1);
        if (!ChkLstBx.Checked(i)) continue;
        // Files that cannot be deleted stay, without a message.
        const AnsiString& document = Documents[static_cast<std::size_t>(i)];
        for (Integer f = 0; f < files.Count(); ++f)
            if (SameTextNoCase(StripBackupStamp(files.Get(f)), document)) DeleteFile(files.Get(f));
    }
    if (status != nullptr) status->EndProgress(false);
    RemoveEmptySubfolders(folder);
    return true;
}

void TDelBackupFilesForm::DlgButtonClick(TControl& sender) {
    TStdDlgForm::DlgButtonClick(sender);
    // Runs after the base handler, since it reads LastClicked and takes back the modal result: 0
    // keeps the dialog open when nothing was ticked.
    if (Buttons->LastClicked == 0 && !DeleteChecked()) ModalResult = 0;
}

bool ExecuteDelBackupFilesDialog() {
    auto form = std::make_unique<TDelBackupFilesForm>();
    return form->ShowModal() == 1;
}
