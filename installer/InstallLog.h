#pragma once
// The install log: the "Made Dir: " and "File Copy: " lines of the folders
// made and the files written by this run (added to the lines of an earlier
// run's log), each line once (compared exactly: file names here tell case apart). Logging can be
// suspended, nested, for files that the uninstaller must leave in place;
// TInstallLogPause does it for a scope.
//
// One program-wide log. The main thread fills it before the install worker
// starts and after it ends; the worker alone changes it while it runs.

#include "platform/rtl/StringList.h"

namespace InstallLog {

// Clears the lines and the suspension and forgets the file name.
void Reset();
// The lines, and the file they are loaded from and saved to.
TStringList& Lines();
AnsiString& FileName();
// Loads an earlier log; a missing or unreadable one leaves the list empty.
void Load(const AnsiString& fileName);
// Saves the lines to FileName(); false when that fails.
bool Save();

void Suspend();
void Resume();
bool Suspended();
// Appends the line unless logging is suspended or the list holds it.
void AddLine(const AnsiString& line);

}  // namespace InstallLog

class TInstallLogPause {
public:
    explicit TInstallLogPause(bool pause = true) : paused_(pause) {
        if (paused_) InstallLog::Suspend();
    }
    ~TInstallLogPause() {
        if (paused_) InstallLog::Resume();
    }
    TInstallLogPause(const TInstallLogPause&) = delete;
    TInstallLogPause& operator=(const TInstallLogPause&) = delete;

private:
    bool paused_;
};

// Creates the folder (ending in "/") and its missing parents, parents
// first, logging "Made Dir: " for each one made; false when it cannot be
// made.
bool ForceDirectoriesLogged(const AnsiString& folder);
