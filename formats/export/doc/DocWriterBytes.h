#pragma once
// Little-endian byte building for the DOC writer and the compound file that
// holds its streams: appending and patching 16- and 32-bit values, and
// property-list entries (sprm code and operand).

#include <vector>

#include "platform/rtl/SysTypes.h"

namespace qrv::docbytes {

inline void Put16(std::vector<Byte>& out, Word v) {
    out.push_back(Byte(v));
    out.push_back(Byte(v >> 8));
}

inline void Put32(std::vector<Byte>& out, LongWord v) {
    for (int i = 0; i < 4; ++i) out.push_back(Byte(v >> (8 * i)));
}

inline void Set16(std::vector<Byte>& out, std::size_t at, Word v) {
    out[at] = Byte(v);
    out[at + 1] = Byte(v >> 8);
}

inline void Set32(std::vector<Byte>& out, std::size_t at, LongWord v) {
    for (int i = 0; i < 4; ++i) out[at + std::size_t(i)] = Byte(v >> (8 * i));
}

inline void Append(std::vector<Byte>& out, const std::vector<Byte>& more) { out.insert(out.end(), more.begin(), more.end()); }

inline std::vector<Byte> SprmByte(Word sprm, Byte v) {
    std::vector<Byte> out;
    Put16(out, sprm);
    out.push_back(v);
    return out;
}

inline void AddSprm8(std::vector<Byte>& out, Word sprm, Integer v) {
    Put16(out, sprm);
    out.push_back(Byte(v));
}

inline void AddSprm16(std::vector<Byte>& out, Word sprm, Integer v) {
    Put16(out, sprm);
    Put16(out, Word(v));
}

inline void AddSprm32(std::vector<Byte>& out, Word sprm, Integer v) {
    Put16(out, sprm);
    Put32(out, LongWord(v));
}

}  // namespace qrv::docbytes
