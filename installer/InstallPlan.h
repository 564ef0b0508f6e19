#pragma once
// What an installation writes and where, on a desktop that follows the
// XDG folders: the program files in the destination folder, the shared
// data below the XDG data folder ("Quorvane/", with "Hidden/", "Public/"
// and "Public/Spellcheck/"), the install stamp, the update log, the
// desktop entries (applications folder and desktop), the file
// associations (made by the installed program's "-assoc" switch), the
// "Install" and uninstall registry values, and "Install.log" in the
// destination, which lists every folder made and file written so that the
// uninstaller removes exactly those.
//
// A destination on a removable drive (a portable copy) gets only its files
// and the "Install" values.

#include <array>

#include "foundation/system/FileAssoc.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysTypes.h"

class TAttachedFiles;

// The choices that decide the plan.
struct TInstallChoices {
    AnsiString DestDir;                   // without a trailing delimiter
    std::array<bool, 6> Components{};     // component 0 is always installed
    bool InstallToAll = false;
    bool DesktopShortcut = true;
    AnsiString AssocLetters = "B";        // "A" RTF, "B" COD, "C" DOC, "D" DOCX
    bool Launch = true;
    Integer LastRunVer = 0x7FFFFFFF;      // the word processor's last version; absent: 0x7FFFFFFF
};

// The registry key of the installer's own values.
inline constexpr const char* InstallKey = "\\Software\\Quorvane Word Processor\\Install";
inline constexpr const char* UninstallKey = UninstallRegistryKey;
inline constexpr const char* ProgramTitle = "Quorvane Word Processor";
inline constexpr const char* ProgramVersion = "4.0.2.2";

// The default destination: "/opt/quorvane" for all users, else
// "~/.local/opt/quorvane" (below the sandbox in one).
AnsiString DefaultDestination(bool allUsers);

class TInstallPlan {
public:
    TInstallPlan(TAttachedFiles& files, TInstallChoices choices);

    const TInstallChoices& Choices() const { return choices_; }
    TInstallChoices& Choices() { return choices_; }
    bool IsPortableTarget() const;
    // Data folder by number (0 common data, 1 hidden, 2 public, 3 user
    // data, 4 spell checking), ending in "/", created (logged) when asked for.
    AnsiString GetFolder(int number) const;
    AnsiString GetDestPath(const AnsiString& name) const;

    // Loads the earlier install log of the destination (not on a removable
    // drive), fills the install queues and writes the install stamp.
    void BuildFileList();
    TDateTime InstallStamp() const { return stamp_; }

    // Has the installed program make the chosen associations, and writes
    // the desktop entries.
    void MakeAssociationsAndShortcuts();
    // The desktop entry's text.
    AnsiString DesktopEntryText() const;
    // Adds this installation's block to "Update.log".
    void WriteUpdateLog();
    // The "Install" values, and on a fixed drive the uninstall entry.
    void SaveSettings();
    // Starts the installed program.
    bool LaunchProgram() const;

private:
    AnsiString FolderPath(int number) const;
    void RemoveOldClipLibraryFiles();
    void WriteDesktopEntry(const AnsiString& folder);

    TAttachedFiles& files_;
    TInstallChoices choices_;
    TDateTime stamp_ = 0;
};
