// The "Backup Files" dialog and its entry point.

#include "shell/settings/BackupFilesForm.h"

#include <algorithm>
#include <memory>

#include "dialogs/CommandRunner.h"
#include "foundation/app/SharedManagers.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/forms/FormEx.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/system/AppDataFolders.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/system/ShellUtils.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MulDiv.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/Drives.h"
#include "platform/rtl/TextCompare.h"
#include "platform/sys/Files.h"
#include "platform/sys/SpecialFolders.h"
#include "shell/files/BackupFilesFrm.h"
#include "shell/ShellDialogs.h"
#include "shell/settings/ChangeSysFolderForm.h"
#include "shell/settings/DelBackupFilesForm.h"

namespace {


// Edits a working copy of the backup options and manages the backup folder from one dialog.
// Control handlers write into Data, and SetDataToControls shows Data again while a flag keeps the
// handlers quiet. Option values wait for the dialog to be accepted, but deleting, pruning or
// moving backups and changing the folder take effect at once. A changed folder therefore makes the
// dialog count as accepted however it is closed. The quota's range follows the drive of the
// current folder and must be set before the quota is shown.
constexpr Word BackupsOnFlag = 0x10;
constexpr Word SubfoldersFlag = 0x20;
constexpr Integer cmViewBackups = 122;
constexpr int BackupAnswerYes = 6;

AnsiString BackupFolder() {
    AnsiString folder;
    GetBackupFolder(folder);
    return folder;
}

// Deletes every backup and leaves the folder, empty.
void EmptyBackupFolder() {
    const AnsiString folder = BackupFolder();
    DeleteFolderTree(folder);
    ForceDirectories(folder);
}

// The quota's upper end: a fifth of the size of the drive that holds the
// folder (of the program's when the folder is missing), in MB.
Integer QuotaMaximum(const AnsiString& folder) {
    TDiskSpace space;
    // Without a usable drive size the quota range shrinks to the single value 1.
    if (!GetDiskFreeSpace(DirectoryExists(folder) ? folder : AppExeFolder(), space) || space.TotalBytes <= 0)
        return 1;
    // Adding 2 before dividing by 5 rounds to the nearest: 1002 MB gives 200 and 1003 MB gives
    // 201. A tiny drive still gives 1.
    return static_cast<Integer>(std::max<Int64>(1, (space.TotalBytes / (1024 * 1024) + 2) / 5));
}

}  // namespace

// Searches the whole folder tree at every call. The result decides whether the user must be asked
// before backups are removed, and whether Delete is enabled.
bool BackupFolderHoldsFiles() {
    TStringList files;
    FindFilesInTree(BackupFolder(), "*", files, false);
    return files.Count() > 0;
}

