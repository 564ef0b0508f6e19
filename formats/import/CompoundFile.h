#pragma once
// TCompoundFile: the container of Word 97 and older documents (a small
// file system in one file: sectors chained by an allocation table, a
// directory tree of storages and streams, small streams in a mini stream
// of their own). Reads the streams of the root storage by name.
//
// The file is outside input: every sector number is checked against the
// file's size, chains that loop or run past the file end the stream there,
// and a stream never yields more than its chain holds.

#include <vector>

#include "platform/rtl/SysTypes.h"

class TCompoundFile {
public:
    // False when the bytes are no compound file (signature, sector size,
    // directory) it can read.
    bool Open(std::vector<Byte> bytes);
    // The named stream of the root storage (names compare without regard
    // to ASCII case); false when there is none.
    bool ReadStream(const WideString& name, std::vector<Byte>& out) const;
    bool HasStream(const WideString& name) const;

private:
    struct TEntry {
        WideString Name;
        Byte Type = 0;
        LongWord Left = 0, Right = 0, Child = 0;
        LongWord Start = 0;
        Int64 Size = 0;
    };

    std::vector<LongWord> Chain(const std::vector<LongWord>& table, LongWord start, std::size_t limit) const;
    bool ReadSectors(const std::vector<LongWord>& chain, Int64 size, std::vector<Byte>& out) const;
    const TEntry* FindRootStream(const WideString& name) const;

    std::vector<Byte> bytes_;
    Integer sectorShift_ = 9;
    Integer miniShift_ = 6;
    LongWord miniCutoff_ = 4096;
    std::vector<LongWord> fat_;
    std::vector<LongWord> miniFat_;
    std::vector<TEntry> entries_;
    std::vector<Byte> miniStream_;
};
