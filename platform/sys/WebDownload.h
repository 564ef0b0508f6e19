#pragma once
// Downloads of web files (pictures named by pasted pages) over HTTP and
// HTTPS, bounded in size and time. Tests put a fetcher of their own in
// place of the network.

#include <atomic>
#include <functional>

#include "platform/rtl/SysTypes.h"

struct TWebDownloadLimits {
    size_t MaxBytes = 32u << 20;
    long TimeoutMs = 20000;
};

// The download library (libcurl) is loaded at the first download; when it
// is missing every download fails and the reason is written once to the
// error output.

// What a server told of the resource it gave, for asking on a later
// download whether it changed (entity tag, date of the last change).
struct TWebValidators {
    AnsiString ETag;
    AnsiString LastModified;
    bool Empty() const { return ETag.empty() && LastModified.empty(); }
};

enum class TWebFetchResult : Byte {
    Failed,       // bytes empty
    Fetched,      // bytes hold the resource
    NotModified,  // the server says the resource is as the validators describe it (bytes empty)
};

// The bytes of the address; Failed (bytes empty) on any failure: another
// scheme, no answer in time, an HTTP error, more than MaxBytes, no
// download library. With validators given, the request asks for the
// resource only if it changed since they were given (NotModified when it
// did not), and they become those of the answer (empty when the server
// gives none). The connection goes through the system's proxy settings;
// when the proxy gives none, the address is tried once directly.
TWebFetchResult DownloadWebFile(const AnsiString& url, const TWebDownloadLimits& limits, AnsiString& bytes,
                                TWebValidators* validators = nullptr);

using TWebFetcher = std::function<bool(const AnsiString& url, const TWebDownloadLimits& limits, AnsiString& bytes)>;
// Replaces the network for DownloadWebFile (an empty function restores it);
// returns the one it replaced.
TWebFetcher SetWebFetcher(TWebFetcher fetcher);

// How a transfer into a file ended.
enum class TFileDownloadResult : Byte {
    Done,         // the whole resource is in the file
    NoAnswer,     // no connection, or no answer within the time-out
    Dropped,      // the answer broke off (or stalled) after some bytes
    ServerError,  // an HTTP error status, another scheme, a refused range
    WriteError,   // the local file could not be written
    Stopped,      // the caller's stop flag was raised
    NoLibrary,    // the download library is not installed
};

struct TFileDownloadProgress {
    Int64 Done = 0;    // bytes in the file
    Int64 Total = -1;  // the resource's length, -1 when the server does not say
};

// Fetches the address into the file, continuing after its first resumeFrom
// bytes (asked of the server as a byte range; a server that answers with
// the whole resource has the file started again). Redirects are followed to
// HTTP(S) only. A connection that gives no byte for TimeoutMs counts as no
// answer (or as dropped once bytes came). progress, when given, hears of
// every chunk written (on the calling thread). A stop flag, when given, is
// looked at about once a second and after every chunk; once raised the
// transfer ends as Stopped. The file is left as it is on failure; the
// caller decides whether to resume or to delete it.
// The connection goes through the system's proxy settings (the proxy
// variables of the environment), or with direct past any proxy. While a
// pause flag, when given, is raised, no byte is written (the transfer
// holds them, and a pause counts as no stall).
TFileDownloadResult DownloadWebFileTo(const AnsiString& url, const AnsiString& file, Int64 resumeFrom,
                                      long timeoutMs,
                                      const std::function<void(const TFileDownloadProgress&)>& progress,
                                      const std::atomic<bool>* stop = nullptr, bool direct = false,
                                      const std::atomic<bool>* pause = nullptr);

// Whether the system's proxy settings name a proxy for the address's
// scheme (then a direct connection is another way to try).
bool ProxyConfiguredFor(const AnsiString& url);
