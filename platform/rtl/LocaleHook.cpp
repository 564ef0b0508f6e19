/*
 * Holds the process-wide text comparison and hands it out either as a direct call or as a function
 * object for many comparisons. Both go through two shared pointers that are replaced together; a
 * byte comparison stands in when none is installed.
 */
#include "platform/rtl/LocaleHook.h"

#include <cctype>

namespace {

int ByteCompare(const AnsiString& a, const AnsiString& b, bool caseSensitive) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        int ca = static_cast<unsigned char>(a[i]);
        int cb = static_cast<unsigned char>(b[i]);
        // Only ASCII letters are folded. Bytes from 0x80 up belong to multi-byte characters and
        // compare by their raw unsigned value.
        if (!caseSensitive && ca < 0x80 && cb < 0x80) {
            ca = std::tolower(ca);
            cb = std::tolower(cb);
        }
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // With equal common parts the shorter text sorts first: "ab" comes before "abc".
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

TLocaleCompareFunc g_compare = &ByteCompare;
TLocaleOrderFunc g_order = nullptr;

}  // namespace

void SetLocaleCompare(TLocaleCompareFunc func, TLocaleOrderFunc order) {
    // g_compare is never null, so callers need no check.
    g_compare = func != nullptr ? func : &ByteCompare;
    g_order = order;
}

int LocaleCompare(const AnsiString& a, const AnsiString& b, bool caseSensitive) {
    return g_compare(a, b, caseSensitive);
}

TLocaleOrder LocaleOrder(bool caseSensitive) {
    if (g_order != nullptr) return g_order(caseSensitive);
    // The pointer is copied into the closure, so a sort under way keeps one consistent order even
    // if another comparison is installed meanwhile.
    const TLocaleCompareFunc compare = g_compare;
    return [compare, caseSensitive](const AnsiString& a, const AnsiString& b) { return compare(a, b, caseSensitive); };
}
