#pragma once
// The install worker: one thread that writes the queued files of the six
// components in order, talking to the main thread through the install
// status record.

#include <atomic>
#include <thread>

#include "foundation/forms/InstallThreadStatus.h"

class TAttachedFiles;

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
