/*
 * Turns the setup choices into queued files, folders, desktop entries, registry values and an
 * update log. BuildFileList comes first: it resets the install log and fills the queues of the
 * shared TAttachedFiles, which the worker thread then empties onto the disk. The associations, the
 * desktop entries and the update log follow once the files are in place. Nearly all of these steps
 * ask IsPortableTarget, which looks at the current destination, so the destination must stay the
 * same from BuildFileList to SaveSettings.
 */
#include "installer/InstallPlan.h"

#include <cstdio>
#include <cstring>

#include "foundation/system/AppDataFolders.h"
#include "foundation/system/DesktopMime.h"
#include "foundation/system/FilesAndSystem.h"
#include "installer/AttachFiles.h"
#include "installer/InstallLog.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SafeFileStream.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/Files.h"
#include "platform/sys/Processes.h"
#include "platform/sys/Sandbox.h"
#include "platform/sys/SpecialFolders.h"

namespace {

// Writes the eight bytes of the stamp in memory order as hex digits, so a line is "*" plus 16
// digits, 17 characters. The value stays exact, with no rounding through a printed date.
AnsiString StampLine(TDateTime stamp) {
    unsigned char bytes[8];
    std::memcpy(bytes, &stamp, 8);
    AnsiString line = "*";
    char hex[3];
    for (unsigned char b : bytes) {
        std::snprintf(hex, sizeof hex, "%02X", b);
        line += hex;
    }
    return line;
}

bool IsStampLine(const AnsiString& line) { return !line.empty() && line[0] == '*'; }

}  // namespace

AnsiString DefaultDestination(bool allUsers) {
    if (allUsers) return InSandbox() ? SandboxRoot() + "/opt/quorvane" : AnsiString("/opt/quorvane");
    return GetSpecialFolderPath(CSIDL_PROGRAM_FILES) + "/quorvane";
}

TInstallPlan::TInstallPlan(TAttachedFiles& files, TInstallChoices choices)
    : files_(files), choices_(std::move(choices)) {}

bool TInstallPlan::IsPortableTarget() const { return IsRemovableDrive(choices_.DestDir); }

// Creation goes through the install log, so a folder made here is logged unless logging is
// suspended at that moment. The path comes back even when the folder cannot be made; the caller
// then meets the failure when it writes there.
AnsiString TInstallPlan::GetFolder(int number) const {
    const AnsiString folder = FolderPath(number);
    if (!folder.empty()) ForceDirectoriesLogged(folder);
    return folder;
}

// Only works out the path, without creating the folder. On a removable drive each number but 4
// gives the destination itself; on a fixed one an unknown number gives an empty string, which
// GetFolder leaves alone.
AnsiString TInstallPlan::FolderPath(int number) const {
    AnsiString folder;
    const AnsiString dest = AddBackslash(choices_.DestDir);
    if (IsPortableTarget()) {
        folder = number == 4 ? dest + "Spellcheck/" : dest;
    } else {
        auto common = [] {
            AnsiString base = GetSpecialFolderPath(CSIDL_COMMON_APPDATA);
            if (base.empty()) base = GetSpecialFolderPath(CSIDL_PERSONAL);
            return base + "/Quorvane/";
        };
        switch (number) {
            case 0: folder = common(); break;
            case 1: folder = common() + "Hidden/"; break;
            case 2: folder = common() + "Public/"; break;
            case 3: {
                AnsiString base = GetSpecialFolderPath(CSIDL_APPDATA);
                if (base.empty()) base = GetSpecialFolderPath(CSIDL_PERSONAL);
                folder = base + "/Quorvane/";
                break;
            }
            case 4: folder = common() + "Public/Spellcheck/"; break;
            default: return AnsiString();
        }
    }
    return folder;
}

AnsiString TInstallPlan::GetDestPath(const AnsiString& name) const { return AddBackslash(choices_.DestDir) + name; }

