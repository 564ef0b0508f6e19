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

#include "platform/rtl/Strings.h"

#include "platform/rtl/SysTypes.h"

// The layout both the reader and the writer of compound files follow
// (version 3: 512-byte sectors, 64-byte mini sectors).
namespace cfb {
constexpr Byte Signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr Integer SectorShift = 9;
constexpr Integer SectorSize = 1 << SectorShift;
constexpr Integer MiniShift = 6;
constexpr Integer MiniSectorSize = 1 << MiniShift;
// Streams below this size live in the mini stream.
constexpr LongWord MiniCutoff = 4096;
constexpr Integer HeaderSize = 512;
constexpr Integer EntrySize = 128;
// Allocation table sectors listed in the header itself.
constexpr Integer HeaderFatSlots = 109;
// Header fields.
constexpr Integer HeaderSectorShift = 0x1E;
constexpr Integer HeaderMiniShift = 0x20;
constexpr Integer HeaderFatCount = 0x2C;
constexpr Integer HeaderDirStart = 0x30;
constexpr Integer HeaderMiniCutoff = 0x38;
constexpr Integer HeaderMiniFatStart = 0x3C;
constexpr Integer HeaderMiniFatCount = 0x40;
constexpr Integer HeaderDifatStart = 0x44;
constexpr Integer HeaderDifatCount = 0x48;
constexpr Integer HeaderFatSlotsAt = 0x4C;
// Directory entry fields.
constexpr Integer EntryNameLength = 0x40;
constexpr Integer EntryType = 0x42;
constexpr Integer EntryColor = 0x43;
constexpr Integer EntryLeft = 0x44;
constexpr Integer EntryRight = 0x48;
constexpr Integer EntryChild = 0x4C;
constexpr Integer EntryStart = 0x74;
constexpr Integer EntrySizeLow = 0x78;
// Entry types.
constexpr Byte StreamEntry = 2;
constexpr Byte RootEntry = 5;
// Special sector numbers.
constexpr LongWord MaxRegularSector = 0xFFFFFFFA;
constexpr LongWord DifatSector = 0xFFFFFFFC;
constexpr LongWord FatSector = 0xFFFFFFFD;
constexpr LongWord EndOfChain = 0xFFFFFFFE;
constexpr LongWord FreeSector = 0xFFFFFFFF;
constexpr LongWord NoStream = 0xFFFFFFFF;
}  // namespace cfb

class TCompoundFile {
public:
    // False when the bytes are no compound file (signature, sector size,
    // directory) it can read.
    bool Open(std::vector<Byte> bytes);
    // The named stream of the root storage (names compare without regard
    // to ASCII case); false when there is none.
    bool ReadStream(const WideString& name, std::vector<Byte>& out) const;
    bool HasStream(const WideString& name) const;
    // Checks the container's structure: every chain (allocation table,
    // directory, mini table, mini stream, each stream) ends properly and
    // holds exactly the sectors its size needs, no sector belongs to two
    // chains, and the allocation table marks its own sectors. Empty when
    // sound, else what is wrong.
    AnsiString CheckStructure() const;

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
    std::vector<LongWord> fatSectors_;
    LongWord dirStart_ = cfb::EndOfChain;
    LongWord miniFatStart_ = cfb::EndOfChain;
    std::vector<LongWord> miniFat_;
    std::vector<TEntry> entries_;
    std::vector<Byte> miniStream_;
};
