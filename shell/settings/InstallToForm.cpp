// The "Install to Removable Drive" dialog and its copy list.

#include "shell/settings/InstallToForm.h"

#include "foundation/forms/InstallThreadStatus.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/system/AppDataFolders.h"
#include "foundation/system/FilesAndSystem.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/Drives.h"
#include "platform/sys/Files.h"
#include "platform/sys/ShellOpen.h"
#include "platform/sys/SpecialFolders.h"
#include "shell/settings/InstallToThread.h"

namespace {

constexpr int AbortTheInstall = 3;
constexpr const char* PortableFolderName = "Quorvane";
// The program's own files, taken from its folder: the program, its
// hyphenation data, its licence and the thesaurus library built beside it.
constexpr const char* ProgramFiles[] = {"zqv", "Hyphenation.dat", "License.txt", "wweb32.so"};
// The spellcheckers installed beside the program.
constexpr const char* SpellcheckFolderName = "Spellcheck";

AnsiString WithoutFolderEnd(AnsiString path) {
    while (path.size() > 1 && path.back() == PathDelim) path.pop_back();
    return path;
}

AnsiString WithoutEndBlanks(const AnsiString& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == AnsiString::npos) return AnsiString();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

TInstallCopyList BuildPortableCopyList(const AnsiString& folder, const AnsiString& programFolder,
                                       const AnsiString& dataFolder, const AnsiString& settingsFile) {
    TInstallCopyList list;
    const auto add = [&list](const AnsiString& source, const AnsiString& target) {
        list.Sources.push_back(source);
        list.Targets.push_back(target);
    };
    // Every file of a tree (empty folders as folder entries) to the same
    // place below target.
    const auto addTree = [&add](const AnsiString& tree, const AnsiString& target) {
        if (!DirectoryExists(tree)) return;
        TStringList files;
        FindFilesInTree(tree, "*", files, true);
        for (Integer i = 0; i < files.Count(); ++i) {
            const AnsiString& path = files[i];
            if (path.compare(0, tree.size(), tree) == 0) add(path, target + path.substr(tree.size()));
        }
    };
    for (const char* name : ProgramFiles) add(programFolder + name, folder + name);
    const AnsiString spellcheck = AnsiString(SpellcheckFolderName) + PathDelim;
    addTree(programFolder + spellcheck, folder + spellcheck);
    addTree(dataFolder, folder);
    add(settingsFile, folder + "Quorvane.ini");
    return list;
}

AnsiString NormalizeInstallFolder(const AnsiString& typed) {
    AnsiString folder = WithoutFolderEnd(WithoutEndBlanks(typed));
    if (folder.empty()) return folder;
    if (WithoutFolderEnd(GetDriveRoot(folder)) == folder)
        folder += (folder.back() == PathDelim ? "" : "/") + AnsiString(PortableFolderName);
    return folder;
}

TInstallToForm::TInstallToForm() {
    SetCaption("Install to Removable Drive");
    ReadState(505, 341);
    const auto place = [this](TControl& c, int x, int y, int w, int h) { PlaceDesigned(c, *this, x, y, w, h); };
    place(IntroLbl, 128, 12, 365, 280);
    IntroLbl.SetCaption(
        "Installed on a removable drive (memory flash drive, external hard disk, etc), Quorvane Word Processor "
        "becomes portable and will travel with you.\r\r\rOnce created, such a portable copy of Quorvane can be run on "
        "any computer directly from the removable drive. No further install is required. Simply plug the removable "
        "drive into the host PC, then launch Quorvane from the removable drive itself: Quorvane will automatically "
        "use the settings stored on the removable drive. Any change to these settings will automatically be saved "
        "back to the removable drive. No traces will be left on the host PC.\r\r\rClick \"Next\" to proceed.");
    place(DestLbl, 128, 12, 365, 40);
    DestLbl.SetCaption("Please choose the removable drive and the folder where you want to install Quorvane:");
    place(DestDirEdt, 128, 60, 365, 21);
    place(PSLbl, 128, 100, 365, 170);
    PSLbl.SetCaption("All the settings and files of your standard copy of Quorvane will automatically be transferred "
                     "to that removable drive.\rIn effect, a portable clone of your current Quorvane copy will be "
                     "created on the removable drive.\r\rNote that Quorvane files already present on the removable "
                     "drive (if any) will be overwritten with the corresponding Quorvane files from your PC.");
    place(ProgressLbl, 128, 140, 365, 20);
    ProgressLbl.SetCaption("Installing. Please wait...");
    for (TControl* page : {static_cast<TControl*>(&DestLbl), static_cast<TControl*>(&DestDirEdt),
                           static_cast<TControl*>(&PSLbl), static_cast<TControl*>(&ProgressLbl)})
        page->SetVisible(false);
    place(NextBtn, 332, 306, 80, 25);
    NextBtn.SetCaption("Next >");
    NextBtn.Default = true;
    NextBtn.OnClick = [this](TButton&) { NextBtnClick(); };
    place(InstallBtn, 332, 306, 80, 25);
    InstallBtn.SetCaption("Install");
    InstallBtn.SetVisible(false);
    InstallBtn.OnClick = [this](TButton&) { InstallBtnClick(); };
    place(CancelBtn, 418, 306, 80, 25);
    CancelBtn.SetCaption("Cancel");
    CancelBtn.Cancel = true;
    CancelBtn.OnClick = [this](TButton&) { Close(); };
    timer_.SetEnabled(false);
    timer_.SetInterval(50);
    timer_.SetOnTimer([this](TTimer&) { TimerTick(); });
    ResetInstallStatus();
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

TInstallToForm::~TInstallToForm() {
    timer_.SetEnabled(false);
    worker_.reset();
    if (!settingsFile_.empty()) DeleteFile(settingsFile_);
}

void TInstallToForm::NextBtnClick() {
    IntroLbl.SetVisible(false);
    NextBtn.SetVisible(false);
    NextBtn.Default = false;
    DestLbl.SetVisible(true);
    DestDirEdt.SetVisible(true);
    PSLbl.SetVisible(true);
    InstallBtn.SetVisible(true);
    InstallBtn.Default = true;
    DestDirEdt.SetFocus();
}

void TInstallToForm::InstallBtnClick() {
    const AnsiString folder = NormalizeInstallFolder(DestDirEdt.Text());
    DestDirEdt.SetText(folder);
    if (folder.empty() || !IsRemovableDrive(folder)) {
        ShowErrorMessage("Please connect a removable drive to your computer.");
        return;
    }
    ForceDirectories(folder);
    if (!DirectoryExists(folder)) {
        ShowErrorMessage(Format("Cannot create folder \"%s\".", folder));
        return;
    }
    DestLbl.SetVisible(false);
    DestDirEdt.SetVisible(false);
    PSLbl.SetVisible(false);
    ProgressLbl.SetVisible(true);
    InstallBtn.SetEnabled(false);
    destination_ = folder + PathDelim;

    settingsFile_ = MakeTempFileName(".ini");
    GetOptionsHolder().SaveToIniFile(settingsFile_);
    list_ = BuildPortableCopyList(destination_, AppExeFolder(), GetAppFolder(4), settingsFile_);
    ResetInstallStatus();
    InstallStatus().State = 1;
    worker_ = std::make_unique<TInstallToThread>(list_.Sources, list_.Targets);
    timer_.SetEnabled(true);
}

void TInstallToForm::TimerTick() {
    TInstallThreadStatus& s = InstallStatus();
    switch (s.State) {
        case 5: ServeWorkerMessage(); break;
        case 4:
            timer_.SetEnabled(false);
            ModalResult = 2;
            break;
        case 3: Finish(); break;
        default: break;
    }
}

void TInstallToForm::Finish() {
    timer_.SetEnabled(false);
    worker_.reset();
    InstallStatus().State = 0;
    ShowMessageDlg(Format("A portable copy of your Quorvane has been successfully installed to drive \"%s\".\r\r"
                          "To launch it, run the following executable file:\r\r%s",
                          WithoutFolderEnd(GetDriveRoot(destination_)), destination_ + "zqv"),
                   mtInformation, mbOK);
    ShellOpen(destination_);
    ModalResult = 1;
}

bool TInstallToForm::CloseQuery() {
    TInstallThreadStatus& s = InstallStatus();
    if (s.State != 1) return TFormEx::CloseQuery();
    s.State = 2;
    if (ShowMessageDlg("Are you sure that you want to abort the installation?", mtConfirmation, mbAbort | mbNo) ==
        AbortTheInstall) {
        s.State = 4;
        return true;
    }
    s.State = 1;
    return false;
}

void RunInstallToRemovableDrive() {
    auto form = std::make_unique<TInstallToForm>();
    form->SetHelpTopic(232000);
    form->ShowModal();
}
