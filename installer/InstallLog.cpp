/*
 * Gathers in memory a record of what the setup creates, and makes missing folders while noting
 * them. One shared state holds the lines, the file name and the suspend count, and added lines
 * reach the disk only through Save.
 */
#include "installer/InstallLog.h"

#include "platform/rtl/Exceptions.h"
#include "platform/sys/Files.h"

namespace {

struct TLogState {
    TStringList Lines;
    AnsiString FileName;
    int SuspendCount = 0;
};

TLogState& State() {
    static TLogState state;
    return state;
}

}  // namespace

namespace InstallLog {

void Reset() {
    State().Lines.Clear();
    State().FileName.clear();
    State().SuspendCount = 0;
}

TStringList& Lines() { return State().Lines; }
AnsiString& FileName() { return State().FileName; }

void Load(const AnsiString& fileName) {
    // The name is kept even if the file is absent, so a later Save can create it.
    State().FileName = fileName;
    State().Lines.Clear();
    if (!FileExists(fileName)) return;
    try {
        State().Lines.LoadFromFile(fileName);
    } catch (const Exception&) {
        // A failed read leaves an empty log, not a partly loaded one.
        State().Lines.Clear();
    }
}

bool Save() {
    if (State().FileName.empty()) return false;
    try {
        State().Lines.SaveToFile(State().FileName);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

void Suspend() { ++State().SuspendCount; }
// Suspensions nest: after two Suspend calls, one Resume still leaves logging off. A surplus Resume
// is ignored.
void Resume() {
    if (State().SuspendCount > 0) --State().SuspendCount;
}
bool Suspended() { return State().SuspendCount > 0; }

void AddLine(const AnsiString& line) {
    // Lines added while suspended are dropped, not kept for later.
    if (Suspended()) return;
    TStringList& lines = State().Lines;
    for (Integer i = 0; i < lines.Count(); ++i)
        if (lines[i] == line) return;
    lines.Add(line);
}

}  // namespace InstallLog

// Parents are made first: if only /opt exists, "/opt/a/b" logs "/opt/a/" and then "/opt/a/b/".
// Folders already there are not logged, and an empty path gives false.
bool ForceDirectoriesLogged(const AnsiString& folder) {
    AnsiString path = folder;
    while (path.size() > 1 && path.back() == PathDelim) path.pop_back();
    if (path.empty() || DirectoryExists(path)) return !path.empty();
    const auto slash = path.rfind(PathDelim);
    if (slash != AnsiString::npos && slash > 0 && !ForceDirectoriesLogged(path.substr(0, slash + 1))) return false;
    if (!CreateDirectory(path) && !DirectoryExists(path)) return false;
    InstallLog::AddLine("Made Dir: " + path + PathDelim);
    return true;
}
