#pragma once
// Test support: the entries of a zip archive stored without compression
// (as the pictures of the corpus documents are), read by their local
// headers.

#include <map>
#include <string>
#include <vector>

#include "platform/rtl/SysTypes.h"

namespace qrv::test {

inline std::map<std::string, std::vector<Byte>> StoredZipEntries(const std::vector<Byte>& zip) {
    std::map<std::string, std::vector<Byte>> out;
    auto u16 = [&](std::size_t p) { return std::size_t(zip[p] | (zip[p + 1] << 8)); };
    auto u32 = [&](std::size_t p) { return std::size_t(u16(p) | (u16(p + 2) << 16)); };
    std::size_t p = 0;
    while (p + 30 <= zip.size() && u32(p) == 0x04034B50) {
        const std::size_t method = u16(p + 8), size = u32(p + 18), nameLength = u16(p + 26), extra = u16(p + 28);
        const std::size_t data = p + 30 + nameLength + extra;
        if ((u16(p + 6) & 8) != 0 || data + size > zip.size()) break;  // sizes after the data: stop
        if (method == 0)
            out[std::string(zip.begin() + long(p) + 30, zip.begin() + long(p + 30 + nameLength))] =
                std::vector<Byte>(zip.begin() + long(data), zip.begin() + long(data + size));
        p = data + size;
    }
    return out;
}

}  // namespace qrv::test
