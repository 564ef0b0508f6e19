/*
 * Reads numbers and byte runs from a bounded buffer in two ways. The reads in turn check what is
 * left, move pos_ and answer false on a shortfall. The At reads check Has, leave pos_ alone and
 * record a miss in failed_ through Fail. Limit narrows only the At reads, since Left counts to the
 * end of the data.
 */
#include "platform/rtl/ByteReader.h"

#include <cstring>

bool TByteReader::Bytes(std::size_t count, const Byte*& start) {
    // Compares with what is left instead of adding to pos_, a sum that could wrap for a huge
    // count.
    if (count > Left()) return false;
    start = data_ + pos_;
    pos_ += count;
    return true;
}

bool TByteReader::Skip(std::size_t count) {
    const Byte* start = nullptr;
    return Bytes(count, start);
}

bool TByteReader::Text(AnsiString& text, std::size_t length) {
    const Byte* start = nullptr;
    if (!Bytes(length, start)) return false;
    text.assign(reinterpret_cast<const char*>(start), length);
    return true;
}

bool TByteReader::U8(Byte& value) {
    if (Left() < 1) return false;
    value = data_[pos_++];
    return true;
}

bool TByteReader::U16(Word& value) {
    // Read into a local first, so that value keeps its content when the read fails.
    LongWord wide = 0;
    if (!UInt(wide, 2)) return false;
    value = static_cast<Word>(wide);
    return true;
}

bool TByteReader::U32(LongWord& value) { return UInt(value, 4); }

bool TByteReader::UInt(LongWord& value, int size) {
    if (size < 1 || size > 4 || Left() < static_cast<std::size_t>(size)) return false;
    value = LittleEndian(pos_, size);
    pos_ += static_cast<std::size_t>(size);
    return true;
}

bool TByteReader::U16Be(Word& value) {
    if (Left() < 2) return false;
    value = static_cast<Word>(BigEndian(pos_, 2));
    pos_ += 2;
    return true;
}

bool TByteReader::U32Be(LongWord& value) {
    if (Left() < 4) return false;
    value = BigEndian(pos_, 4);
    pos_ += 4;
    return true;
}

std::uint32_t TByteReader::U8At(std::size_t offset) { return Has(offset, 1) ? data_[offset] : Fail(); }

std::uint32_t TByteReader::U16At(std::size_t offset) { return Has(offset, 2) ? LittleEndian(offset, 2) : Fail(); }

std::uint32_t TByteReader::U32At(std::size_t offset) { return Has(offset, 4) ? LittleEndian(offset, 4) : Fail(); }

float TByteReader::F32At(std::size_t offset) {
    // Outside the limit the bits are 0, which gives 0.0 and marks the reader as failed.
    const std::uint32_t bits = U32At(offset);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

std::uint32_t TByteReader::U16BeAt(std::size_t offset) { return Has(offset, 2) ? BigEndian(offset, 2) : Fail(); }

std::uint32_t TByteReader::U32BeAt(std::size_t offset) { return Has(offset, 4) ? BigEndian(offset, 4) : Fail(); }

std::uint32_t TByteReader::LittleEndian(std::size_t offset, int size) const {
    std::uint32_t value = 0;
    // Starts at the last byte, the highest: 34 12 gives 0x12, then 0x1234.
    for (int i = size - 1; i >= 0; --i) value = (value << 8) | data_[offset + static_cast<std::size_t>(i)];
    return value;
}

std::uint32_t TByteReader::BigEndian(std::size_t offset, int size) const {
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i) value = (value << 8) | data_[offset + static_cast<std::size_t>(i)];
    return value;
}

// Later good reads do not clear the flag, so one check after a series of reads is enough.
std::uint32_t TByteReader::Fail() {
    failed_ = true;
    return 0;
}
