/*
 * Runs the queues on a worker thread and reports through the shared status record. Execute
 * publishes the component and position, and between files obeys State: 2 holds it, 3 stops it. It
 * leaves 4 when a file fails and 3 when all are written.
 */
#include "installer/InstallThread.h"

#include "installer/AttachFiles.h"
#include "installer/InstallLog.h"

// finished_ is declared before thread_ and so is initialised before the thread can run. Swapping
// the two members would let the worker set it too early.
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
        PauseInstallWorker();
    }
    thread_.join();
}

bool TInstallThread::WaitWhilePaused() {
    TInstallThreadStatus& s = InstallStatus();
    while (s.State == 2) PauseInstallWorker();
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
