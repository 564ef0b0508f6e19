/*
 * Copies pairs of source and target files on a thread of its own and reports through the shared
 * install status. Execute takes the pairs in order, pauses while the state is 2, leaves on 4 and
 * sets 3 once all are done. When a file cannot be written, CopyEntry asks the user whether to
 * abort, retry or ignore. The destructor ends a copy still running before it joins the thread.
 */
#include "shell/settings/InstallToThread.h"

#include "foundation/forms/InstallThreadStatus.h"
#include "foundation/forms/MessageDlg.h"
#include "platform/rtl/Format.h"
#include "platform/sys/Files.h"
#include "platform/sys/SpecialFolders.h"

namespace {

constexpr int WriteErrorAbort = 3;
constexpr int WriteErrorIgnore = 5;

AnsiString FolderOfTarget(const AnsiString& path) {
    const std::size_t slash = path.rfind(PathDelim);
    return slash == AnsiString::npos ? AnsiString() : path.substr(0, slash);
}

}  // namespace

TInstallToThread::TInstallToThread(const std::vector<AnsiString>& sources, const std::vector<AnsiString>& targets)
    : sources_(sources), targets_(targets), thread_([this] {
          Execute();
          finished_ = true;
      }) {}

TInstallToThread::~TInstallToThread() {
    TInstallThreadStatus& s = InstallStatus();
    while (!finished_) {
        const Byte state = s.State;
        if (state == 5) {
            // The answer is stored before the state changes, so it is in place once the worker
            // sees the new state.
            s.Result = WriteErrorAbort;
            s.State = 6;
        } else if (state == 1 || state == 2) {
            s.State = 4;
        }
        PauseInstallWorker();
    }
    thread_.join();
}

bool TInstallToThread::CopyEntry(const AnsiString& source, const AnsiString& target) {
    ForceDirectories(FolderOfTarget(target));
    // A source that does not exist counts as done. Retry comes back here and checks again.
    while (FileExists(source)) {
        if (CopyFile(source, target, false)) return true;
        const int answer = ShowMessageFromThread(Format("Error writing file \"%s\".", target), mtError,
                                                 mbAbort | mbRetry | mbIgnore);
        if (answer == WriteErrorAbort) return false;
        if (answer == WriteErrorIgnore) return true;
    }
    return true;
}

void TInstallToThread::Execute() {
    TInstallThreadStatus& s = InstallStatus();
    for (std::size_t i = 0; i < sources_.size() && i < targets_.size(); ++i) {
        const AnsiString& target = targets_[i];
        // A trailing delimiter marks a folder entry: there is nothing to copy, only a folder to
        // make.
        if (!target.empty() && target.back() == PathDelim) {
            ForceDirectories(target);
        } else if (!CopyEntry(sources_[i], target)) {
            s.State = 4;
            return;
        }
        s.Position = Int64(i + 1);
        while (s.State == 2) PauseInstallWorker();
        if (s.State == 4) return;
    }
    s.State = 3;
}
