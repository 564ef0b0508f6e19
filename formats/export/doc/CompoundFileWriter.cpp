// Writing compound files.

#include "formats/export/doc/CompoundFileWriter.h"

#include <algorithm>
#include <cstring>

#include "formats/export/doc/DocWriterBytes.h"
#include "formats/import/doc/CompoundFile.h"
#include "platform/rtl/Exceptions.h"

namespace {

using qrv::docbytes::Set16;
using qrv::docbytes::Set32;

// Lays out named byte streams as one compound file in memory. AddStream checks and stores the
// streams; Build leaves them unchanged and returns the file. Build gives small streams their place
// in the mini stream, chains the big streams, the mini stream, its table and the directory in one
// allocation table, then writes the header and the sectors. Chains are made in the same order in
// which the sectors are later copied, and the sector numbers in the directory and the header hold
// true through that shared order.
std::size_t SectorsFor(std::size_t size, std::size_t unit) { return (size + unit - 1) / unit; }

// Folds a to z and leaves other characters as they are, so those compare by their own code.
WideChar Upper(WideChar c) { return c >= u'a' && c <= u'z' ? WideChar(c - 32) : c; }

// The order of the directory tree: shorter names first, then by the
// upper-cased characters.
bool NameLess(const WideString& a, const WideString& b) {
    // Length decides before content, so "Data" with 4 characters sorts before "1Table" with 6.
    if (a.size() != b.size()) return a.size() < b.size();
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i])) return Upper(a[i]) < Upper(b[i]);
    // Equal names give false both ways round, as std::sort demands of its order.
    return false;
}

}  // namespace

void TCompoundFileWriter::AddStream(const WideString& name, std::vector<Byte> bytes) {
    // A directory entry has room for 32 UTF-16 units including the closing zero, hence 31. A bad
    // name throws before anything is stored.
    if (name.empty() || name.size() > 31) throw Exception("A compound-file stream name must have 1 to 31 characters.");
    streams_.push_back(TStream{name, std::move(bytes)});
}

