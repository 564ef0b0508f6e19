// The portable installation dialogs and their copy lists.

#include "shell/settings/InstallToForm.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <iterator>

#include "foundation/forms/InstallThreadStatus.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/DrawUtils.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/system/AppDataFolders.h"
#include "foundation/system/DesktopMime.h"
#include "foundation/system/FileAssoc.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/app/PathMacros.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/DialogFont.h"
#include "platform/registry/Registry.h"
#include "platform/sys/Processes.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/PathParts.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextCompare.h"
#include "platform/rtl/TextTrim.h"
#include "platform/sys/Drives.h"
#include "platform/sys/Files.h"
#include "platform/sys/ShellOpen.h"
#include "platform/sys/SpecialFolders.h"
#include "shell/settings/InstallToThread.h"

namespace {

// The answer of ShowMessageDlg for the Abort button. CloseQuery takes any other answer as a wish
// to go on copying.
constexpr int AbortTheInstall = 3;
constexpr const char* PortableFolderName = "Quorvane";
// The program's own files, taken from its folder: the program, its window
// layer module, its icon, its hyphenation data, its licence and the
// thesaurus library built beside it.
constexpr const char* ProgramFiles[] = {"zqv", "qrvgui.so", ProgramIconFileName, "Hyphenation.dat", "License.txt",
                                        "wweb32.so"};
// The spellcheckers installed beside the program.
constexpr const char* SpellcheckFolderName = "Spellcheck";

// The files of a portable copy that stay on the drive when it installs to
// the PC (besides temporary files).
constexpr const char* StayingFiles[] = {"License.txt", "Hyphenation.dat", "Quorvane.ini", "zqv", "qrvgui.so",
                                        ProgramIconFileName};

// The programs folder without a trailing delimiter, the form NormalizeInstallFolder compares its
// paths in. A path of one character is left alone, so "/" does not become empty.
AnsiString ProgramsFolder() {
    AnsiString folder = GetSpecialFolderPath(CSIDL_PROGRAM_FILES);
    while (folder.size() > 1 && folder.back() == PathDelim) folder.pop_back();
    return folder;
}

// The path with the root of its drive replaced by the drive given.
AnsiString OnDrive(const AnsiString& path, const AnsiString& drive) {
    // A path "/home/me/Docs" with the root "/" goes to the drive "/media/stick" as
    // "/media/stick/home/me/Docs"; a path "/media/a/x" with the root "/media/a" goes to the drive
    // "/" as "/x".
    AnsiString root = GetDriveRoot(path);
    while (root.size() > 1 && root.back() == PathDelim) root.pop_back();
    // Under the root "/" the whole path is kept, as its first delimiter belongs to the rest. The
    // min keeps substr from throwing when the root is longer than the path.
    AnsiString rest = root == "/" ? path : path.substr(std::min(root.size(), path.size()));
    // A path that is just the root of its drive leaves nothing here and becomes a lone delimiter.
    if (rest.empty() || rest[0] != PathDelim) rest = PathDelim + rest;
    // The drive "/" adds nothing, or the result would start with two delimiters.
    return (drive == "/" ? AnsiString() : drive) + rest;
}

}  // namespace

// The pairs are copied in list order, and the order matters at the end: the settings file comes
// last, so it replaces a "Quorvane.ini" that the data folder's tree may have brought to the same
// place. Entries are not checked for existence here; the worker passes over a source file that
// does not exist.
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
            // Only the part below the tree is carried over: with the tree "/data/" and the target
            // "/media/stick/Q/", "/data/a/b.txt" goes to "/media/stick/Q/a/b.txt". Both folders
            // must end with a delimiter for the parts to join.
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

