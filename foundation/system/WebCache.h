#pragma once
// Web files kept on the user's disk: what a web download brings is stored
// in the "Web Cache" folder of the user's application data, with what the
// server told of its version, so that a download that cannot reach the web
// (offline, or the server gone) still gives the bytes it gave before. A
// later download asks the server whether the file changed since; an
// unchanged one is not sent again and comes from the cache. The cache
// keeps the latest files up to WebCacheLimit bytes.

#include "platform/rtl/SysTypes.h"
#include "platform/sys/WebDownload.h"

constexpr Int64 WebCacheLimit = 64ll << 20;

// The bytes of the address from the web, stored in the cache on success
// (the cached bytes when the server says they are still the file's); when
// the web gives none, the cached bytes of the address (at most
// limits.MaxBytes). False, bytes empty, when neither has them.
bool DownloadWebFileOrCached(const AnsiString& url, const TWebDownloadLimits& limits, AnsiString& bytes);