void TInstallPlan::BuildFileList() {
    const bool portable = IsPortableTarget();
    // The log must be emptied and the earlier lines loaded before GetFolder is called below,
    // because GetFolder may already add "Made Dir: " lines. A portable target starts from an empty
    // log and loads nothing.
    InstallLog::Reset();
    if (!portable) InstallLog::Load(GetDestPath("Install.log"));
    for (int c = 0; c < ComponentCount; ++c) files_.ClearQueue(c);
    files_.UpdateList.Clear();
    files_.ForceOverwrite = !portable;
    // FolderPath instead of GetFolder: the folder is only named here, and must not appear on disk
    // when no chosen component needs it.
    files_.SharedFolder = portable ? AnsiString() : FolderPath(2);
    const AnsiString dest = choices_.DestDir;
    const auto& comps = choices_.Components;

    files_.AddFiles(ProgramFileName, dest, 0, cmIfDateDiffers);
    files_.AddFiles(WindowLayerFileName, dest, 0, cmIfDateDiffers);
    files_.AddFiles(ProgramIconFileName, dest, 0, cmIfDateDiffers);
    files_.AddFiles("License.txt", dest, 0, cmIfDateDiffers);
    files_.AddFiles(ThesaurusFileName, dest, 0, cmIfDateDiffers);
    if (comps[1]) {
        // The spellcheckers (descriptors, dictionaries, the packed lexicon
        // and the word-completion cache, "Spellcheck\..." in the payload) go
        // into the shared spellcheck folder, where the word processor looks
        // for the spellcheckers installed with it. A descriptor or a
        // completion cache the user's program has since changed stays.
        TInstallLogPause pause;
        const AnsiString spell = GetFolder(4);
        for (const TAttachedFile& f : files_.Files()) {
            if (f.Name.rfind("Spellcheck\\", 0) != 0) continue;
            // The prefix is 11 characters long, so "Spellcheck\en.qsc" becomes "en.qsc".
            const AnsiString name = f.Name.substr(11);
            // The length tests keep size() - 4 and size() - 6 from wrapping below zero, and ask
            // for at least one character before the extension.
            const bool kept = name.size() > 4 && (name.substr(name.size() - 4) == ".qsc" ||
                                                  (name.size() > 6 && name.substr(name.size() - 6) == ".cache"));
            // The target here is a full file path, where the other calls pass a folder. The flag
            // is shared state in files_, so it is lowered again before the next call.
            files_.ExactTarget = true;
            files_.AddFiles(f.Name, spell + name, 1, kept ? cmIfAbsent : cmIfDateDiffers);
            files_.ExactTarget = false;
        }
    }
    if (comps[2]) files_.AddFiles("Hyphenation.dat", dest, 2, cmIfDateDiffers);
    {
        TInstallLogPause pause;
        if (comps[3]) files_.AddFiles("Templates\\", GetFolder(2), 3, cmIfAbsent);
        // An upgrade from a version below 20004000 gets the clip library even when its box is
        // unticked. Without an earlier version LastRunVer is 0x7FFFFFFF, so the box alone decides.
        // Version 25000000 is not forced either, but if the box is ticked its old files are
        // removed below.
        const bool clips = comps[4] || choices_.LastRunVer < 20004000;
        if (clips) files_.AddFiles("Clip Library\\", GetFolder(2), 4, cmIfAbsent);
        if (clips && choices_.LastRunVer < 30000000) RemoveOldClipLibraryFiles();
    }
    if (comps[5]) files_.AddFiles("Basic.qsn", GetFolder(2), 5, cmIfDateDiffers);

    if (!portable) {
        // Kept in stamp_ as well, because WriteUpdateLog heads its block with the same value. A
        // stamp file that cannot be written does not stop the installation.
        stamp_ = Now();
        try {
            TSafeFileStream::WriteFile(GetFolder(1) + "install_stamp", &stamp_, sizeof stamp_);
        } catch (const Exception&) {
        }
    }
}

void TInstallPlan::RemoveOldClipLibraryFiles() {
    const AnsiString base = IsPortableTarget() ? AddBackslash(choices_.DestDir)
                                               : GetSpecialFolderPath(CSIDL_PERSONAL) + "/Quorvane/";
    const AnsiString bullets = base + "Clip Library/Images/Bullets/";
    DeleteFolderTree(base + "Clip Library/Images/Checkmarks");
    // The bullets are deleted by name, "Bullet 1.gif" to "Bullet 32.gif", so other pictures in
    // that folder survive; the Checkmarks folder above goes as a whole.
    for (int n = 1; n <= 32; ++n) DeleteFile(bullets + "Bullet " + std::to_string(n) + ".gif");
    DeleteFile(bullets + "Target.gif");
}

AnsiString TInstallPlan::DesktopEntryText() const {
    return ProgramDesktopEntry(GetDestPath(ProgramFileName), choices_.DestDir);
}

void TInstallPlan::WriteDesktopEntry(const AnsiString& folder) {
    try {
        if (!ForceDirectoriesLogged(AddBackslash(folder))) return;
        const AnsiString path = WriteProgramDesktopEntry(folder, GetDestPath(ProgramFileName), choices_.DestDir);
        // Logged by hand, since this file does not pass through the worker's queues. A failure to
        // write the entry is swallowed, as a missing shortcut should not end the setup.
        if (!path.empty()) InstallLog::AddLine("File Copy: " + path);
    } catch (const Exception&) {
    }
}