// Only the top level of the portable folder is filtered. Whatever lies in a subfolder is taken
// along, even under a name from StayingFiles or with a ".tmp" ending.
TInstallCopyList BuildPcCopyList(const AnsiString& destination, const AnsiString& portableFolder,
                                 const AnsiString& dataFolder) {
    TInstallCopyList list;
    const auto add = [&list](const AnsiString& source, const AnsiString& target) {
        list.Sources.push_back(source);
        list.Targets.push_back(target);
    };
    std::vector<AnsiString> entries;
    // With the error code, a folder that cannot be opened gives an empty iteration instead of an
    // exception, and the list then holds just the program's files added at the end.
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(portableFolder, error))
        entries.push_back(item.path().filename().string());
    // The directory iterator promises no order; sorting makes the copy list the same for the same
    // folder.
    std::sort(entries.begin(), entries.end());
    for (const AnsiString& entry : entries) {
        const AnsiString path = portableFolder + entry;
        if (DirectoryExists(path)) {
            TStringList files;
            FindFilesInTree(path + PathDelim, "*", files, true);
            // Cutting at the portable folder's length keeps the subfolder's name:
            // "/media/stick/Q/Sub/a.txt" becomes "Sub/a.txt" below the data folder.
            for (Integer i = 0; i < files.Count(); ++i)
                add(files[i], dataFolder + files[i].substr(portableFolder.size()));
            continue;
        }
        // The names are compared without regard to case, so "LICENSE.TXT" stays behind too.
        const bool staying = std::any_of(std::begin(StayingFiles), std::end(StayingFiles),
                                         [&entry](const char* name) { return SameText(entry, name); });
        if (!staying && !SameText(std::filesystem::path(entry).extension().string(), ".tmp")) add(path, dataFolder + entry);
    }
    // These four are in StayingFiles as well, which keeps them out of the data folder; here they
    // get their place in the destination. The licence and the settings file are in StayingFiles
    // but not here, so they are not copied from the top level at all.
    for (const char* name : {"zqv", "qrvgui.so", ProgramIconFileName, "Hyphenation.dat"})
        add(portableFolder + name, destination + name);
    return list;
}

// A blank entry comes back empty, which InstallBtnClick treats as a folder that cannot be created.
// Otherwise the steps build on each other: first the path is made absolute, then moved to the
// right kind of drive, and only then compared with the folders that need a subfolder. In mode 0
// with the drive "/media/stick", "Docs" becomes "/media/stick/Docs" and "/media/stick" becomes
// "/media/stick/Quorvane".
AnsiString NormalizeInstallFolder(const AnsiString& typed, const AnsiString& drive, int mode) {
    AnsiString folder = PathWithoutFolderEnd(WithoutEndBlanks(typed));
    if (folder.empty()) return folder;
    const AnsiString root = PathWithoutFolderEnd(drive);
    // An absolute path is moved only when its drive is of the wrong kind: mode 0 needs a removable
    // one, mode 1 one that is not. A path on another drive of the right kind is kept, even if it
    // is not the drive chosen in the list.
    if (folder[0] != PathDelim) {
        folder = (root == "/" ? AnsiString() : root) + PathDelim + folder;
    } else if (!root.empty() && IsRemovableDrive(folder) != (mode == 0)) {
        folder = OnDrive(folder, root);
    }
    // OnDrive turns the root of a drive into the new drive plus a delimiter, which would make the
    // comparisons below miss it.
    folder = PathWithoutFolderEnd(folder);
    if (PathWithoutFolderEnd(GetDriveRoot(folder)) == folder || folder == ProgramsFolder())
        folder += (folder.back() == PathDelim ? "" : "/") + AnsiString(PortableFolderName);
    return folder;
}

std::vector<AnsiString> ListInstallDrives(int mode) {
    std::vector<AnsiString> drives;
    for (const AnsiString& root : ListDriveRoots()) {
        const bool removable = IsRemovableDrive(root);
        // For mode 1 it is not enough that a drive is not removable: it must also be a fixed one,
        // which leaves out network and optical drives. The root "/" is accepted without asking for
        // its type.
        if (mode == 0 ? removable : !removable && (root == "/" || GetDriveType(root) == DRIVE_FIXED))
            drives.push_back(root);
    }
    return drives;
}

// Runs after the files are copied, since the desktop entries point to the program in the
// destination. An existing log is extended, so what earlier installs listed stays in it.
void RecordPcInstall(const AnsiString& destination) {
    const AnsiString logName = destination + "Install.log";
    TStringList log;
    if (FileExists(logName)) {
        try {
            log.LoadFromFile(logName);
        } catch (const Exception&) {
            // Drops whatever was loaded before the failure; the log then starts anew with this
            // install's lines.
            log.Clear();
        }
    }
    // An empty path is not listed, and a line already present is not repeated, so installing again
    // into the same folder does not make the log grow.
    const auto listCopy = [&log](const AnsiString& path) {
        const AnsiString line = FileCopyPrefix + path;
        if (!path.empty() && log.IndexOf(line) < 0) log.Add(line);
    };
    const AnsiString program = destination + "zqv";
    for (Integer folder : {CSIDL_PROGRAMS, CSIDL_DESKTOPDIRECTORY})
        listCopy(WriteProgramDesktopEntry(GetSpecialFolderPath(folder), program, PathWithoutFolderEnd(destination)));
    listCopy(program);
    listCopy(destination + ProgramIconFileName);
    listCopy(destination + "Hyphenation.dat");
    // A log that cannot be saved does not keep the uninstall entry from being written.
    try {
        log.SaveToFile(logName);
    } catch (const Exception&) {
    }
    TRegistry machine(HKEY_LOCAL_MACHINE);
    // Without access to the machine's key the install simply goes without an uninstall entry; the
    // desktop entries and the log are already in place.
    if (!machine.OpenKey(UninstallRegistryKey, true)) return;
    machine.WriteString("DisplayName", "Quorvane Word Processor");
    // The quotes hold the program's path together when it contains blanks.
    machine.WriteString("UninstallString", "\"" + program + "\" -ui");
}

