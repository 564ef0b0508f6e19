/*
 * Finds resources by a linear search through a table linked into the program and hands out
 * pointers to the bytes without copying them.
 */
#include "platform/res/Resources.h"

namespace qrv::res {
// The table generated from the resources folder at build time.
struct EmbeddedResource {
    const char* type;
    const char* name;
    // The bytes run from begin up to but not including end, so the size is their difference.
    const unsigned char* begin;
    const unsigned char* end;
};
extern const EmbeddedResource kEmbeddedResources[];
extern const std::size_t kEmbeddedResourceCount;
}  // namespace qrv::res

namespace {

// Resource names and types are ASCII; letters compare without case.
bool SameAsciiText(const char* a, const AnsiString& b) {
    // Walks a to its zero; b must end at the same place, so LOGO matches logo but not LOGO2.
    std::size_t i = 0;
    for (; a[i] != '\0'; ++i) {
        if (i >= b.size()) return false;
        const auto upper = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; };
        if (upper(static_cast<unsigned char>(a[i])) != upper(static_cast<unsigned char>(b[i]))) return false;
    }
    return i == b.size();
}

}  // namespace

bool FindProgramResource(const AnsiString& name, const AnsiString& type, TResourceData& data) {
    for (std::size_t i = 0; i < qrv::res::kEmbeddedResourceCount; ++i) {
        const auto& entry = qrv::res::kEmbeddedResources[i];
        if (SameAsciiText(entry.type, type) && SameAsciiText(entry.name, name)) {
            data.Data = entry.begin;
            data.Size = static_cast<std::size_t>(entry.end - entry.begin);
            return true;
        }
    }
    // Clears what the caller passed in, so that no earlier result is left in it.
    data = TResourceData();
    return false;
}

TResourceData LoadProgramResource(const AnsiString& name, const AnsiString& type) {
    TResourceData data;
    if (!FindProgramResource(name, type, data)) throw EResNotFound(name);
    return data;
}
