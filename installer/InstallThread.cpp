#include "installer/InstallThread.h"

#include <chrono>

#include "foundation/forms/MessageDlg.h"
#include "installer/AttachFiles.h"
#include "installer/InstallLog.h"

namespace {

std::thread::id& MainThreadId() {
    static std::thread::id id = std::this_thread::get_id();
    return id;
}

void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }

}  // namespace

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
    s.State = 5;
    while (s.State != 6) Pause();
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

TInstallThread::TInstallThread(TAttachedFiles& files)
    : files_(files), thread_([this] {
          Execute();
          finished_ = true;
      }) {}

TInstallThread::~TInstallThread() {
    TInstallThreadStatus& s = InstallStatus();
    while (!finished_) {
        const Byte state = s.State;
        if (state == 5) {
            s.Result = 3;  // Abort
            s.State = 6;
        } else if (state == 1 || state == 2) {
            s.State = 3;
        }
        Pause();
    }
    thread_.join();
}

bool TInstallThread::WaitWhilePaused() {
    TInstallThreadStatus& s = InstallStatus();
    while (s.State == 2) Pause();
    return s.State != 3;
}

void TInstallThread::Execute() {
    TInstallThreadStatus& s = InstallStatus();
    Int64 position = 0;
    for (int c = 0; c < ComponentCount; ++c) {
        s.Component = Byte(c);
        for (const TFileToInstall& f : files_.Queue(c)) {
            {
                TInstallLogPause pause(!f.Logged);
                if (!files_.ExtractFile(f.AttachedFile, f.AttachedFile->Name, f.DestPath)) {
                    s.State = 4;
                    return;
                }
            }
            position += f.AttachedFile->Size;
            s.Position = position;
            if (!WaitWhilePaused()) return;
        }
        if (!WaitWhilePaused()) return;
    }
    s.State = 3;
}
