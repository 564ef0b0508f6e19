#pragma once
// The layout of the payload that the build appends to the installer's
// program file, shared by the installer and the build step that packs it
// (tools/PayloadPacker.cpp):
//
//   program | packed records | trailer
//
// The packed records are one zlib stream. Inflated they are records of
// name length (1 byte), name (relative path, sub-folders separated by "\"),
// date (a TDateTime double, local time), byte count (uint32) and bytes,
// one after the other to the end. The trailer (all numbers little-endian)
// is the magic text, the packed size, the CRC-32 of the packed bytes and
// the inflated size, so a cut or damaged file is told apart before
// anything is inflated.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qrv::payload {

inline constexpr char Magic[8] = {'Q', 'R', 'V', 'F', 'I', 'L', 'E', 'S'};
inline constexpr std::size_t TrailerSize = 20;

struct TTrailer {
    std::uint32_t PackedSize = 0;
    std::uint32_t PackedCrc = 0;
    std::uint32_t InflatedSize = 0;
};

inline void PutUint32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

inline std::uint32_t GetUint32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

inline void EncodeTrailer(const TTrailer& t, unsigned char (&out)[TrailerSize]) {
    std::memcpy(out, Magic, sizeof(Magic));
    PutUint32(out + 8, t.PackedSize);
    PutUint32(out + 12, t.PackedCrc);
    PutUint32(out + 16, t.InflatedSize);
}

// False when the bytes are not a trailer.
inline bool DecodeTrailer(const unsigned char (&in)[TrailerSize], TTrailer& t) {
    if (std::memcmp(in, Magic, sizeof(Magic)) != 0) return false;
    t.PackedSize = GetUint32(in + 8);
    t.PackedCrc = GetUint32(in + 12);
    t.InflatedSize = GetUint32(in + 16);
    return true;
}

}  // namespace qrv::payload
