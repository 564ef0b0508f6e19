#pragma once
// A web file fetched into a local file with the user's retries: a
// connection that cannot be made (or gives no answer within the time-out)
// asks whether to retry; a connection that breaks off asks too, and Retry
// resumes where the file had got to. The bytes go into a partial file
// beside the target, which replaces the target only when the whole
// resource is in; a download that fails leaves nothing there.

#include <atomic>
#include <functional>

#include "platform/rtl/SysTypes.h"
#include "platform/sys/WebDownload.h"

// Option bits of a download.
constexpr Byte dlQuiet = 0x1;      // no message boxes at all
constexpr Byte dlNotUpdate = 0x8;  // no "canceled updating" note after a failure

// True when the whole resource is at target. progress hears of every chunk
// written; a raised stop flag ends the download at once with nothing at
// target and no question (both for a download on a thread of its own,
// which must be quiet: the questions are message boxes).
// ask, when given, puts the Retry questions (the text as shown) in place of
// the message box and answers whether to retry: a download on a thread of
// its own has them shown by the thread of the windows.
// While a pause flag, when given, is raised, the transfer writes nothing
// (the window asks whether to abort meanwhile).
using TRetryQuestion = std::function<bool(const AnsiString& text)>;
bool DownloadFileWithRetries(const AnsiString& url, const AnsiString& target, Byte options, long timeoutMs = 30000,
                             const std::function<void(const TFileDownloadProgress&)>& progress = {},
                             const std::atomic<bool>* stop = nullptr, const TRetryQuestion& ask = {},
                             const std::atomic<bool>* pause = nullptr);

// The host part of the address, for the messages.
AnsiString HostOfUrl(const AnsiString& url);
