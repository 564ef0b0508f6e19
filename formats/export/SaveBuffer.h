#pragma once
// TSaveBuffer: the one output path of every writer. In memory mode each put
// appends to the caller's block; in file mode the bytes collect in the
// program-wide save buffer (at least 64 KB) and go to the file when it is
// full and at Flush. A filter set by the caller (the encryption of format 4)
// sees every block just before it is written to the file. A failed write
// asks "Error writing file "%s"." with Retry and Cancel; Retry writes what
// is still unwritten again, Cancel raises EAbort, which ends the writer with
// its failure result.

#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TMemory;
class TStream;

// The smallest size of the program-wide save buffer.
constexpr Integer MinSaveBufferSize = 65536;

// The program-wide save buffer: its size is its capacity and only grows.
TMemory& ProgramSaveBuffer();

// Changes the bytes of one flushed block in place. flushedBefore is the
// number of bytes of this save already in the file (0 for the first block).
class TSaveFilter {
public:
    virtual ~TSaveFilter() = default;
    virtual void Filter(Byte* data, Integer count, Int64 flushedBefore) = 0;
};

class TSaveBuffer {
public:
    // Memory mode: appends to memory.
    explicit TSaveBuffer(TMemory& memory);
    // File mode: writes to file; messages name fileName. Grows the
    // program-wide buffer to MinSaveBufferSize.
    TSaveBuffer(TStream& file, const AnsiString& fileName);
    TSaveBuffer(const TSaveBuffer&) = delete;
    TSaveBuffer& operator=(const TSaveBuffer&) = delete;

    bool ToMemory() const { return memory_ != nullptr; }
    // Observed; nullptr for none.
    void SetFilter(TSaveFilter* filter) { filter_ = filter; }

    void PutBytes(const void* data, Integer count);
    void PutByte(Byte value);
    // Low byte first.
    void PutWord(Word value);
    void PutText(const AnsiString& text) { PutBytes(text.data(), static_cast<Integer>(text.size())); }
    // Room for count more bytes in the buffer: flushes, and grows the
    // buffer to count (rounded up to even) when count exceeds its size.
    void EnsureRoom(Integer count);
    // The free room left in the buffer (file mode).
    Integer FreeRoom() const;
    // Writes the buffered bytes to the file (through the filter).
    void Flush();

    // Bytes waiting in the buffer; bytes already written to the file.
    Integer PendingBytes() const { return pending_; }
    Int64 FlushedBytes() const { return flushed_; }
    // Memory mode: the bytes so far; file mode: flushed plus pending.
    Int64 TotalBytes() const;

private:
    void WriteBlock(const Byte* data, Integer count);

    TMemory* memory_ = nullptr;
    TStream* file_ = nullptr;
    AnsiString fileName_;
    TSaveFilter* filter_ = nullptr;
    Integer pending_ = 0;
    Int64 flushed_ = 0;
};
