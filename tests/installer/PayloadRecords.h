#pragma once
// Test support: payload records as the build's packer writes them, for
// payloads made in memory.

#include <string>
#include <vector>

#include "installer/PayloadFormat.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysTypes.h"

namespace qrv::test {

// 2020-05-17 10:20:30, an even second.
inline const TDateTime StoredDate = EncodeDate(2020, 5, 17) + EncodeTime(10, 20, 30, 0);

inline std::string Record(const std::string& name, const std::string& bytes, TDateTime date = StoredDate) {
    std::string r(1, char(name.size()));
    r += name;
    r.append(reinterpret_cast<const char*>(&date), 8);
    unsigned char size[4];
    qrv::payload::PutUint32(size, std::uint32_t(bytes.size()));
    r.append(reinterpret_cast<const char*>(size), 4);
    return r + bytes;
}

inline std::vector<Byte> Bytes(const std::string& s) { return std::vector<Byte>(s.begin(), s.end()); }

}  // namespace qrv::test
