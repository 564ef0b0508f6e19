/*
 * Lets an install worker have its message boxes shown by the main thread. The worker fills the one
 * shared record, sets state 5 and polls until ServeWorkerMessage has stored the answer and set
 * state 6. The first InstallStatus call also fixes which thread counts as the main one, so it must
 * be made there.
 */
#include "foundation/forms/InstallThreadStatus.h"

#include <chrono>
#include <thread>

#include "foundation/forms/MessageDlg.h"

namespace {

std::thread::id& MainThreadId() {
    static std::thread::id id = std::this_thread::get_id();
    return id;
}

}  // namespace

void PauseInstallWorker() { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }

TInstallThreadStatus& InstallStatus() {
    static TInstallThreadStatus status;
    MainThreadId();
    return status;
}

void ResetInstallStatus() {
    TInstallThreadStatus& s = InstallStatus();
    s.State = 0;
    s.Component = 255;
    s.Position = 0;
    s.Message.clear();
    s.DlgType = 0;
    s.Buttons = 0;
    s.Result = 0;
}

int ShowMessageFromThread(const AnsiString& text, Byte kind, Word buttons) {
    TInstallThreadStatus& s = InstallStatus();
    if (std::this_thread::get_id() == MainThreadId()) return ShowMessageDlg(text, kind, buttons);
    s.Message = text;
    s.DlgType = kind;
    s.Buttons = buttons;
    // Set last: from here on the main thread may read the three fields above.
    s.State = 5;
    while (s.State != 6) PauseInstallWorker();
    const int result = s.Result;
    s.State = 1;
    return result;
}

bool ServeWorkerMessage() {
    TInstallThreadStatus& s = InstallStatus();
    if (s.State != 5) return false;
    s.State = 2;
    s.Result = ShowMessageDlg(s.Message, s.DlgType, s.Buttons);
    s.State = 6;
    return true;
}
