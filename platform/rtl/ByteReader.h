#pragma once
// TByteReader: a bounded reader over bytes that come from outside (files,
// resources, font tables). Integers are read little- or big-endian, in
// turn from the position or at an offset from the start, and every length
// is checked against what is left, so damaged data fails a read instead of
// reading past the end. The reader observes the bytes; they must outlive
// it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TByteReader {
public:
    TByteReader(const Byte* data, std::size_t size) : data_(data), size_(size) {}
    explicit TByteReader(const std::vector<Byte>& bytes) : data_(bytes.data()), size_(bytes.size()) {}

    std::size_t Size() const { return size_; }
    std::size_t Position() const { return pos_; }
    std::size_t Left() const { return size_ - pos_; }
    bool AtEnd() const { return pos_ == size_; }

    // In turn from the position: false, with nothing consumed, when fewer
    // bytes are left than the read needs.
    bool Bytes(std::size_t count, const Byte*& start);
    bool Skip(std::size_t count);
    bool Text(AnsiString& text, std::size_t length);
    bool U8(Byte& value);
    bool U16(Word& value);
    bool U32(LongWord& value);
    // A little-endian number of 1 to 4 bytes.
    bool UInt(LongWord& value, int size);
    bool U16Be(Word& value);
    bool U32Be(LongWord& value);

    // At an offset from the start, leaving the position: whether the field
    // lies inside the bytes, and its value, 0 when it does not (the reader
    // then counts as failed, so a damaged table is noticed once at the end
    // rather than at every read).
    bool Has(std::size_t offset, std::size_t length) const { return offset <= end_ && length <= end_ - offset; }
    std::uint32_t U8At(std::size_t offset);
    std::uint32_t U16At(std::size_t offset);
    Integer S16At(std::size_t offset) { return Integer(std::int16_t(U16At(offset))); }
    std::uint32_t U32At(std::size_t offset);
    Integer S32At(std::size_t offset) { return static_cast<Integer>(U32At(offset)); }
    // A little-endian IEEE single, as its bits stand (not-a-number and
    // infinities included).
    float F32At(std::size_t offset);
    std::uint32_t U16BeAt(std::size_t offset);
    Integer S16BeAt(std::size_t offset) { return Integer(std::int16_t(U16BeAt(offset))); }
    std::uint32_t U32BeAt(std::size_t offset);
    // The bytes at an offset the caller checked with Has.
    const Byte* DataAt(std::size_t offset) const { return data_ + offset; }
    // Offset reads and Has past end fail as past the bytes do, until the
    // limit moves again (Limit(Size()) lifts it): a record's fields are
    // read with the record's end as the limit.
    void Limit(std::size_t end) { end_ = end < size_ ? end : size_; }
    bool Failed() const { return failed_; }
    // The caller found the bytes damaged in a way the reads cannot see.
    void SetFailed() { failed_ = true; }

private:
    // The little- or big-endian value of size bytes at offset, which the
    // caller checked.
    std::uint32_t LittleEndian(std::size_t offset, int size) const;
    std::uint32_t BigEndian(std::size_t offset, int size) const;
    // The offset-based reads outside the bytes.
    std::uint32_t Fail();

    const Byte* data_;
    std::size_t size_;
    std::size_t end_ = size_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

// The little-endian 16-bit number at p, in a header the caller has read
// whole (TByteReader checks lengths; this is for fixed fields once they
// are known to be there).
inline Word ReadLE16(const Byte* p) { return static_cast<Word>(p[0] | (p[1] << 8)); }
