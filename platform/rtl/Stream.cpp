/*
 * Builds the convenience operations of a stream on the virtual Read, Write and Seek of its
 * subclasses.
 */
#include "platform/rtl/Stream.h"

#include <algorithm>
#include <vector>

#include "platform/rtl/Exceptions.h"

Int64 TStream::Position() { return Seek(0, soCurrent); }

void TStream::SetPosition(Int64 position) { Seek(position, soBeginning); }

// Found by seeking to the end and back, so the position is the same afterwards.
Int64 TStream::Size() {
    const Int64 pos = Seek(0, soCurrent);
    const Int64 size = Seek(0, soEnd);
    Seek(pos, soBeginning);
    return size;
}

void TStream::ReadBuffer(void* buffer, Integer count) {
    if (count != 0 && Read(buffer, count) != count) throw EReadError();
}

void TStream::WriteBuffer(const void* buffer, Integer count) {
    if (count != 0 && Write(buffer, count) != count) throw EWriteError();
}

Int64 TStream::CopyFrom(TStream& source, Int64 count) {
    if (count == 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    constexpr Int64 kChunk = 64 * 1024;
    std::vector<Byte> buffer(static_cast<std::size_t>(std::min(count, kChunk)));
    const Int64 total = count;
    // 150000 bytes go as 65536, 65536 and 18928; a short read or write raises from the Buffer
    // calls, leaving what was copied so far.
    while (count > 0) {
        const Integer n = static_cast<Integer>(std::min(count, kChunk));
        source.ReadBuffer(buffer.data(), n);
        WriteBuffer(buffer.data(), n);
        count -= n;
    }
    return total;
}
