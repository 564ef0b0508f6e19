#pragma once
// TStream: the abstract byte stream of the run-time library. Memory streams,
// file and handle streams and the safe file writer derive from it.

#include "platform/rtl/SysTypes.h"

enum TSeekOrigin { soBeginning = 0, soCurrent = 1, soEnd = 2 };

class TStream {
public:
    TStream() = default;
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;
    virtual ~TStream() = default;

    // Reads up to count bytes; returns the number read (0 at the end).
    virtual Integer Read(void* buffer, Integer count) = 0;
    // Writes up to count bytes; returns the number written.
    virtual Integer Write(const void* buffer, Integer count) = 0;
    // Moves the position; returns the new position from the start.
    virtual Int64 Seek(Int64 offset, TSeekOrigin origin) = 0;

    Int64 Position();
    void SetPosition(Int64 position);
    virtual Int64 Size();
    virtual void SetSize(Int64 newSize) = 0;

    // Read or write exactly count bytes, else EReadError / EWriteError.
    void ReadBuffer(void* buffer, Integer count);
    void WriteBuffer(const void* buffer, Integer count);

    // Copies count bytes from the source's position; count 0 copies the
    // whole source from its start. Returns the number of bytes copied.
    Int64 CopyFrom(TStream& source, Int64 count);
};
