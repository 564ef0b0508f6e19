// HTTP(S) downloads through libcurl: redirects followed (to HTTP(S) only),
// the whole transfer limited in time and the body in size.

#include "platform/sys/WebDownload.h"

#include <curl/curl.h>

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
