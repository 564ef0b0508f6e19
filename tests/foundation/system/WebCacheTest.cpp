// Web files kept for a later download that cannot reach the web: the
// bytes a download brought come back when the web fails, only for their
// own address and within the download's size limit; nothing comes back
// for an address never fetched. A later download asks the server whether
// the file changed since (by the entity tag and date it gave) and takes an
// unchanged one from the cache. A proxy that gives no connection is
// passed by.

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "foundation/system/WebCache.h"
#include "platform/sys/WebDownload.h"
#include "tests/shell/downloads/TestHttpServer.h"

namespace {

struct TFakeWeb {
    TFakeWeb()
        : Previous(SetWebFetcher([this](const AnsiString& url, const TWebDownloadLimits&, AnsiString& bytes) {
              if (!Online) return false;
              bytes = "bytes of " + url;
              return true;
          })) {}
    ~TFakeWeb() { SetWebFetcher(Previous); }
    bool Online = true;
    const TWebFetcher Previous;
};

TEST(WebCache, AFailedDownloadGivesWhatTheLastOneOfTheAddressBrought) {
    TFakeWeb web;
    const AnsiString url = "http://example.org/picture.png";
    AnsiString bytes;
    ASSERT_TRUE(DownloadWebFileOrCached(url, TWebDownloadLimits(), bytes));
    EXPECT_EQ(bytes, "bytes of " + url);

    web.Online = false;
    struct TCase {
        const char* Why;
        AnsiString Url;
        size_t MaxBytes;
        bool Found;
    } cases[] = {
        {"the cached bytes", url, 1000, true},
        {"another address", "http://example.org/other.png", 1000, false},
        {"an address that starts the same", url + "x", 1000, false},
        {"more than the download may take", url, 10, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        TWebDownloadLimits limits;
        limits.MaxBytes = c.MaxBytes;
        bytes = "left over";
        EXPECT_EQ(DownloadWebFileOrCached(c.Url, limits, bytes), c.Found);
        EXPECT_EQ(bytes, c.Found ? "bytes of " + url : AnsiString());
    }
}

// A server whose file at /picture.png changes when Version does: it gives
// its entity tag and date with it and answers a request naming the
// current tag with "not modified"; /plain.png comes without either.
TEST(WebCache, ADownloadAsksWhetherTheCachedFileChangedAndTakesAnUnchangedOneFromTheCache) {
    using namespace qrv::test;
    std::atomic<int> version{1};
    TTestHttpServer server([&](int fd, const std::string& head, int) {
        const std::string tag = "\"v" + std::to_string(version.load()) + "\"";
        const std::string body = "version " + std::to_string(version.load());
        if (head.find("GET /plain.png ") == 0) {
            Send(fd, OkAnswer(body));
        } else if (head.find("If-None-Match: " + tag + "\r\n") != std::string::npos) {
            Send(fd, "HTTP/1.1 304 Not Modified\r\nETag: " + tag + "\r\nConnection: close\r\n\r\n");
        } else {
            Send(fd, "HTTP/1.1 200 OK\r\nETag: " + tag + "\r\nLast-Modified: Sat, 0" + std::to_string(version.load()) +
                         " Jan 2000 10:00:00 GMT\r\nContent-Length: " + std::to_string(body.size()) +
                         "\r\nConnection: close\r\n\r\n" + body);
        }
        return true;
    });
    struct TStep {
        const char* Why;
        const char* Path;
        int Version;
        const char* Asked;  // the conditions of the request, "" for none
        const char* Bytes;
    } steps[] = {
        {"never fetched: asked whole", "/picture.png", 1, "", "version 1"},
        {"unchanged: from the cache", "/picture.png", 1, "If-None-Match: \"v1\"\r\nIf-Modified-Since: Sat, 01 Jan 2000",
         "version 1"},
        {"changed: the new file", "/picture.png", 2, "If-None-Match: \"v1\"", "version 2"},
        {"unchanged since the change", "/picture.png", 2, "If-None-Match: \"v2\"", "version 2"},
        {"a file without validators", "/plain.png", 1, "", "version 1"},
        {"is asked whole again", "/plain.png", 2, "", "version 2"},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Why);
        version = step.Version;
        AnsiString bytes;
        ASSERT_TRUE(DownloadWebFileOrCached(server.Url(step.Path), TWebDownloadLimits(), bytes));
        EXPECT_EQ(bytes, step.Bytes);
        const std::string head = server.Heads().back();
        if (*step.Asked != 0) EXPECT_NE(head.find(step.Asked), std::string::npos) << head;
        else EXPECT_EQ(head.find("If-"), std::string::npos) << head;
    }
}

// A picture of a page whose system proxy (the environment's) gives no
// connection comes directly from its server. (The download failed.)
TEST(WebCache, APictureBehindAProxyThatGivesNoConnectionComesDirect) {
    using namespace qrv::test;
    TTestHttpServer server([](int fd, const std::string&, int) {
        Send(fd, OkAnswer("picture bytes"));
        return true;
    });
    TDeadProxyScope proxy;
    AnsiString bytes;
    EXPECT_EQ(DownloadWebFile(server.Url("/direct.png"), TWebDownloadLimits(), bytes), TWebFetchResult::Fetched);
    EXPECT_EQ(bytes, "picture bytes");
}

}  // namespace