void PaintDevices(HDC dc, const RECT& client, int mode) {
    FillRectColor(dc, client, RGB(255, 255, 255));
    // The PC on top when installing to the drive, the drive on top when
    // installing from it.
    const char* names[] = {mode == 0 ? "PC" : "FLASHDRIVE", "DOWNARROW", mode == 0 ? "FLASHDRIVE" : "PC"};
    TBitmap pictures[3];
    int total = 0;
    // All three pictures are loaded before one is drawn, because centring needs their total
    // height. If one cannot be loaded, the panel stays plain white.
    for (int i = 0; i < 3; ++i) {
        try {
            LoadPngResource(names[i], pictures[i]);
        } catch (const std::exception&) {
            return;
        }
        total += ScaleByDpi(pictures[i].Height());
    }
    // The three stacked, centred, a gap between each.
    const int gap = ScaleByDpi(16);
    // In a panel 337 high, pictures of 64, 32 and 64 with gaps of 16 leave 337 - 160 - 32 = 145,
    // so the first starts 72 below the top. A stack taller than the panel starts at its top edge.
    int y = client.top + std::max(0, (static_cast<int>(client.bottom - client.top) - total - 2 * gap) / 2);
    // Halftone mode averages the source pixels, so the scaled pictures stay smooth.
    SetStretchBltMode(dc, HALFTONE);
    for (TBitmap& picture : pictures) {
        const int w = ScaleByDpi(picture.Width()), h = ScaleByDpi(picture.Height());
        const int x = client.left + (static_cast<int>(client.right - client.left) - w) / 2;
        StretchBlt(dc, x, y, w, h, picture.Canvas().Handle(), 0, 0, picture.Width(), picture.Height(), SRCCOPY);
        y += h + gap;
    }
}

