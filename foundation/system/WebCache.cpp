#include "foundation/system/WebCache.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "foundation/system/AppDataFolders.h"
#include "foundation/system/FilesAndSystem.h"

namespace {

namespace fs = std::filesystem;

// The cache file of an address: a 64-bit FNV-1a hash of it as the name;
// the file holds the address, the entity tag and the date of the last
// change the server gave (each on a line of its own, empty when it gave
// none), then the bytes, so that two addresses of one hash never give
// each other's bytes.
AnsiString CacheFileOf(const AnsiString& url) {
    unsigned long long hash = 14695981039346656037ull;
    for (const char c : url) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.entry", hash);
    AnsiString folder = GetAppFolder(3) + "Web Cache";
    CreateFolderPath(folder);
    return folder + "/" + name;
}

// Drops the oldest files until the folder holds at most the limit.
void TrimCache(const fs::path& folder) {
    struct TEntry {
        fs::path Path;
        fs::file_time_type Time;
        std::uintmax_t Size;
    };
    std::vector<TEntry> entries;
    std::uintmax_t total = 0;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (!entry.is_regular_file(error)) continue;
        const std::uintmax_t size = entry.file_size(error);
        entries.push_back({entry.path(), entry.last_write_time(error), size});
        total += size;
    }
    std::sort(entries.begin(), entries.end(), [](const TEntry& a, const TEntry& b) { return a.Time < b.Time; });
    for (const TEntry& entry : entries) {
        if (total <= static_cast<std::uintmax_t>(WebCacheLimit)) break;
        if (fs::remove(entry.Path, error)) total -= entry.Size;
    }
}

// A line break inside a validator would end its line early: such a one
// is not kept (the file is then asked for whole next time).
AnsiString ValidatorLine(const AnsiString& text) {
    return text.find_first_of("\r\n") == AnsiString::npos ? text : AnsiString();
}

void Store(const AnsiString& url, const TWebValidators& validators, const AnsiString& bytes) {
    if (static_cast<Int64>(bytes.size()) > WebCacheLimit) return;
    const AnsiString file = CacheFileOf(url);
    const AnsiString head = url + "\n" + ValidatorLine(validators.ETag) + "\n" + ValidatorLine(validators.LastModified) + "\n";
    if (SaveStringToFile(file, head + bytes)) TrimCache(fs::path(file).parent_path());
}

struct TCacheEntry {
    TWebValidators Validators;
    AnsiString Bytes;
};

bool Cached(const AnsiString& url, size_t maxBytes, TCacheEntry& entry) {
    std::ifstream in(CacheFileOf(url), std::ios::binary);
    if (!in) return false;
    AnsiString stored;
    if (!std::getline(in, stored) || stored != url) return false;
    TWebValidators validators;
    if (!std::getline(in, validators.ETag) || !std::getline(in, validators.LastModified)) return false;
    AnsiString content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (content.size() > maxBytes) return false;
    entry.Validators = std::move(validators);
    entry.Bytes = std::move(content);
    return true;
}

}  // namespace

bool DownloadWebFileOrCached(const AnsiString& url, const TWebDownloadLimits& limits, AnsiString& bytes) {
    TCacheEntry entry;
    const bool cached = Cached(url, limits.MaxBytes, entry);
    // Asked only if it changed when the cache holds it.
    TWebValidators validators = cached ? entry.Validators : TWebValidators();
    if (DownloadWebFile(url, limits, bytes, &validators) == TWebFetchResult::Fetched) {
        Store(url, validators, bytes);
        return true;
    }
    // Unchanged, or the web gave nothing: the cached bytes.
    if (!cached) return false;
    bytes = std::move(entry.Bytes);
    return true;
}
