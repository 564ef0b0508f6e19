// Web files kept for a later download that cannot reach the web: the
// bytes a download brought come back when the web fails, only for their
// own address and within the download's size limit; nothing comes back
// for an address never fetched.

#include <gtest/gtest.h>

#include "foundation/system/WebCache.h"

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

}  // namespace
