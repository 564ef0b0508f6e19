#pragma once
// TMemory: the program's growable byte buffer. Streams, records, lists of
// fixed-size records and whole-file images are built in it; readers take
// Data() plus an offset and read little-endian values in place.
//
// The capacity is 0 or a power of two of at least 128. It grows by doubling
// and never shrinks while the buffer is in use; setting the size to 0
// releases the block. Positions and lengths are not checked: callers keep
// them within Size(). Any call that changes the size may move the block, so
// a pointer into Data() taken before it is invalid afterwards.

#include <cstddef>

#include "platform/rtl/SysTypes.h"

class TMemory {
public:
    TMemory() = default;
    TMemory(const TMemory&) = delete;
    TMemory& operator=(const TMemory&) = delete;
    virtual ~TMemory();

    Byte* Data() const { return data_; }
    Integer Size() const { return size_; }
    Integer Capacity() const { return capacity_; }

    // Sets the size by the capacity rule; raises EOutOfMemory when the
    // block cannot be had. Returns the buffer itself for chaining.
    TMemory& SetSize(Integer n);
    // Size 0: the block is released.
    void Clear();

    void AppendByte(Byte value);
    void AppendWord(Word value);
    void AppendInteger(LongWord value);
    void AppendData(const void* source, Integer len);
    // The characters, without length prefix or terminator.
    void AppendString(const AnsiString& s);
    // The UTF-16LE code units, without prefix or terminator.
    void AppendWideString(const WideString& s);
    void AppendMemory(const TMemory& other);
    // Opens a gap of len bytes at pos and copies the source into it.
    void InsertData(const void* source, Integer pos, Integer len);
    // Removes len bytes at pos.
    void DeleteRange(Integer pos, Integer len);
    // Replaces the contents with len bytes from source.
    void SetData(const void* source, Integer len);
    virtual void Assign(const TMemory& other);
    // Takes ownership of a block from malloc() holding len bytes.
    void AttachBuffer(Byte* block, Integer len);

    // Reads the whole file (other writers denied while it reads). Raises
    // EFOpenError when it cannot be opened and EReadError, with the buffer
    // emptied, when fewer bytes than its size could be read.
    void LoadFromFile(const AnsiString& fileName);
    // Writes Size() bytes through a temporary file renamed into place.
    // Raises EFCreateError or EWriteError naming the file.
    void SaveToFile(const AnsiString& fileName) const;

private:
    Byte* data_ = nullptr;
    Integer size_ = 0;
    Integer capacity_ = 0;
};
