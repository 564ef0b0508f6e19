#pragma once
// Small waves and sound schemes made in code for the sound tests: a RIFF
// WAVE file of silence in a chosen format, and a scheme file of "SOUND"
// elements holding event names and packed waves.

#include <zlib.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qrv::test {

inline std::string Le16(std::uint16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

inline std::string Le32(std::uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

inline std::string Chunk(const std::string& id, const std::string& data) {
    return id + Le32(static_cast<std::uint32_t>(data.size())) + data;
}

inline std::string FormatChunk(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
    const std::uint16_t align = static_cast<std::uint16_t>(channels * bits / 8);
    return Chunk("fmt ", Le16(tag) + Le16(channels) + Le32(rate) + Le32(rate * align) + Le16(align) + Le16(bits));
}

inline std::string RiffWave(const std::string& chunks) {
    return "RIFF" + Le32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

// A PCM wave of the given milliseconds of silence (8-bit samples are
// silent at 128, wider ones at 0).
inline std::string SilentWave(std::uint32_t milliseconds, std::uint32_t rate = 8000, std::uint16_t bits = 8,
                              std::uint16_t channels = 1) {
    const std::size_t bytes = std::size_t(rate) * channels * bits / 8 * milliseconds / 1000;
    return RiffWave(FormatChunk(1, channels, rate, bits) +
                    Chunk("data", std::string(bytes, bits == 8 ? '\x80' : '\0')));
}

// One data-plugin element: size, type, name length, name, data.
inline std::string SchemeElement(const std::string& name, const std::string& data) {
    return Le32(static_cast<std::uint32_t>(2 + name.size() + data.size())) + '\x01' +
           static_cast<char>(name.size()) + name + data;
}

inline std::string Packed(const std::string& bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
              static_cast<uLong>(bytes.size()), 9);
    out.resize(size);
    return out;
}

// A scheme file's bytes: one "SOUND" per pair of internal event name and
// wave, in order.
inline std::string SchemeFileBytes(const std::vector<std::pair<std::string, std::string>>& sounds) {
    std::string file = Le32(0xAFE54C04u);
    for (const auto& [event, wave] : sounds)
        file += SchemeElement("SOUND", SchemeElement("EVENT", event) + SchemeElement("WAVE", Packed(wave)));
    return file;
}

}  // namespace qrv::test
