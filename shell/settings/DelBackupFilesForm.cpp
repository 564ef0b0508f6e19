// The "Delete Backup Files" dialog.

#include "shell/settings/DelBackupFilesForm.h"

#include <algorithm>
#include <memory>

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
#include "shell/BackupFilesFrm.h"

namespace {


AnsiString TheBackupFolder() {
    AnsiString folder;
    GetBackupFolder(folder);
    return folder;
}

}  // namespace

TDelBackupFilesForm::TDelBackupFilesForm() : TStdDlgForm(300, 250) {
    SetCaption("Delete Backup Files");
    const auto place = [this](TControl& c, int x, int y, int w, int h) { PlaceDesigned(c, *this, x, y, w, h); };
    place(Lbl, 10, 8, 280, 16);
    Lbl.SetCaption("&Choose documents whose Backup Files you want to delete:");
    place(ChkLstBx, 10, 26, 280, 160);
    ChkLstBx.OnClick = [this](TListBox& box) { Toggle(box.ItemIndex()); };
    place(SelectAllBtn, 10, 192, 90, 22);
    SelectAllBtn.SetCaption("Select &All");
    SelectAllBtn.OnClick = [this](TButton&) { SelectAll(); };
    if (TDlgButton* ok = Buttons->Buttons[0]) ok->SetCaption("Delete");

    TStringList files;
    FindFilesInTree(TheBackupFolder(), "*", files, false);
    std::vector<AnsiString> names;
    for (Integer i = 0; i < files.Count(); ++i) names.push_back(StripBackupStamp(files.Get(i)));
    std::sort(names.begin(), names.end(),
              [](const AnsiString& a, const AnsiString& b) {
                  // Names equal but for case: the first in byte order is shown.
                  const int c = CompareText(a, b);
                  return c != 0 ? c < 0 : a < b;
              });
    for (const AnsiString& name : names)
        if (Documents.empty() || !SameTextNoCase(Documents.back(), name)) Documents.push_back(name);
    Checked.assign(Documents.size(), false);
    Refill(Documents.empty() ? -1 : 0);
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

void TDelBackupFilesForm::Refill(int selected) {
    ChkLstBx.Clear();
    for (std::size_t i = 0; i < Documents.size(); ++i)
        ChkLstBx.AddItem((Checked[i] ? "[x] " : "[  ] ") + Documents[i]);
    ChkLstBx.SetItemIndex(selected);
}

void TDelBackupFilesForm::Toggle(int row) {
    if (row < 0 || row >= static_cast<int>(Documents.size())) return;
    Checked[static_cast<std::size_t>(row)] = !Checked[static_cast<std::size_t>(row)];
    Refill(row);
}

void TDelBackupFilesForm::SelectAll() {
    Checked.assign(Documents.size(), true);
    Refill(ChkLstBx.ItemIndex());
}

bool TDelBackupFilesForm::DeleteChecked() {
    if (std::find(Checked.begin(), Checked.end(), true) == Checked.end()) {
        ShowInfoMessage("Please specify documents whose backup files you want to delete.");
        return false;
    }
    const AnsiString folder = TheBackupFolder();
    if (std::find(Checked.begin(), Checked.end(), false) == Checked.end()) {
        DeleteFolderTree(folder);
        ForceDirectories(folder);
        return true;
    }
    TStringList files;
    FindFilesInTree(folder, "*", files, false);
    for (std::size_t i = 0; i < Documents.size(); ++i) {
        if (!Checked[i]) continue;
        // Files that cannot be deleted stay, without a message.
        for (Integer f = 0; f < files.Count(); ++f)
            if (SameTextNoCase(StripBackupStamp(files.Get(f)), Documents[i])) DeleteFile(files.Get(f));
    }
    RemoveEmptySubfolders(folder);
    return true;
}

void TDelBackupFilesForm::DlgButtonClick(TControl& sender) {
    TStdDlgForm::DlgButtonClick(sender);
    if (Buttons->LastClicked == 0 && !DeleteChecked()) ModalResult = 0;
}

bool ExecuteDelBackupFilesDialog() {
    auto form = std::make_unique<TDelBackupFilesForm>();
    return form->ShowModal() == 1;
}