// Builds the controls of all three pages at once, one page over the other. Moving on is only a
// matter of visibility: NextBtnClick shows the second page and InstallBtnClick the third.
TInstallToForm::TInstallToForm(int mode) : Mode(mode) {
    SetCaption(Mode == 0 ? "Install to Removable Drive" : "Install to PC");
    ReadState(505, 341);
    const auto place = [this](TControl& c, int x, int y, int w, int h) { PlaceDesigned(c, *this, x, y, w, h); };
    place(Img, 2, 2, 116, 337);
    Img.OnPaint = [this](TPaintBox&, HDC dc, const RECT& client) { PaintDevices(dc, client, Mode); };
    place(IntroLbl, 128, 12, 365, 280);
    IntroLbl.SetCaption(
        Mode == 0
            ? "Installed on a removable drive (memory flash drive, external hard disk, etc), Quorvane Word Processor "
              "becomes portable and will travel with you.\r\r\rOnce created, such a portable copy of Quorvane can be "
              "run on any computer directly from the removable drive. No further install is required. Simply plug "
              "the removable drive into the host PC, then launch Quorvane from the removable drive itself: Quorvane "
              "will automatically use the settings stored on the removable drive. Any change to these settings will "
              "automatically be saved back to the removable drive. No traces will be left on the host "
              "PC.\r\r\rClick \"Next\" to proceed."
            : "This will install a non-portable copy of Quorvane Word Processor on the current host "
              "computer.\r\rClick \"Next\" to proceed.");
    place(DestLbl, 128, 12, 365, 40);
    place(DestDirCmbBx, 128, 56, 365, 21);
    DestDirCmbBx.Style = TComboBoxStyle::csDropDownList;
    DestDirCmbBx.OnChange = [this](TComboBox&) { DriveChosen(); };
    place(DestDirEdt, 128, 86, 365, 21);
    place(DestDirLstBx, 128, 112, 365, 96);
    DestDirLstBx.OnClick = [this](TListBox&) { DestDirLstBxChange(); };
    place(PSLbl, 128, 214, 365, 88);
    PSLbl.SetCaption(
        Mode == 0
            ? "All the settings and files of your standard copy of Quorvane will automatically be transferred to that "
              "removable drive.\rIn effect, a portable clone of your current Quorvane copy will be created on the "
              "removable drive.\r\rNote that Quorvane files already present on the removable drive (if any) will be "
              "overwritten with the corresponding Quorvane files from your PC."
            : "All the settings and files of your portable copy of Quorvane will automatically be transferred to your "
              "PC. In effect, a non-portable clone of your portable Quorvane copy will be created on your PC.\r\rNote "
              "that Quorvane files already present on your PC (if any) will be overwritten with the corresponding "
              "Quorvane files from the removable drive.");
    place(ProgressLbl, 128, 140, 365, 20);
    ProgressLbl.SetCaption("Installing. Please wait...");
    place(ProgressBar, 128, 164, 365, 18);
    for (TControl* page : {static_cast<TControl*>(&DestLbl), static_cast<TControl*>(&DestDirCmbBx),
                           static_cast<TControl*>(&DestDirEdt), static_cast<TControl*>(&DestDirLstBx),
                           static_cast<TControl*>(&PSLbl),
                           static_cast<TControl*>(&ProgressLbl), static_cast<TControl*>(&ProgressBar)})
        page->SetVisible(false);
    place(NextBtn, 332, 306, 80, 25);
    NextBtn.SetCaption("Next >");
    NextBtn.Default = true;
    NextBtn.OnClick = [this](TButton&) { NextBtnClick(); };
    // The same place as the Next button, so the two must not be visible together.
    place(InstallBtn, 332, 306, 80, 25);
    InstallBtn.SetCaption("Install");
    InstallBtn.SetVisible(false);
    InstallBtn.OnClick = [this](TButton&) { InstallBtnClick(); };
    place(CancelBtn, 418, 306, 80, 25);
    CancelBtn.SetCaption("Cancel");
    CancelBtn.Cancel = true;
    CancelBtn.OnClick = [this](TButton&) { Close(); };
    // Both timers start disabled: this one polls the worker's status from InstallBtnClick on, the
    // other looks for drives once a second while the destination page shows.
    timer_.SetEnabled(false);
    timer_.SetInterval(50);
    timer_.SetOnTimer([this](TTimer&) { TimerTick(); });
    driveTimer_.SetEnabled(false);
    driveTimer_.SetInterval(1000);
    driveTimer_.SetOnTimer([this](TTimer&) { RefreshDrives(); });
    // The status is shared with the worker and read by CloseQuery, so it is reset before the
    // dialog can be closed.
    ResetInstallStatus();
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

TInstallToForm::~TInstallToForm() {
    // The order counts: no tick may reach a form being destroyed, and the worker must have ended
    // before the settings file goes, as in mode 0 that file is one of its sources.
    timer_.SetEnabled(false);
    driveTimer_.SetEnabled(false);
    worker_.reset();
    // The copy on the PC reads its settings file after this dialog is gone.
    if (!settingsFile_.empty() && Mode == 0) DeleteFile(settingsFile_);
}

void TInstallToForm::NextBtnClick() {
    IntroLbl.SetVisible(false);
    NextBtn.SetVisible(false);
    NextBtn.Default = false;
    InstallBtn.SetVisible(true);
    InstallBtn.Default = true;
    // The first call never returns early, as no drives are listed yet, so it also brings up the
    // destination page.
    RefreshDrives();
    if (Mode == 0) driveTimer_.SetEnabled(true);
    // The edit is hidden when no removable drive was found, and then cannot take the focus.
    if (DestDirEdt.Visible()) DestDirEdt.SetFocus();
}

AnsiString TInstallToForm::SelectedDrive() const {
    const int at = DestDirCmbBx.ItemIndex();
    return at >= 0 && at < DestDirCmbBx.Count() ? DestDirCmbBx.Item(at) : AnsiString();
}

// Runs on entering the destination page and then, in mode 0, on each tick of the drive timer. The
// choice falls in this order: a drive that is new since the last listing, the drive chosen before,
// in mode 1 the drive of the programs folder, and at last the first one listed.
void TInstallToForm::RefreshDrives() {
    const std::vector<AnsiString> fresh = ListInstallDrives(Mode);
    // An unchanged list ends the tick here, so the controls are not rebuilt every second under the
    // user's hands.
    if (drivesListed_ && fresh == drives_) return;
    // Must be read before the box is cleared, which loses the selection.
    const AnsiString before = SelectedDrive();
    AnsiString chosen;
    if (drivesListed_) {
        // A drive plugged in is chosen; after one went, the one chosen before.
        for (const AnsiString& drive : fresh)
            if (chosen.empty() && std::find(drives_.begin(), drives_.end(), drive) == drives_.end()) chosen = drive;
    }
    if (chosen.empty() && std::find(fresh.begin(), fresh.end(), before) != fresh.end()) chosen = before;
    if (chosen.empty() && Mode == 1) {
        const AnsiString programs = PathWithoutFolderEnd(GetDriveRoot(ProgramsFolder()));
        if (std::find(fresh.begin(), fresh.end(), programs) != fresh.end()) chosen = programs;
    }
    if (chosen.empty() && !fresh.empty()) chosen = fresh.front();
    drives_ = fresh;
    drivesListed_ = true;
    DestDirCmbBx.Clear();
    for (const AnsiString& drive : drives_) DestDirCmbBx.AddItem(drive);
    const auto at = std::find(drives_.begin(), drives_.end(), chosen);
    DestDirCmbBx.SetItemIndex(at == drives_.end() ? -1 : static_cast<int>(at - drives_.begin()));
    ShowDestinationPage();
    // With the same drive still chosen, the folder typed so far is left as it is.
    if (chosen != before) DriveChosen();
}

void TInstallToForm::ShowDestinationPage() {
    // Only mode 0 can ask for a drive. The controls come back on the next refresh that finds one.
    const bool none = Mode == 0 && drives_.empty();
    DestLbl.CaptionFont = none ? GetBoldDialogFont() : 0;
    DestLbl.SetCaption(none   ? "\r\rPlease connect a removable drive to your computer."
                       : Mode == 0 ? "Please choose the removable drive and the folder where you want to install Quorvane:"
                                   : "Please choose the fixed drive and the folder where you want to install Quorvane:");
    DestLbl.SetVisible(true);
    DestLbl.Invalidate();
    for (TControl* control : {static_cast<TControl*>(&DestDirCmbBx), static_cast<TControl*>(&DestDirEdt),
                              static_cast<TControl*>(&DestDirLstBx), static_cast<TControl*>(&PSLbl)})
        control->SetVisible(!none);
    InstallBtn.SetEnabled(!none);
}

// A folder already on the chosen drive is kept; otherwise the edit starts over from the drive's
// root, which normalising extends: going from "/media/a/Docs" to the drive "/media/b" gives
// "/media/b/Quorvane", not "/media/b/Docs".
void TInstallToForm::DriveChosen() {
    const AnsiString drive = SelectedDrive();
    if (drive.empty()) return;
    const AnsiString typed = WithoutEndBlanks(DestDirEdt.Text());
    const bool onDrive = !typed.empty() && PathWithoutFolderEnd(GetDriveRoot(typed)) == PathWithoutFolderEnd(drive);
    DestDirEdt.SetText(NormalizeInstallFolder(onDrive ? typed : drive, drive, Mode));
    DestDirLstBx.SetFolder(DestDirEdt.Text(), SelectedDrive());
}

void TInstallToForm::DestDirLstBxChange() {
    const AnsiString folder = DestDirLstBx.SelectedFolder();
    if (folder.empty()) return;
    DestDirEdt.SetText(NormalizeInstallFolder(folder, SelectedDrive(), Mode));
}

void TInstallToForm::InstallBtnClick() {
    // Stopped first, so that a drive coming or going cannot change the page during the copy. It
    // starts again only if the folder fails and the page stays.
    driveTimer_.SetEnabled(false);
    // The edit may have been changed by hand since it was last normalised.
    const AnsiString folder = NormalizeInstallFolder(DestDirEdt.Text(), SelectedDrive(), Mode);
    DestDirEdt.SetText(folder);
    if (!folder.empty()) ForceDirectories(folder);
    // Success is judged by whether the folder is there afterwards, so one that existed before is
    // fine too.
    if (folder.empty() || !DirectoryExists(folder)) {
        ShowErrorMessage(Format("Cannot create folder \"%s\".", folder));
        if (Mode == 0) driveTimer_.SetEnabled(true);
        return;
    }
    for (TControl* control : {static_cast<TControl*>(&DestLbl), static_cast<TControl*>(&DestDirCmbBx),
                              static_cast<TControl*>(&DestDirEdt), static_cast<TControl*>(&DestDirLstBx),
                              static_cast<TControl*>(&PSLbl)})
        control->SetVisible(false);
    ProgressLbl.SetVisible(true);
    ProgressBar.SetVisible(true);
    InstallBtn.SetEnabled(false);
    // The copy lists, the install log and the program's path all append names directly to this,
    // hence the delimiter.
    destination_ = folder + PathDelim;

    if (Mode == 0) {
        // The current settings go through a temporary file, which the copy list places as
        // "Quorvane.ini" in the portable folder. The destructor deletes it.
        settingsFile_ = MakeTempFileName(".ini");
        GetOptionsHolder().SaveToIniFile(settingsFile_);
        list_ = BuildPortableCopyList(destination_, AppExeFolder(), GetAppFolder(4), settingsFile_);
    } else {
        list_ = BuildPcCopyList(destination_, AppExeFolder(),
                                GetShellFolderPath(CSIDL_PERSONAL) + PathDelim + PortableFolderName + PathDelim);
    }
    // A tenth more than the entries: the bar is full only once the copy is
    // done.
    ProgressBar.SetMax(Int64(list_.Sources.size()) * 110 / 100);
    // With 50 entries the maximum is 55, so the bar stands at 50 after the last file until Finish
    // fills it.
    ProgressBar.SetPosition(0);
    ResetInstallStatus();
    // Must be set before the worker is created: the thread starts at once and may already report
    // its end, which a later write would wipe out.
    InstallStatus().State = 1;
    worker_ = std::make_unique<TInstallToThread>(list_.Sources, list_.Targets);
    timer_.SetEnabled(true);
}

// Acts on the state the worker left: 1 is copying, 3 all copied, 4 aborted, 5 a message waiting
// for an answer from this thread. In state 2, while CloseQuery asks, a tick does nothing.
void TInstallToForm::TimerTick() {
    TInstallThreadStatus& s = InstallStatus();
    switch (s.State) {
        case 1: ProgressBar.SetPosition(s.Position); break;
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
    // Stopped before the message boxes, so that no further tick can finish the install a second
    // time.
    timer_.SetEnabled(false);
    // Waits for the thread to end.
    worker_.reset();
    ProgressBar.SetPosition(ProgressBar.Max());
    InstallStatus().State = 0;
    if (Mode == 0) {
        ShowMessageDlg(Format("A portable copy of your Quorvane has been successfully installed to drive \"%s\".\r\r"
                              "To launch it, run the following executable file:\r\r%s",
                              PathWithoutFolderEnd(GetDriveRoot(destination_)), destination_ + "zqv"),
                       mtInformation, mbOK);
        ShellOpen(destination_);
    } else {
        RecordPcInstall(destination_);
        // The new copy takes this copy's settings into its own store and
        // ends; paths on this drive are written out in full.
        settingsFile_ = MakeTempFileName(".ini");
        // The flag is global and changes how settings are saved, so it is set for this one save
        // only.
        ExportingSettingsToFixedDrive = true;
        GetOptionsHolder().SaveToIniFile(settingsFile_);
        ExportingSettingsToFixedDrive = false;
        StartProgram({destination_ + "zqv", "-lsi", "-sfn", settingsFile_, "-ssr", "-sd"}, destination_);
        ShowMessageDlg("A non-portable copy of Quorvane has been successfully installed to your PC.\r\r"
                       "To launch it, double-click the Quorvane shortcut on your Desktop.",
                       mtInformation, mbOK);
    }
    ModalResult = 1;
}

// Only a running copy raises the question; in any other state the base class decides.
bool TInstallToForm::CloseQuery() {
    TInstallThreadStatus& s = InstallStatus();
    if (s.State != 1) return TFormEx::CloseQuery();
    // Holds the worker before its next entry while the question shows; a file being copied is
    // still completed.
    s.State = 2;
    if (ShowMessageDlg("Are you sure that you want to abort the installation?", mtConfirmation, mbAbort | mbNo) ==
        AbortTheInstall) {
        // Makes the waiting worker leave its loop. The files copied so far stay in the
        // destination.
        s.State = 4;
        return true;
    }
    s.State = 1;
    return false;
}

// The result of the dialog is not used. Destroying the form on return also waits for a worker that
// has not ended yet.
void RunInstallTo() {
    auto form = std::make_unique<TInstallToForm>(IsPortableMode() ? 1 : 0);
    form->SetHelpTopic(232000);
    form->ShowModal();
}
