#pragma once
// The status record through which an install worker and the main thread
// talk, shared by the setup program's worker and the word processor's
// portable copy. No locks: one side writes the state, the other polls it.
//
// States: 0 idle (or its end handled), 1 running, 2 paused (the main
// thread shows a dialog; the worker waits between files), 3 finished or
// stop requested, 4 failed (Abort after a write error), 5 the worker asks
// for a message box (Message, DlgType, Buttons filled), 6 the answer is in
// Result.

#include <atomic>

#include "platform/rtl/SysTypes.h"

struct TInstallThreadStatus {
    std::atomic<Byte> State{0};
    std::atomic<Byte> Component{255};  // whose queue is being written; 255 none
    std::atomic<Int64> Position{0};    // bytes or files written so far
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

// A worker's short wait between two looks at the state.
void PauseInstallWorker();
