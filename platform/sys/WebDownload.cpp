// HTTP(S) downloads through libcurl: redirects followed (to HTTP(S) only),
// the whole transfer limited in time and the body in size.

#include "platform/sys/WebDownload.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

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

}  // namespace

TWebFetcher SetWebFetcher(TWebFetcher fetcher) {
    TWebFetcher old = std::move(Fetcher());
    Fetcher() = std::move(fetcher);
    return old;
}

bool DownloadWebFile(const AnsiString& url, const TWebDownloadLimits& limits, AnsiString& bytes) {
    bytes.clear();
    if (!IsWebAddress(url)) return false;
    if (Fetcher()) {
        const bool ok = Fetcher()(url, limits, bytes);
        if (!ok || bytes.size() > limits.MaxBytes) bytes.clear();
        return ok && !bytes.empty();
    }
    CURL* curl = curl_easy_init();
    if (curl == nullptr) return false;
    TSink sink{&bytes, limits.MaxBytes};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limits.TimeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.TimeoutMs);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.MaxBytes));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    const CURLcode result = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (result != CURLE_OK) bytes.clear();
    return result == CURLE_OK && !bytes.empty();
}

namespace {

struct TFileSink {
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
        curl_easy_pause(sink->Curl, CURLPAUSE_CONT);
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
        curl_easy_getinfo(sink->Curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0)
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
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        std::fclose(out);
        return TFileDownloadResult::NoAnswer;
    }
    TFileSink sink;
    sink.Curl = curl;
    sink.Start = resumeFrom;
    sink.File = out;
    sink.Progress.Done = resumeFrom;
    sink.Report = &progress;
    sink.Stop = stop;
    sink.Pause = pause;
    const long seconds = std::max(1L, (timeoutMs + 999) / 1000);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    if (direct) curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    // A stalled answer: less than one byte a second for the time-out.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, seconds);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    if (resumeFrom > 0) curl_easy_setopt(curl, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(resumeFrom));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteToFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    if (stop != nullptr || pause != nullptr) {
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, CheckStop);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &sink);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    }
    CURLcode result = curl_easy_perform(curl);
    if (result == CURLE_RANGE_ERROR) {
        // The server does not give parts: the whole resource again.
        std::fclose(out);
        curl_easy_cleanup(curl);
        return DownloadWebFileTo(url, file, 0, timeoutMs, progress, stop, direct, pause);
    }
    curl_easy_cleanup(curl);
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