TBackupFilesForm::TBackupFilesForm(const TLoadSaveOptions& options) : TStdDlgForm(430, 280), Data(options) {
    SetCaption("Backup Files");
    SetHelpTopic(31000);
    const auto place = [this](TControl& c, int x, int y, int w, int h) { PlaceDesigned(c, *this, x, y, w, h); };
    place(BackupChkBx, 12, 12, 110, 18);
    BackupChkBx.SetCaption("&Back up every");
    place(IntervalCmbBx, 126, 10, 110, 21);
    IntervalCmbBx.Style = TComboBoxStyle::csDropDownList;
    // The item's index is what BackupMinDiff stores, so 3 means "10 minutes". Reordering or
    // inserting entries would change the meaning of saved options.
    for (const char* s : {"1 minute", "2 minutes", "5 minutes", "10 minutes", "15 minutes", "20 minutes",
                          "30 minutes", "45 minutes", "1 hour", "2 hours", "3 hours", "4 hours", "5 hours", "6 hours",
                          "9 hours", "12 hours", "24 hours"})
        IntervalCmbBx.AddItem(s);
    // Matches the 17 intervals, so the list opens without scrolling.
    IntervalCmbBx.DropDownCount = 17;
    place(MaxFilesLbl, 12, 46, 300, 16);
    MaxFilesLbl.SetCaption("Maximum &number of backup files for a document:");
    MaxFilesLbl.FocusControl = &MaxFilesCmbBx;
    place(MaxFilesCmbBx, 316, 43, 100, 21);
    MaxFilesCmbBx.Style = TComboBoxStyle::csDropDownList;
    // BackupMaxFiles stores the index, not the number: 3 stands for "4". The entries must stay in
    // rising order, because MaxFilesChanged takes a smaller index as a lower limit.
    for (const char* s : {"1", "2", "3", "4", "6", "10", "20", "30", "50", "Max"}) MaxFilesCmbBx.AddItem(s);
    place(SubfolderChkBx, 12, 74, 400, 18);
    SubfolderChkBx.SetCaption("Each document has a &separate backup sub-folder");
    place(QuotaLbl, 12, 102, 400, 16);
    QuotaLbl.SetCaption("Maximum amount of disk space to use for backup files:");
    place(QuotaTrkBr, 8, 122, 300, 28);
    place(QuotaEdt, 316, 124, 100, 21);
    place(FolderLbl, 12, 166, 100, 16);
    FolderLbl.SetCaption("Backup &Folder:");
    FolderLbl.FocusControl = &FolderEdt;
    place(FolderEdt, 12, 184, 316, 21);
    FolderEdt.ReadOnly = true;
    place(BrowseBtn, 336, 183, 80, 23);
    BrowseBtn.SetCaption("Br&owse...");
    place(UsageLbl, 12, 214, 400, 16);
    place(ViewBtn, 12, 238, 110, 25);
    ViewBtn.SetCaption("&View Backups...");
    place(DeleteBtn, 130, 238, 150, 25);
    DeleteBtn.SetCaption("&Delete Backup Files...");

    QuotaEdt.SetNrOfDigitsAfterSeparator(0);
    QuotaEdt.SetTailString(" MB");
    // Must come before SetDataToControls, which clamps the stored quota to the field's Min and
    // Max.
    SetQuotaRange(BackupFolder());
    QuotaEdt.Loaded();

    BackupChkBx.OnClick = [this](TCheckBox& box) {
        if (setting_) return;
        Data.Flags = static_cast<Word>(box.Checked() ? Data.Flags | BackupsOnFlag : Data.Flags & ~BackupsOnFlag);
        SetDataToControls();
    };
    IntervalCmbBx.OnChange = [this](TComboBox& box) {
        if (!setting_ && box.ItemIndex() >= 0) Data.BackupMinDiff = box.ItemIndex();
    };
    MaxFilesCmbBx.OnChange = [this](TComboBox&) {
        if (!setting_) MaxFilesChanged();
    };
    SubfolderChkBx.OnClick = [this](TCheckBox&) {
        if (!setting_) SubfolderClicked();
    };
    QuotaEdt.OnValueChanged = [this](TValidationEdit& edit) {
        // Half-typed or out-of-range input leaves Data at the last valid quota.
        if (setting_ || edit.Empty() || !edit.IsValueValid()) return;
        Data.BackupMaxAmount = edit.Value();
        SetDataToControls();
    };
    QuotaTrkBr.OnChange = [this](TTrackBar& bar) {
        if (setting_) return;
        Data.BackupMaxAmount = bar.Position();
        SetDataToControls();
    };
    BrowseBtn.OnClick = [this](TButton&) { Browse(); };
    // Runs the program's own command for viewing backups; the dialog's pending options are not
    // applied first.
    ViewBtn.OnClick = [](TButton&) { CommandRunner().Execute(cmViewBackups); };
    DeleteBtn.OnClick = [this](TButton&) {
        if (ExecuteDelBackupFilesDialog()) RefreshFolder();
    };
    SetDataToControls();
    RefreshFolder();
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

void TBackupFilesForm::SetDataToControls() {
    // Setting the controls below can fire their change handlers. The flag stops those from writing
    // clamped display values back into Data or asking about deleting backups.
    setting_ = true;
    const bool on = (Data.Flags & BackupsOnFlag) != 0;
    BackupChkBx.SetChecked(on);
    IntervalCmbBx.SetItemIndex(std::clamp<Integer>(Data.BackupMinDiff, 0, IntervalCmbBx.Count() - 1));
    IntervalCmbBx.SetEnabled(on);
    const Integer maxFiles = std::clamp<Integer>(Data.BackupMaxFiles, 0, MaxFilesCmbBx.Count() - 1);
    MaxFilesCmbBx.SetItemIndex(maxFiles);
    // One backup a document needs no folder of its own.
    SubfolderChkBx.SetChecked((Data.Flags & SubfoldersFlag) != 0 && maxFiles > 0);
    // Only the display changes here. The flag stays in Data, so raising the number of files brings
    // the tick back.
    SubfolderChkBx.SetEnabled(maxFiles > 0);
    // A quota of 5000 on a drive that allows 2000 is shown as 2000, while Data keeps 5000 until
    // the user changes it.
    const Integer quota = std::clamp<Integer>(Data.BackupMaxAmount, QuotaEdt.Min, QuotaEdt.Max);
    QuotaTrkBr.SetPosition(static_cast<int>(quota));
    // The field is left alone while it shows the quota, so that typing in
    // it keeps its caret.
    if (QuotaEdt.Empty() || !QuotaEdt.IsValueValid() || QuotaEdt.Value() != quota) QuotaEdt.SetValue(quota);
    setting_ = false;
}

void TBackupFilesForm::SetQuotaRange(const AnsiString& folder) {
    const Integer max = QuotaMaximum(folder);
    QuotaEdt.Min = 1;
    QuotaEdt.Max = max;
    // The steps scale with the range: a maximum of 20480 gives an increment of 1024, ticks every
    // 2048 and pages of 6826. The lower limit of 1 matters for small drives, where a maximum of 5
    // divided by 20 would give 0.
    QuotaEdt.Increment = std::max<Integer>(1, max / 20);
    QuotaTrkBr.SetRange(1, static_cast<int>(max));
    QuotaTrkBr.Frequency = std::max(1, static_cast<int>(max / 10));
    QuotaTrkBr.LineSize = std::max(1, static_cast<int>(max / 20));
    QuotaTrkBr.PageSize = std::max(1, static_cast<int>(max / 3));
}

// Rereads the folder from disk, so it has to follow whatever adds, removes or moves backups.
void TBackupFilesForm::RefreshFolder() {
    const AnsiString folder = BackupFolder();
    FolderEdt.SetText(folder);
    FolderEdt.Hint = folder;
    UsageLbl.SetCaption(Format("Disk space currently used by the backups: %s", FormatFolderDiskUsage(folder)));
    DeleteBtn.SetEnabled(BackupFolderHoldsFiles());
}

void TBackupFilesForm::MaxFilesChanged() {
    const Integer index = MaxFilesCmbBx.ItemIndex();
    if (index < 0) return;
    // Compared with the old index, since Data is not updated until the user agrees. Raising the
    // limit needs no question because no file has to go.
    const bool lower = index < Data.BackupMaxFiles;
    if (lower && BackupFolderHoldsFiles()) {
        // Going down to a single backup ends the use of sub-folders, so the existing ones are
        // emptied altogether instead of pruned.
        const bool all = index == 0 && (Data.Flags & SubfoldersFlag) != 0;
        const char* question = all ? "Toggling this option will remove all current backup files.\rWould you like to proceed?"
                                   : "Quorvane is about to remove excess backup files.\rWould you like to proceed?";
        if (ShowMessageDlg(question, mtConfirmation, mbYes | mbNo) != BackupAnswerYes) {
            // The combo box already shows the refused choice; this puts the old one back.
            SetDataToControls();
            return;
        }
        Data.BackupMaxFiles = index;
        if (all) {
            EmptyBackupFolder();
        } else {
            TStringList files;
            FindFilesInTree(BackupFolder(), "*", files, false);
            // Sorting brings files with the same folder and name beginning together before the
            // groups are pruned.
            files.Sort();
            PruneBackupGroups(files, BackupMaxFilesCount(index), AnsiString(), 0);
            // Pruning can leave sub-folders without files, and these are cleared away afterwards.
            RemoveEmptySubfolders(BackupFolder());
        }
        RefreshFolder();
    } else {
        Data.BackupMaxFiles = index;
    }
    // The new index also decides whether the sub-folder box is enabled.
    SetDataToControls();
}

void TBackupFilesForm::SubfolderClicked() {
    // Read before anything else, because the box already shows the new state while Data still
    // holds the old one. A refusal sets it back from Data.
    const bool wanted = SubfolderChkBx.Checked();
    if (BackupFolderHoldsFiles()) {
        if (ShowMessageDlg("Toggling this option will remove all current backup files.\rWould you like to proceed?",
                           mtConfirmation, mbYes | mbNo) != BackupAnswerYes) {
            SetDataToControls();
            return;
        }
        // Backups kept in one layout are not converted to the other, so they are removed before
        // the flag changes. Cancelling the dialog later does not bring them back.
        EmptyBackupFolder();
        RefreshFolder();
    }
    Data.Flags = static_cast<Word>(wanted ? Data.Flags | SubfoldersFlag : Data.Flags & ~SubfoldersFlag);
    SetDataToControls();
}

bool TBackupFilesForm::ChangeFolder(const AnsiString& chosen) {
    AnsiString folder = chosen;
    // The closing slash makes the comparisons below work on one form: "/home/b" becomes
    // "/home/b/". An empty choice becomes "/" and is refused as a root.
    if (folder.empty() || folder.back() != '/') folder += '/';
    const AnsiString old = BackupFolder();
    // Ignores case, so a path that differs only in case counts as unchanged.
    if (SameText(folder, old)) return false;
    if (folder == "/") {
        ShowErrorMessage("Backups cannot be saved to a drive root. Please select another folder.");
        return false;
    }
    if (BackupFolderHoldsFiles()) {
        int action = TChangeSysFolderFrm::faIgnore;
        bool overwrite = false;
        if (!ExecuteChangeSysFolderDialog(action, overwrite)) return false;
        // With faIgnore the old backups stay where they are and only later ones go to the new
        // folder.
        if (action != TChangeSysFolderFrm::faIgnore) {
            ForceDirectories(folder);
            CopyFolderTree(old, folder, overwrite, action == TChangeSysFolderFrm::faMove);
            // Makes sure the old folder itself still exists after its contents have been moved
            // out.
            if (action == TChangeSysFolderFrm::faMove) ForceDirectories(old);
        }
    }
    // Stored straight away rather than on OK, as files may already have been moved. Cancel can no
    // longer undo this, which is why its caption becomes "Close".
    GetOptionsHolder().BackupFolder = folder;
    FolderChanged = true;
    if (TDlgButton* cancel = Buttons->Buttons[1]) cancel->SetCaption("Close");
    // The new folder may lie on a drive of another size, so the range is renewed before the quota
    // is clamped to it.
    SetQuotaRange(folder);
    SetDataToControls();
    RefreshFolder();
    return true;
}

void TBackupFilesForm::Browse() {
    // A drive root is refused and the picker opens again.
    for (;;) {
        // Each round starts again from the current folder, not from the refused root.
        AnsiString folder = BackupFolder();
        if (!BrowseForFolder("Choose a folder for your backups:", folder)) return;
        if (folder != "/") {
            ChangeFolder(folder);
            return;
        }
        ShowErrorMessage("Backups cannot be saved to a drive root. Please select another folder.");
    }
}

void TBackupFilesForm::DlgButtonClick(TControl& sender) {
    TStdDlgForm::DlgButtonClick(sender);
    // The base class has set ModalResult by now. Resetting it to 0 keeps the dialog open until the
    // quota is valid; other results pass, so cancelling works with a bad entry.
    if (ModalResult == 1 && !QuotaEdt.IsValueValid()) {
        QuotaEdt.ReportInvalidValue();
        ModalResult = 0;
    }
}

void TBackupFilesForm::WndProc(TMessage& message) {
    TStdDlgForm::WndProc(message);
    // A nonzero WParam means the program is becoming active. Backups may have been changed in
    // another program meanwhile, so the usage and the Delete button are renewed.
    if (message.Msg == WM_ACTIVATEAPP && message.WParam != 0) RefreshFolder();
}

bool ShowBackupFilesDialog(TLoadSaveOptions& options) {
    auto form = std::make_unique<TBackupFilesForm>(options);
    // Once the folder has changed, closing with any button hands back the edits in Data too, just
    // as OK does.
    const bool accepted = form->ShowModal() == 1 || form->FolderChanged;
    if (accepted) options = form->Data;
    return accepted;
}
