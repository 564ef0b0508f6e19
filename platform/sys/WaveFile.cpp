/*
 * Locates the format and sample data of a RIFF WAVE image by walking its chunks. ParseWave checks
 * the header, passes each "fmt " chunk to ReadFormat and records the range of "data" as an offset
 * and size. The layout holds no pointer, so it is of use only together with the same bytes.
 */
#include "platform/sys/WaveFile.h"

#include <cstring>

#include "platform/rtl/ByteReader.h"

namespace {

constexpr Word WaveFormatExtensible = 0xFFFE;

// memcmp does not stop at a zero byte, so the all-zero identifier can be tested too; id must have
// four readable bytes.
bool IsTag(const Byte* id, const char* tag) { return std::memcmp(id, tag, 4) == 0; }

void ReadFormat(const Byte* chunk, std::size_t size, TWaveLayout& wave) {
    TByteReader format(chunk, size);
    wave.FormatTag = static_cast<Word>(format.U16At(0));
    wave.Channels = static_cast<Word>(format.U16At(2));
    wave.SamplesPerSec = format.U32At(4);
    wave.AvgBytesPerSec = format.U32At(8);
    wave.BlockAlign = static_cast<Word>(format.U16At(12));
    wave.BitsPerSample = static_cast<Word>(format.U16At(14));
    // An extensible format names the real one in the first word of its
    // sub-format GUID.
    if (wave.FormatTag == WaveFormatExtensible && format.Has(24, 2))
        wave.FormatTag = static_cast<Word>(format.U16At(24));
}

}  // namespace

LongWord TWaveLayout::DurationMs() const {
    if (AvgBytesPerSec == 0) return 0;
    // Multiplied in 64 bits, as 10,000,000 bytes times 1000 already exceeds 32; 88,200 bytes at
    // 176,400 a second give 500.
    return static_cast<LongWord>(static_cast<unsigned long long>(DataSize) * 1000 / AvgBytesPerSec);
}

TWaveLayout ParseWave(const Byte* bytes, std::size_t size) {
    TWaveLayout wave;
    TByteReader in(bytes, size);
    const Byte* riff = nullptr;
    LongWord riffSize = 0;
    const Byte* waveTag = nullptr;
    if (!in.Bytes(4, riff) || !in.U32(riffSize) || !in.Bytes(4, waveTag) || !IsTag(riff, "RIFF") ||
        !IsTag(waveTag, "WAVE"))
        return wave;
    for (;;) {
        const Byte* id = nullptr;
        LongWord chunkSize = 0;
        if (!in.Bytes(4, id) || !in.U32(chunkSize) || IsTag(id, "\0\0\0\0")) break;
        const std::size_t start = in.Position();
        // A chunk claiming 1000 bytes with 600 left is cut to 600, and the test at the loop's end
        // then stops the walk.
        const std::size_t available = chunkSize <= in.Left() ? chunkSize : in.Left();
        if (IsTag(id, "fmt ")) {
            ReadFormat(bytes + start, available, wave);
        } else if (IsTag(id, "data")) {
            wave.DataOffset = start;
            wave.DataSize = available;
        }
        if (!in.Skip(available) || available < chunkSize) break;
    }
    return wave;
}
