/*
 * Manages one growable byte block obtained with malloc or taken over from a caller. The appending,
 * inserting, deleting and replacing calls go through SetSize, the one place that grows the block,
 * and then write at offsets into data_ as it stands afterwards. Size, capacity and block change
 * together, and a size of 0 means no block at all. File loading fills the block in a single read,
 * and saving hands the whole block to TSafeFileStream.
 */
#include "foundation/system/Memory.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileStream.h"
#include "platform/rtl/SafeFileStream.h"

TMemory::~TMemory() { std::free(data_); }

// Bytes gained by growing are not initialised, so callers fill them. A request for 300 bytes on an
// empty buffer walks 128, 256, 512 and leaves capacity 512 with size 300.
TMemory& TMemory::SetSize(Integer n) {
    if (n == size_) return *this;
    if (n <= 0) {
        std::free(data_);
        data_ = nullptr;
        size_ = 0;
        capacity_ = 0;
        return *this;
    }
    if (n > capacity_) {
        // The largest power of two a signed 32-bit capacity can hold.
        constexpr Integer kMaxCapacity = 1 << 30;
        // Beyond this limit the doubling loop would overflow a signed 32-bit Integer.
        if (n > kMaxCapacity) throw EOutOfMemory();
        Integer capacity = 128;
        while (capacity < n) capacity *= 2;
        auto* block = static_cast<Byte*>(capacity_ != 0 ? std::realloc(data_, capacity)
                                                        : std::malloc(capacity));
        // No field has changed yet, and a failed realloc leaves the old block allocated, so the
        // buffer keeps its contents.
        if (block == nullptr) throw EOutOfMemory();
        data_ = block;
        capacity_ = capacity;
    }
    size_ = n;
    return *this;
}

void TMemory::Clear() { SetSize(0); }

void TMemory::AppendByte(Byte value) {
    SetSize(size_ + 1);
    data_[size_ - 1] = value;
}

void TMemory::AppendWord(Word value) {
    SetSize(size_ + 2);
    Byte* p = data_ + size_ - 2;
    p[0] = static_cast<Byte>(value);
    p[1] = static_cast<Byte>(value >> 8);
}

// Low byte first whatever the host's byte order: 0x01020304 is stored as 04 03 02 01.
void TMemory::AppendInteger(LongWord value) {
    SetSize(size_ + 4);
    Byte* p = data_ + size_ - 4;
    for (int i = 0; i < 4; ++i) p[i] = static_cast<Byte>(value >> (8 * i));
}

// The source must lie outside this buffer, because SetSize may move the block before the copy;
// AppendMemory covers the case of a buffer appended to itself.
void TMemory::AppendData(const void* source, Integer len) {
    if (len <= 0) return;
    const Integer at = size_;
    SetSize(size_ + len);
    std::memcpy(data_ + at, source, static_cast<std::size_t>(len));
}

void TMemory::AppendString(const AnsiString& s) {
    AppendData(s.data(), static_cast<Integer>(s.size()));
}

void TMemory::AppendWideString(const WideString& s) {
    if (s.empty()) return;
    const Integer at = size_;
    SetSize(size_ + static_cast<Integer>(s.size() * 2));
    Byte* p = data_ + at;
    for (const WideChar c : s) {
        *p++ = static_cast<Byte>(c);
        *p++ = static_cast<Byte>(c >> 8);
    }
}

void TMemory::AppendMemory(const TMemory& other) {
    const Integer len = other.size_;
    if (len <= 0) return;
    const Integer at = size_;
    SetSize(size_ + len);
    // Read other.data_ only now: appending a buffer to itself moves it.
    std::memcpy(data_ + at, other.data_, static_cast<std::size_t>(len));
}

// Needs pos from 0 to Size(); the tail moves up by len before the source is written into the gap.
void TMemory::InsertData(const void* source, Integer pos, Integer len) {
    if (len <= 0) return;
    const Integer oldSize = size_;
    SetSize(size_ + len);
    std::memmove(data_ + pos + len, data_ + pos, static_cast<std::size_t>(oldSize - pos));
    std::memcpy(data_ + pos, source, static_cast<std::size_t>(len));
}

void TMemory::DeleteRange(Integer pos, Integer len) {
    if (len <= 0) return;
    std::memmove(data_ + pos, data_ + pos + len, static_cast<std::size_t>(size_ - pos - len));
    SetSize(size_ - len);
}

void TMemory::SetData(const void* source, Integer len) {
    SetSize(len);
    if (len > 0) std::memmove(data_, source, static_cast<std::size_t>(len));
}

void TMemory::Assign(const TMemory& other) {
    if (&other == this) return;
    SetData(other.data_, other.size_);
}

// The capacity is exactly len here, not a power of two: after attaching 200 bytes, growing to 201
// reallocates to 256.
void TMemory::AttachBuffer(Byte* block, Integer len) {
    Clear();
    if (len <= 0) {
        std::free(block);
        return;
    }
    data_ = block;
    size_ = len;
    capacity_ = len;
}

void TMemory::LoadFromFile(const AnsiString& fileName) {
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    const Int64 size = file.Size();
    if (size < 0 || size > std::numeric_limits<Integer>::max()) throw EReadError(fileName);
    SetSize(static_cast<Integer>(size));
    // An empty file has left data_ null through SetSize(0), so the read is skipped.
    if (size > 0 && file.Read(data_, size_) != size_) {
        Clear();
        throw EReadError(fileName);
    }
}

void TMemory::SaveToFile(const AnsiString& fileName) const {
    TSafeFileStream::WriteFile(fileName, data_, static_cast<std::size_t>(size_));
}