std::vector<Byte> TCompoundFileWriter::Build() const {
    constexpr std::size_t sector = cfb::SectorSize, mini = cfb::MiniSectorSize;
    // Entry 0 is the root; the streams follow in the order added.
    std::vector<std::size_t> sorted(streams_.size());
    for (std::size_t i = 0; i < sorted.size(); ++i) sorted[i] = i;
    // Stream numbers are sorted, not the streams: the tree links follow the name order while
    // entries and data keep the order added.
    std::sort(sorted.begin(), sorted.end(), [&](std::size_t a, std::size_t b) { return NameLess(streams_[a].Name, streams_[b].Name); });

    // The mini stream and its table.
    std::vector<Byte> miniStream;
    std::vector<LongWord> miniFat;
    // An empty stream keeps this value, since neither of the two loops below gives it a sector.
    std::vector<LongWord> starts(streams_.size(), cfb::EndOfChain);
    for (std::size_t i = 0; i < streams_.size(); ++i) {
        const std::vector<Byte>& bytes = streams_[i].Bytes;
        if (bytes.empty() || bytes.size() >= cfb::MiniCutoff) continue;
        const std::size_t n = SectorsFor(bytes.size(), mini);
        starts[i] = LongWord(miniFat.size());
        // The argument is worked out before the push, so the unit at index 4 points to 5; the last
        // unit of a stream ends the chain.
        for (std::size_t k = 0; k < n; ++k) miniFat.push_back(k + 1 < n ? LongWord(miniFat.size() + 1) : cfb::EndOfChain);
        miniStream.insert(miniStream.end(), bytes.begin(), bytes.end());
        // Padding to whole units keeps the next stream's start in step with its table index: 100
        // bytes take two 64-byte units, with 28 zeros at the end.
        miniStream.resize(miniFat.size() * mini, 0);
    }

    // Sectors in file order: big streams, mini stream, mini table,
    // directory, then the allocation table (and its extension sectors).
    std::vector<LongWord> fat;
    std::vector<const std::vector<Byte>*> contents;
    // Reserves consecutive sectors for a part of the given size and returns the first one's
    // number. A part of size zero takes none and yields the end-of-chain value.
    const auto addChain = [&](std::size_t bytes) {
        const std::size_t n = SectorsFor(bytes, sector);
        if (n == 0) return cfb::EndOfChain;
        const LongWord first = LongWord(fat.size());
        for (std::size_t k = 0; k < n; ++k) fat.push_back(k + 1 < n ? LongWord(fat.size() + 1) : cfb::EndOfChain);
        return first;
    };
    for (std::size_t i = 0; i < streams_.size(); ++i) {
        if (streams_[i].Bytes.size() < cfb::MiniCutoff) continue;
        starts[i] = addChain(streams_[i].Bytes.size());
        // The pointers stay valid because Build does not change streams_. Their order must match
        // the addChain calls.
        contents.push_back(&streams_[i].Bytes);
    }
    const LongWord miniStreamStart = addChain(miniStream.size());
    std::vector<Byte> miniFatBytes(miniFat.size() * 4);
    for (std::size_t i = 0; i < miniFat.size(); ++i) Set32(miniFatBytes, 4 * i, miniFat[i]);
    // Four 0xFF bytes make a free entry, so the unused rest of the table reads as free units.
    miniFatBytes.resize(SectorsFor(miniFatBytes.size(), sector) * sector, 0xFF);
    const LongWord miniFatStart = addChain(miniFatBytes.size());
    const std::size_t entries = streams_.size() + 1;
    std::vector<Byte> directory(SectorsFor(entries * cfb::EntrySize, sector) * sector, 0);
    const LongWord dirStart = addChain(directory.size());

    // The allocation table covers every sector including its own and the
    // extension sectors that list those beyond the header's 109.
    constexpr std::size_t perSector = sector / 4;
    std::size_t fatCount = 0, difatCount = 0;
    for (;;) {
        // Adding table sectors can itself call for more, so the counts are repeated until they
        // settle. With 128 sectors before it, the table needs 1 sector, then 129 entries need 2,
        // and 130 still need 2.
        const std::size_t total = fat.size() + fatCount + difatCount;
        const std::size_t needFat = SectorsFor(total, perSector);
        const std::size_t needDifat = needFat > std::size_t(cfb::HeaderFatSlots) ? SectorsFor(needFat - cfb::HeaderFatSlots, perSector - 1) : 0;
        if (needFat == fatCount && needDifat == difatCount) break;
        fatCount = needFat;
        difatCount = needDifat;
    }
    const LongWord fatFirst = LongWord(fat.size());
    for (std::size_t k = 0; k < fatCount; ++k) fat.push_back(cfb::FatSector);
    const LongWord difatFirst = difatCount ? LongWord(fat.size()) : cfb::EndOfChain;
    for (std::size_t k = 0; k < difatCount; ++k) fat.push_back(cfb::DifatSector);
    // The loop above made the table large enough, so this adds free entries and cuts nothing off.
    fat.resize(fatCount * perSector, cfb::FreeSector);

    // The directory: the root, then one entry per stream; the streams form
    // a balanced tree below the root.
    std::vector<LongWord> left(entries, cfb::NoStream), right(entries, cfb::NoStream);
    // Takes the middle of the sorted range [from, to) as the subtree's root and returns its entry
    // number, or NoStream for an empty range. With four names, index 2 is the root, with 1 to its
    // left and 3 to its right. The lambda is handed itself because it cannot name itself.
    const auto buildTree = [&](auto& self, std::size_t from, std::size_t to) -> LongWord {
        if (from >= to) return cfb::NoStream;
        const std::size_t middle = from + (to - from) / 2;
        const std::size_t id = sorted[middle] + 1;
        left[id] = self(self, from, middle);
        right[id] = self(self, middle + 1, to);
        return LongWord(id);
    };
    const LongWord rootChild = buildTree(buildTree, 0, sorted.size());
    const auto putEntry = [&](std::size_t id, const WideString& name, Byte type, LongWord child, LongWord start, std::size_t size) {
        const std::size_t at = id * cfb::EntrySize;
        for (std::size_t k = 0; k < name.size(); ++k) Set16(directory, at + 2 * k, name[k]);
        // The length is in bytes and counts the closing zero: "Root Entry" gives 2 * 11 = 22.
        Set16(directory, at + cfb::EntryNameLength, Word(2 * (name.size() + 1)));
        directory[at + cfb::EntryType] = type;
        directory[at + cfb::EntryColor] = 1;  // black
        Set32(directory, at + cfb::EntryLeft, left[id]);
        Set32(directory, at + cfb::EntryRight, right[id]);
        Set32(directory, at + cfb::EntryChild, child);
        Set32(directory, at + cfb::EntryStart, start);
        Set32(directory, at + cfb::EntrySizeLow, LongWord(size));
    };
    // The root entry's start and size describe the mini stream, through which the small streams
    // are found.
    putEntry(0, u"Root Entry", cfb::RootEntry, rootChild, miniStreamStart, miniStream.size());
    for (std::size_t i = 0; i < streams_.size(); ++i)
        putEntry(i + 1, streams_[i].Name, cfb::StreamEntry, cfb::NoStream, starts[i], streams_[i].Bytes.size());
    // Unused entries of the last directory sector.
    for (std::size_t id = entries; id * cfb::EntrySize < directory.size(); ++id) {
        const std::size_t at = id * cfb::EntrySize;
        Set32(directory, at + cfb::EntryLeft, cfb::NoStream);
        Set32(directory, at + cfb::EntryRight, cfb::NoStream);
        Set32(directory, at + cfb::EntryChild, cfb::NoStream);
    }

    // The header.
    const std::size_t totalSectors = std::size_t(fatFirst) + fatCount + difatCount;
    // The header fills one sector's space ahead of sector 0, so sector n begins at (n + 1) * 512.
    std::vector<Byte> out((totalSectors + 1) * sector, 0);
    std::memcpy(out.data(), cfb::Signature, 8);
    Set16(out, 0x18, 0x003E);  // minor version
    Set16(out, 0x1A, 0x0003);  // major version 3
    Set16(out, 0x1C, 0xFFFE);  // little-endian
    Set16(out, cfb::HeaderSectorShift, cfb::SectorShift);
    Set16(out, cfb::HeaderMiniShift, cfb::MiniShift);
    Set32(out, cfb::HeaderFatCount, LongWord(fatCount));
    Set32(out, cfb::HeaderDirStart, dirStart);
    Set32(out, cfb::HeaderMiniCutoff, cfb::MiniCutoff);
    Set32(out, cfb::HeaderMiniFatStart, miniFat.empty() ? cfb::EndOfChain : miniFatStart);
    Set32(out, cfb::HeaderMiniFatCount, LongWord(SectorsFor(miniFat.size() * 4, sector)));
    Set32(out, cfb::HeaderDifatStart, difatFirst);
    Set32(out, cfb::HeaderDifatCount, LongWord(difatCount));
    for (std::size_t k = 0; k < std::size_t(cfb::HeaderFatSlots); ++k)
        Set32(out, cfb::HeaderFatSlotsAt + 4 * k, k < fatCount ? LongWord(fatFirst + k) : cfb::FreeSector);

    // The sectors.
    std::size_t at = sector;
    // Moves on by whole sectors; the gap after the data keeps the zeros that out was made with.
    const auto putBytes = [&](const std::vector<Byte>& bytes) {
        std::copy(bytes.begin(), bytes.end(), out.begin() + Int64(at));
        at += SectorsFor(bytes.size(), sector) * sector;
    };
    for (const std::vector<Byte>* bytes : contents) putBytes(*bytes);
    putBytes(miniStream);
    if (!miniFat.empty()) putBytes(miniFatBytes);
    putBytes(directory);
    for (std::size_t k = 0; k < fat.size(); ++k) Set32(out, at + 4 * k, fat[k]);
    at += fatCount * sector;
    for (std::size_t d = 0; d < difatCount; ++d) {
        for (std::size_t k = 0; k + 1 < perSector; ++k) {
            // The first extension sector goes on at table sector 109, after the header's slots,
            // and the second at 109 + 127 = 236.
            const std::size_t index = std::size_t(cfb::HeaderFatSlots) + d * (perSector - 1) + k;
            Set32(out, at + 4 * k, index < fatCount ? LongWord(fatFirst + index) : cfb::FreeSector);
        }
        // The last slot is no table sector but the link to the next extension sector.
        Set32(out, at + 4 * (perSector - 1), d + 1 < difatCount ? LongWord(difatFirst + d + 1) : cfb::EndOfChain);
        at += sector;
    }
    return out;
}
