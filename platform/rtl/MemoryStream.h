#pragma once
// TMemoryStream: a stream over a growable block of memory.

#include <vector>

#include "platform/rtl/Stream.h"

class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;

    // The bytes; valid until the size changes.
    Byte* Memory() { return data_.data(); }
    const Byte* Memory() const { return data_.data(); }

    Integer Read(void* buffer, Integer count) override;
    // Writing past the end grows the stream (a gap after a seek reads as
    // zero bytes).
    Integer Write(const void* buffer, Integer count) override;
    Int64 Seek(Int64 offset, TSeekOrigin origin) override;
    Int64 Size() override { return static_cast<Int64>(data_.size()); }
    void SetSize(Int64 newSize) override;

    // Empties the stream and releases its memory.
    void Clear();

    // Replaces the contents with the whole file or the rest of a stream;
    // the position is then 0. LoadFromFile raises EFOpenError, and
    // EReadError on a short read.
    void LoadFromFile(const AnsiString& fileName);
    void LoadFromStream(TStream& stream);

    // Writes the whole contents, wherever the position is. SaveToFile writes
    // through a temporary file renamed into place.
    void SaveToFile(const AnsiString& fileName);
    void SaveToStream(TStream& stream);

private:
    std::vector<Byte> data_;
    Int64 position_ = 0;
};
