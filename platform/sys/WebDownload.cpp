// HTTP(S) downloads through libcurl: redirects followed (to HTTP(S) only),
// the whole transfer limited in time and the body in size.

#include "platform/sys/WebDownload.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/sys/DynamicLibrary.h"

namespace {

// libcurl's library file, loaded at the first download: a run that never
// downloads (the converter, most runs of the program) does not load it
// and the dozens of libraries it brings at start.
constexpr const char* CurlLibraryName = "libcurl.so.4";

// The functions of libcurl the downloads call; null when the library or
// one of them is missing.
struct TCurlCalls {
    std::unique_ptr<TDynamicLibrary> Library;
    decltype(&curl_easy_init) EasyInit = nullptr;
    decltype(&curl_easy_setopt) SetOpt = nullptr;
    decltype(&curl_easy_perform) Perform = nullptr;
    decltype(&curl_easy_getinfo) GetInfo = nullptr;
    decltype(&curl_easy_cleanup) Cleanup = nullptr;
    decltype(&curl_easy_pause) Pause = nullptr;
    decltype(&curl_slist_append) ListAppend = nullptr;
    decltype(&curl_slist_free_all) ListFree = nullptr;
};

TCurlCalls LoadCurl() {
    TCurlCalls calls;
    calls.Library = TDynamicLibrary::Load(CurlLibraryName);
    AnsiString why = calls.Library ? AnsiString() : TDynamicLibrary::LoadError();
    if (calls.Library) {
        calls.EasyInit = calls.Library->Function<decltype(calls.EasyInit)>("curl_easy_init");
        calls.SetOpt = calls.Library->Function<decltype(calls.SetOpt)>("curl_easy_setopt");
        calls.Perform = calls.Library->Function<decltype(calls.Perform)>("curl_easy_perform");
        calls.GetInfo = calls.Library->Function<decltype(calls.GetInfo)>("curl_easy_getinfo");
        calls.Cleanup = calls.Library->Function<decltype(calls.Cleanup)>("curl_easy_cleanup");
        calls.Pause = calls.Library->Function<decltype(calls.Pause)>("curl_easy_pause");
        calls.ListAppend = calls.Library->Function<decltype(calls.ListAppend)>("curl_slist_append");
        calls.ListFree = calls.Library->Function<decltype(calls.ListFree)>("curl_slist_free_all");
        if (!calls.EasyInit || !calls.SetOpt || !calls.Perform || !calls.GetInfo || !calls.Cleanup || !calls.Pause ||
            !calls.ListAppend || !calls.ListFree) {
            why = "it lacks the transfer functions";
            calls = TCurlCalls();
        }
    }
    if (!calls.Library)
        std::fprintf(stderr, "Downloads are off: the download library %s could not be loaded (%s).\n", CurlLibraryName,
                     why.c_str());
    return calls;
}

// Loaded once, by the first download; the reason it is missing is told
// once on the error output.
const TCurlCalls* Curl() {
    static const TCurlCalls calls = LoadCurl();
    return calls.Library ? &calls : nullptr;
}

TWebFetcher& Fetcher() {
    static TWebFetcher fetcher;
    return fetcher;
}

struct TSink {
    AnsiString* Bytes;
    size_t Limit;
};

size_t Write(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<TSink*>(user);
    const size_t n = size * count;
    if (sink->Bytes->size() + n > sink->Limit) return 0;  // aborts the transfer
    sink->Bytes->append(data, n);
    return n;
}

// The validators of the last answer (a redirect's answer is forgotten at
// the next status line).
size_t ReadHeader(char* data, size_t size, size_t count, void* user) {
    auto* validators = static_cast<TWebValidators*>(user);
    const size_t n = size * count;
    AnsiString line(data, n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    const auto named = [&](const char* name) {
        const size_t length = std::char_traits<char>::length(name);
        if (line.size() <= length || line[length] != ':') return false;
        for (size_t i = 0; i < length; ++i)
            if (std::tolower(static_cast<unsigned char>(line[i])) != name[i]) return false;
        return true;
    };
    const auto value = [&](const char* name) {
        const size_t start = line.find_first_not_of(" \t", std::char_traits<char>::length(name) + 1);
        return start == AnsiString::npos ? AnsiString() : line.substr(start);
    };
    if (line.compare(0, 5, "HTTP/") == 0) *validators = TWebValidators();
    else if (named("etag")) validators->ETag = value("etag");
    else if (named("last-modified")) validators->LastModified = value("last-modified");
    return n;
}

bool IsWebAddress(const AnsiString& url) {
    auto starts = [&](const char* prefix) {
        const size_t n = std::char_traits<char>::length(prefix);
        if (url.size() < n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

// The address of a request, which may be redirected to HTTP(S) addresses
// only and at most five times; direct: past any proxy the environment sets.
void SetAddress(const TCurlCalls& calls, CURL* curl, const AnsiString& url, bool direct) {
    calls.SetOpt(curl, CURLOPT_URL, url.c_str());
    calls.SetOpt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    calls.SetOpt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    calls.SetOpt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    calls.SetOpt(curl, CURLOPT_MAXREDIRS, 5L);
    if (direct) calls.SetOpt(curl, CURLOPT_NOPROXY, "*");
}

}  // namespace

TWebFetcher SetWebFetcher(TWebFetcher fetcher) {
    TWebFetcher old = std::move(Fetcher());
    Fetcher() = std::move(fetcher);
    return old;
}

TWebFetchResult DownloadWebFile(const AnsiString& url, const TWebDownloadLimits& limits, AnsiString& bytes,
                                TWebValidators* validators) {
    bytes.clear();
    if (!IsWebAddress(url)) return TWebFetchResult::Failed;
    if (Fetcher()) {
        if (validators != nullptr) *validators = TWebValidators();
        const bool ok = Fetcher()(url, limits, bytes);
        if (!ok || bytes.size() > limits.MaxBytes) bytes.clear();
        return ok && !bytes.empty() ? TWebFetchResult::Fetched : TWebFetchResult::Failed;
    }
    const TCurlCalls* calls = Curl();
    if (calls == nullptr) return TWebFetchResult::Failed;
    // The conditions of the request: the resource only if it changed.
    curl_slist* conditions = nullptr;
    const bool conditional = validators != nullptr && !validators->Empty();
    if (conditional) {
        if (!validators->ETag.empty())
            conditions = calls->ListAppend(conditions, ("If-None-Match: " + validators->ETag).c_str());
        if (!validators->LastModified.empty())
            conditions = calls->ListAppend(conditions, ("If-Modified-Since: " + validators->LastModified).c_str());
    }
    TWebValidators answered;
    long status = 0;
    const auto fetch = [&](bool direct) {
        CURL* curl = calls->EasyInit();
        if (curl == nullptr) return CURLE_FAILED_INIT;
        if (conditions != nullptr) calls->SetOpt(curl, CURLOPT_HTTPHEADER, conditions);
        if (validators != nullptr) {
            calls->SetOpt(curl, CURLOPT_HEADERFUNCTION, ReadHeader);
            calls->SetOpt(curl, CURLOPT_HEADERDATA, &answered);
        }
        bytes.clear();
        TSink sink{&bytes, limits.MaxBytes};
        SetAddress(*calls, curl, url, direct);
        calls->SetOpt(curl, CURLOPT_TIMEOUT_MS, limits.TimeoutMs);
        calls->SetOpt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.TimeoutMs);
        calls->SetOpt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.MaxBytes));
        calls->SetOpt(curl, CURLOPT_NOSIGNAL, 1L);
        calls->SetOpt(curl, CURLOPT_FAILONERROR, 1L);
        calls->SetOpt(curl, CURLOPT_WRITEFUNCTION, Write);
        calls->SetOpt(curl, CURLOPT_WRITEDATA, &sink);
        const CURLcode result = calls->Perform(curl);
        if (result == CURLE_OK) calls->GetInfo(curl, CURLINFO_RESPONSE_CODE, &status);
        calls->Cleanup(curl);
        return result;
    };
    // The system's proxy settings first; a proxy that gives no connection
    // has the address tried once directly.
    CURLcode result = fetch(false);
    if ((result == CURLE_COULDNT_CONNECT || result == CURLE_COULDNT_RESOLVE_PROXY) && ProxyConfiguredFor(url))
        result = fetch(true);
    if (conditions != nullptr) calls->ListFree(conditions);
    if (result != CURLE_OK) {
        bytes.clear();
        return TWebFetchResult::Failed;
    }
    if (conditional && status == 304) {
        // Unchanged: the validators stay those the caller holds the bytes of.
        bytes.clear();
        return TWebFetchResult::NotModified;
    }
    if (bytes.empty()) return TWebFetchResult::Failed;
    if (validators != nullptr) *validators = std::move(answered);
    return TWebFetchResult::Fetched;
}

namespace {

struct TFileSink {
    const TCurlCalls* Calls = nullptr;
    CURL* Curl = nullptr;
    Int64 Start = 0;  // the bytes the file held before this transfer
    std::FILE* File = nullptr;
    TFileDownloadProgress Progress;
    const std::function<void(const TFileDownloadProgress&)>* Report = nullptr;
    const std::atomic<bool>* Stop = nullptr;
    // The caller's pause flag, and whether the transfer stands paused.
    const std::atomic<bool>* Pause = nullptr;
    bool Paused = false;
    bool WriteFailed = false;
};

bool StopRaised(const TFileSink& sink) { return sink.Stop != nullptr && sink.Stop->load(); }

bool PauseRaised(const TFileSink& sink) { return sink.Pause != nullptr && sink.Pause->load(); }

// Asked by the transfer about once a second, also while no byte comes or
// it stands paused: a raised stop flag ends it, a lowered pause flag lets
// it go on.
int CheckStop(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* sink = static_cast<TFileSink*>(user);
    if (StopRaised(*sink)) return 1;
    if (sink->Paused && !PauseRaised(*sink)) {
        sink->Paused = false;
        sink->Calls->Pause(sink->Curl, CURLPAUSE_CONT);
    }
    return 0;
}

size_t WriteToFile(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<TFileSink*>(user);
    // While paused the bytes wait in the transfer (which then counts no
    // stall) and come again once it goes on.
    if (PauseRaised(*sink)) {
        sink->Paused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    const size_t n = size * count;
    if (std::fwrite(data, 1, n, sink->File) != n || std::fflush(sink->File) != 0) {
        sink->WriteFailed = true;
        return 0;
    }
    sink->Progress.Done += static_cast<Int64>(n);
    curl_off_t length = -1;
    if (sink->Progress.Total < 0 &&
        sink->Calls->GetInfo(sink->Curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0)
        sink->Progress.Total = sink->Start + static_cast<Int64>(length);
    if (sink->Report != nullptr && *sink->Report) (*sink->Report)(sink->Progress);
    return StopRaised(*sink) ? 0 : n;
}

}  // namespace

TFileDownloadResult DownloadWebFileTo(const AnsiString& url, const AnsiString& file, Int64 resumeFrom,
                                      long timeoutMs,
                                      const std::function<void(const TFileDownloadProgress&)>& progress,
                                      const std::atomic<bool>* stop, bool direct, const std::atomic<bool>* pause) {
    if (!IsWebAddress(url) || resumeFrom < 0) return TFileDownloadResult::ServerError;
    std::FILE* out = std::fopen(file.c_str(), resumeFrom > 0 ? "r+b" : "wb");
    if (out == nullptr || std::fseek(out, static_cast<long>(resumeFrom), SEEK_SET) != 0) {
        if (out != nullptr) std::fclose(out);
        return TFileDownloadResult::WriteError;
    }
    const TCurlCalls* calls = Curl();
    if (calls == nullptr) {
        std::fclose(out);
        return TFileDownloadResult::NoLibrary;
    }
    CURL* curl = calls->EasyInit();
    if (curl == nullptr) {
        std::fclose(out);
        return TFileDownloadResult::NoAnswer;
    }
    TFileSink sink;
    sink.Calls = calls;
    sink.Curl = curl;
    sink.Start = resumeFrom;
    sink.File = out;
    sink.Progress.Done = resumeFrom;
    sink.Report = &progress;
    sink.Stop = stop;
    sink.Pause = pause;
    const long seconds = std::max(1L, (timeoutMs + 999) / 1000);
    SetAddress(*calls, curl, url, direct);
    calls->SetOpt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    // A stalled answer: less than one byte a second for the time-out.
    calls->SetOpt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    calls->SetOpt(curl, CURLOPT_LOW_SPEED_TIME, seconds);
    calls->SetOpt(curl, CURLOPT_NOSIGNAL, 1L);
    calls->SetOpt(curl, CURLOPT_FAILONERROR, 1L);
    if (resumeFrom > 0) calls->SetOpt(curl, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(resumeFrom));
    calls->SetOpt(curl, CURLOPT_WRITEFUNCTION, WriteToFile);
    calls->SetOpt(curl, CURLOPT_WRITEDATA, &sink);
    if (stop != nullptr || pause != nullptr) {
        calls->SetOpt(curl, CURLOPT_XFERINFOFUNCTION, CheckStop);
        calls->SetOpt(curl, CURLOPT_XFERINFODATA, &sink);
        calls->SetOpt(curl, CURLOPT_NOPROGRESS, 0L);
    }
    CURLcode result = calls->Perform(curl);
    if (result == CURLE_RANGE_ERROR) {
        // The server does not give parts: the whole resource again.
        std::fclose(out);
        calls->Cleanup(curl);
        return DownloadWebFileTo(url, file, 0, timeoutMs, progress, stop, direct, pause);
    }
    calls->Cleanup(curl);
    const bool closed = std::fclose(out) == 0;
    if (StopRaised(sink)) return TFileDownloadResult::Stopped;
    if (sink.WriteFailed || !closed) return TFileDownloadResult::WriteError;
    switch (result) {
        case CURLE_OK: return TFileDownloadResult::Done;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT: return TFileDownloadResult::NoAnswer;
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
            return sink.Progress.Done > resumeFrom ? TFileDownloadResult::Dropped : TFileDownloadResult::NoAnswer;
        default: return TFileDownloadResult::ServerError;
    }
}

bool ProxyConfiguredFor(const AnsiString& url) {
    const bool secure = url.compare(0, 8, "https://") == 0;
    // The variables libcurl reads: lower-case "http_proxy" only, either
    // case for the others.
    const char* const names[] = {secure ? "https_proxy" : "http_proxy", secure ? "HTTPS_PROXY" : nullptr,
                                 "all_proxy", "ALL_PROXY"};
    for (const char* name : names) {
        if (name == nullptr) continue;
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