void TInstallPlan::MakeAssociationsAndShortcuts() {
    if (IsPortableTarget()) return;
    // Builds one argument from the chosen letters: "BD" gives "qdpr_cod_docx", and no letters
    // leave "qdpr" alone. The installed program does the work, so its file must already be in the
    // destination.
    AnsiString assoc = "qdpr";
    static const char* const kTypes[4] = {"rtf", "cod", "doc", "docx"};
    static const char kLetters[4] = {'A', 'B', 'C', 'D'};
    for (int i = 0; i < 4; ++i)
        if (choices_.AssocLetters.find(kLetters[i]) != AnsiString::npos) assoc += AnsiString("_") + kTypes[i];
    StartProgram({GetDestPath(ProgramFileName), "-assoc", assoc}, choices_.DestDir);

    // The applications and desktop folders of one user and of all users are
    // the same folders here, so there is no other scope's entry to remove.
    WriteDesktopEntry(GetSpecialFolderPath(choices_.InstallToAll ? CSIDL_COMMON_PROGRAMS : CSIDL_PROGRAMS));
    if (choices_.DesktopShortcut)
        WriteDesktopEntry(
            GetSpecialFolderPath(choices_.InstallToAll ? CSIDL_COMMON_DESKTOPDIRECTORY : CSIDL_DESKTOPDIRECTORY));
}

void TInstallPlan::WriteUpdateLog() {
    if (IsPortableTarget() || files_.UpdateList.Count() == 0) return;
    TStringList fresh;
    fresh.Assign(files_.UpdateList);
    fresh.SetCaseSensitive(false);
    fresh.Sort();
    const AnsiString fileName = GetFolder(0) + "Update.log";
    TStringList log;
    if (FileExists(fileName)) {
        try {
            log.LoadFromFile(fileName);
        } catch (const Exception&) {
            log.Clear();
        }
    }
    // Names updated again leave their old block, as they are added anew below. The loop runs
    // backwards because Delete moves the later lines down.
    for (Integer i = log.Count() - 1; i >= 0; --i) {
        bool listed = false;
        for (Integer j = 0; j < fresh.Count() && !listed; ++j) listed = SameTextNoCase(fresh[j], log[i]);
        if (log[i].empty() || listed) log.Delete(i);
    }
    for (Integer i = log.Count() - 1; i >= 1; --i)
        if (IsStampLine(log[i]) && IsStampLine(log[i - 1])) log.Delete(i);
    // A stamp at the very end has no names left under it, and the new block's stamp would follow
    // it directly.
    if (log.Count() > 0 && IsStampLine(log[log.Count() - 1])) log.Delete(log.Count() - 1);
    log.Add(StampLine(stamp_));
    for (Integer i = 0; i < fresh.Count(); ++i) log.Add(fresh[i]);
    try {
        log.SaveToFile(fileName);
    } catch (const Exception&) {
    }
}

void TInstallPlan::SaveSettings() {
    TRegistry r(HKEY_CURRENT_USER);
    if (r.OpenKey(InstallKey, true)) {
        Integer bits = 0;
        // Component c is bit c: components 1 and 3 give 2 + 8 = 10. Bit 0 is left out because
        // ReadChoices turns component 0 on whatever the value says.
        for (int c = 1; c < ComponentCount; ++c)
            if (choices_.Components[c]) bits |= 1 << c;
        r.WriteString("MAINDIR", choices_.DestDir);
        r.WriteInteger("COMPS (1.6.6.2)", bits);
        r.WriteInteger("INSTALLTOALL", choices_.InstallToAll ? 1 : 0);
        r.WriteInteger("DSKSHORTCUT", choices_.DesktopShortcut ? 1 : 0);
        r.WriteString("EXTENSIONS", choices_.AssocLetters);
        r.WriteInteger("LAUNCH", choices_.Launch ? 1 : 0);
    }
    if (IsPortableTarget()) return;
    TRegistry machine(HKEY_LOCAL_MACHINE);
    if (!machine.OpenKey(UninstallKey, true)) return;
    const AnsiString program = GetDestPath(ProgramFileName);
    machine.WriteString("DisplayIcon", program);
    machine.WriteString("DisplayName", ProgramTitle);
    machine.WriteString("DisplayVersion", ProgramVersion);
    // Measured from the folder on disk and stored in kilobytes, so this belongs after the worker
    // has ended.
    machine.WriteInteger("EstimatedSize", Integer(GetFolderDiskUsage(choices_.DestDir) / 1024));
    machine.WriteString("Publisher", "The Quorvane developers");
    machine.WriteString("UninstallString", "\"" + program + "\" -ui");
}

bool TInstallPlan::LaunchProgram() const {
    return StartProgram({GetDestPath(ProgramFileName)}, choices_.DestDir);
}
