#pragma once
// The install worker: one thread that writes the queued files of the six
// components in order, and the status record through which it and the
// main thread talk. No locks: one side writes the state, the other polls
// it.
//
// States: 0 idle (or its end handled), 1 running, 2 paused (the main
// thread shows a dialog; the worker waits between files), 3 finished or
// stop requested, 4 failed (Abort after a write error), 5 the worker asks
// for a message box (Message, DlgType, Buttons filled), 6 the answer is in
// Result.

#include <atomic>
#include <thread>

#include "platform/rtl/SysTypes.h"

class TAttachedFiles;

struct TInstallThreadStatus {
    std::atomic<Byte> State{0};
    std::atomic<Byte> Component{255};  // whose queue is being written; 255 none
    std::atomic<Int64> Position{0};    // bytes of the files written so far
    AnsiString Message;
    Byte DlgType = 0;
    Word Buttons = 0;
    int Result = 0;
};

TInstallThreadStatus& InstallStatus();
// Resets the record to its initial values.
void ResetInstallStatus();

// Shows a message box from either thread: on the main thread at once; on
// the worker it hands the request to the main thread (state 5) and waits
// for the answer (state 6), then runs on (state 1).
int ShowMessageFromThread(const AnsiString& text, Byte kind, Word buttons);

// The main thread's side, called by its timer: shows a requested message
// box and hands the answer back. True when it did.
bool ServeWorkerMessage();

class TInstallThread {
public:
    // Starts at once; the state must already be 1. The payload must
    // outlive the thread.
    explicit TInstallThread(TAttachedFiles& files);
    // Stops the worker if it still runs (a question it waits on is answered
    // with Abort) and waits for it to end.
    ~TInstallThread();
    TInstallThread(const TInstallThread&) = delete;
    TInstallThread& operator=(const TInstallThread&) = delete;

private:
    void Execute();
    // Waits while paused; false when a stop was asked for.
    bool WaitWhilePaused();

    TAttachedFiles& files_;
    std::atomic<bool> finished_{false};
    std::thread thread_;
};
