#pragma once
// Web files kept on the user's disk: what a web download brings is stored
// in the "Web Cache" folder of the user's application data, so that a
// download that cannot reach the web (offline, or the server gone) still
// gives the bytes it gave before. The cache keeps the latest files up to
// WebCacheLimit bytes.

#include "platform/rtl/SysTypes.h"
#include "platform/sys/WebDownload.h"

constexpr Int64 WebCacheLimit = 64ll << 20;

// The bytes of the address from the web, stored in the cache on success;
// when the web gives none, the cached bytes of the address (at most
// limits.MaxBytes). False, bytes empty, when neither has them.
bool DownloadWebFileOrCached(const AnsiString& url, const TWebDownloadLimits& limits, AnsiString& bytes);
