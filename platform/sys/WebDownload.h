#pragma once
// Downloads of web files (pictures named by pasted pages) over HTTP and
// HTTPS, bounded in size and time. Tests put a fetcher of their own in
// place of the network.

#include <functional>

#include "platform/rtl/SysTypes.h"

struct TWebDownloadLimits {
    size_t MaxBytes = 32u << 20;
    long TimeoutMs = 20000;
};

// The bytes of the address; false (bytes empty) on any failure: another
// scheme, no answer in time, an HTTP error, more than MaxBytes.
bool DownloadWebFile(const AnsiString& url, const TWebDownloadLimits& limits, AnsiString& bytes);

using TWebFetcher = std::function<bool(const AnsiString& url, const TWebDownloadLimits& limits, AnsiString& bytes)>;
// Replaces the network for DownloadWebFile (an empty function restores it);
// returns the one it replaced.
TWebFetcher SetWebFetcher(TWebFetcher fetcher);
