#pragma once
// The worker of the portable installation: copies a prepared list of files
// in order while the dialog shows the progress, talking to it through the
// install status record (its Position counts the entries done). A
// destination ending in the delimiter is a folder to create; a missing
// source is skipped; a copy that fails asks Abort, Retry or Ignore through
// the main thread.

#include <atomic>
#include <thread>
#include <vector>

#include "platform/rtl/SysTypes.h"

class TInstallToThread {
public:
    // Starts at once; the state must already be 1. The lists are parallel
    // and must outlive the thread.
    TInstallToThread(const std::vector<AnsiString>& sources, const std::vector<AnsiString>& targets);
    // Stops the worker if it still runs (a question it waits on is answered
    // with Abort) and waits for it to end.
    ~TInstallToThread();
    TInstallToThread(const TInstallToThread&) = delete;
    TInstallToThread& operator=(const TInstallToThread&) = delete;

private:
    void Execute();
    // Copies one file, asking again after a failure; false on Abort.
    bool CopyEntry(const AnsiString& source, const AnsiString& target);

    const std::vector<AnsiString>& sources_;
    const std::vector<AnsiString>& targets_;
    std::atomic<bool> finished_{false};
    std::thread thread_;
};
