/*
 * Keeps a stream's bytes in a vector with a separate position that may lie beyond the end. Writing
 * grows the vector through the same resize that callers use, and loading sizes it first and then
 * fills it directly. Saving passes the whole block on without moving the position.
 */
#include "platform/rtl/MemoryStream.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <limits>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileStream.h"
#include "platform/rtl/SafeFileStream.h"

Integer TMemoryStream::Read(void* buffer, Integer count) {
    const Int64 size = Size();
    if (count <= 0 || position_ >= size) return 0;
    // Near the end the count is cut to what is left: with size 10 and position 8, a request for 5
    // returns 2.
    const Int64 n = std::min<Int64>(count, size - position_);
    std::memcpy(buffer, data_.data() + position_, static_cast<std::size_t>(n));
    position_ += n;
    return static_cast<Integer>(n);
}

Integer TMemoryStream::Write(const void* buffer, Integer count) {
    if (count <= 0 || position_ < 0) return 0;
    const Int64 end = position_ + count;
    // Growing may move the block, so data() is taken only afterwards. The resize also zero-fills
    // any gap between the old end and the position.
    if (end > Size()) SetSize(end);
    std::memcpy(data_.data() + position_, buffer, static_cast<std::size_t>(count));
    position_ = end;
    return count;
}

Int64 TMemoryStream::Seek(Int64 offset, TSeekOrigin origin) {
    switch (origin) {
        case soBeginning: position_ = offset; break;
        case soCurrent: position_ += offset; break;
        case soEnd: position_ = Size() + offset; break;
    }
    return position_;
}

void TMemoryStream::SetSize(Int64 newSize) {
    if (newSize < 0) newSize = 0;
    try {
        data_.resize(static_cast<std::size_t>(newSize));
    } catch (const std::bad_alloc&) {
        // A failed resize leaves the old bytes and the position as they were.
        throw EOutOfMemory();
    } catch (const std::length_error&) {
        throw EOutOfMemory();
    }
    if (position_ > newSize) position_ = newSize;
}

void TMemoryStream::Clear() {
    // Swapping with an empty vector frees the block; resizing to 0 would keep its capacity.
    std::vector<Byte>().swap(data_);
    position_ = 0;
}

void TMemoryStream::LoadFromFile(const AnsiString& fileName) {
    // Denying writers keeps the size measured next valid for the read that follows, among opens
    // that honour share modes.
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    const Int64 size = file.Size();
    // Read takes a 32-bit count, so a larger file is refused here, before the current contents are
    // touched.
    if (size < 0 || size > std::numeric_limits<Integer>::max()) throw EReadError(fileName);
    SetSize(size);
    if (file.Read(data_.data(), static_cast<Integer>(size)) != size) {
        Clear();
        throw EReadError(fileName);
    }
    position_ = 0;
}

void TMemoryStream::LoadFromStream(TStream& stream) {
    // Rewinding first means the source is copied from its start, wherever its position was.
    stream.SetPosition(0);
    const Int64 size = stream.Size();
    SetSize(size);
    if (size > 0) stream.ReadBuffer(data_.data(), static_cast<Integer>(size));
    position_ = 0;
}

void TMemoryStream::SaveToFile(const AnsiString& fileName) {
    TSafeFileStream::WriteFile(fileName, data_.data(), data_.size());
}

void TMemoryStream::SaveToStream(TStream& stream) {
    // The bytes go in at the target's current position, and an empty stream writes nothing.
    if (!data_.empty()) stream.WriteBuffer(data_.data(), static_cast<Integer>(data_.size()));
}
