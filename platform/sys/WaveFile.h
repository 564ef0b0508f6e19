#pragma once
// The layout of a RIFF WAVE file held in memory: its format block and where
// its sample data lies. The file's chunks may come in any order; nothing is
// copied, the layout only gives offsets into the caller's bytes.

#include <cstddef>

#include "platform/rtl/SysTypes.h"

// Format tags the sound output plays.
constexpr Word WaveFormatPcm = 1;
constexpr Word WaveFormatFloat = 3;
constexpr Word WaveFormatALaw = 6;
constexpr Word WaveFormatMuLaw = 7;

struct TWaveLayout {
    // From the "fmt " chunk (an extensible format's sub-format tag in place
    // of 0xFFFE); all 0 when the file has none.
    Word FormatTag = 0;
    Word Channels = 0;
    LongWord SamplesPerSec = 0;
    LongWord AvgBytesPerSec = 0;
    Word BlockAlign = 0;
    Word BitsPerSample = 0;
    // The sample data: offset from the file's first byte and size; a size
    // of 0 means the file has nothing to play.
    std::size_t DataOffset = 0;
    std::size_t DataSize = 0;

    // The milliseconds the data lasts; 0 without a byte rate.
    LongWord DurationMs() const;
};

// Reads the chunks: unless the bytes begin with "RIFF", a 32-bit size and
// "WAVE", the layout stays empty. Then 8-byte chunk headers (identifier and
// little-endian size) are read until one whose identifier is zero or that
// cannot be read: "fmt " gives the format, "data" the data range (the last
// one counts; one that reaches past the end is cut to what is there), any
// other chunk is skipped by its size.
TWaveLayout ParseWave(const Byte* bytes, std::size_t size);
