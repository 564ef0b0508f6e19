// Reading compound files.

#include "formats/import/doc/CompoundFile.h"

#include <algorithm>
#include <cstring>

#include "platform/rtl/ByteReader.h"

namespace {

using cfb::MaxRegularSector;
using cfb::NoStream;
// Directory entries read at most (a directory larger than this is damaged
// or hostile).
constexpr std::size_t MaxEntries = 1 << 20;

// A sector number, or no stream past the end of the bytes.
LongWord Read32(const std::vector<Byte>& b, std::size_t at) {
    TByteReader in(b);
    // NoStream lies above MaxRegularSector, so a link read from beyond the end stops the chain
    // loops like a proper end mark.
    return in.Has(at, 4) ? in.U32At(at) : NoStream;
}

Word Read16(const std::vector<Byte>& b, std::size_t at) { return Word(TByteReader(b).U16At(at)); }

// Folds just the letters a to z; other letters, accented ones included, must match exactly.
WideChar Upper(WideChar c) { return c >= u'a' && c <= u'z' ? WideChar(c - 32) : c; }

bool SameName(const WideString& a, const WideString& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i])) return false;
    return true;
}

}  // namespace

// Follows the links from start and returns the sectors in order. With table[3] = 7 and an end mark
// at 7, start 3 gives {3, 7}; a link from 7 back to 3 gives the same, because seen stops it.
// Callers cannot tell a broken chain from a finished one, except by its length.
std::vector<LongWord> TCompoundFile::Chain(const std::vector<LongWord>& table, LongWord start, std::size_t limit) const {
    std::vector<LongWord> chain;
    std::vector<bool> seen(table.size(), false);
    for (LongWord s = start; s <= MaxRegularSector && s < table.size() && !seen[s] && chain.size() < limit; s = table[s]) {
        seen[s] = true;
        chain.push_back(s);
    }
    return chain;
}

// The bytes of the sectors of a chain, cut at size; false when the chain
// holds fewer bytes than the size says.
bool TCompoundFile::ReadSectors(const std::vector<LongWord>& chain, Int64 size, std::vector<Byte>& out) const {
    const std::size_t sector = std::size_t(1) << sectorShift_;
    out.clear();
    // The room reserved is bounded by the chain as well as by the size, so a huge stated size
    // alone does not cause a huge allocation.
    out.reserve(static_cast<std::size_t>(std::min<Int64>(size, Int64(chain.size()) * Int64(sector))));
    for (const LongWord s : chain) {
        // The header takes the place of one sector before sector 0, hence the + 1: with 512-byte
        // sectors, sector 2 starts at 1536.
        const std::size_t at = (std::size_t(s) + 1) << sectorShift_;
        if (at >= bytes_.size()) break;
        // The last sector of the file may be cut short; the bytes that exist are taken.
        const std::size_t n = std::min(sector, bytes_.size() - at);
        out.insert(out.end(), bytes_.begin() + Int64(at), bytes_.begin() + Int64(at + n));
        if (Int64(out.size()) >= size) break;
    }
    const bool whole = Int64(out.size()) >= size;
    if (whole) out.resize(static_cast<std::size_t>(size));
    return whole;
}

// Takes over the bytes and builds the tables the other methods use. Each step needs the one
// before: the allocation table leads to the directory, whose root entry leads to the mini stream.
// It fails without an allocation table or a root entry first in the directory, whereas damage
// further on shows up as shorter tables or streams.
bool TCompoundFile::Open(std::vector<Byte> bytes) {
    bytes_ = std::move(bytes);
    if (bytes_.size() < 512 || std::memcmp(bytes_.data(), cfb::Signature, 8) != 0) return false;
    sectorShift_ = Read16(bytes_, cfb::HeaderSectorShift);
    miniShift_ = Read16(bytes_, cfb::HeaderMiniShift);
    // Sectors are 512 bytes (shift 9) or 4096 (shift 12), and mini sectors 64 bytes (shift 6).
    if ((sectorShift_ != 9 && sectorShift_ != 12) || miniShift_ != 6) return false;
    miniCutoff_ = Read32(bytes_, cfb::HeaderMiniCutoff);
    // The header counts as one sector and a partial sector at the end is covered too, so this is
    // an upper bound. It limits the chain lengths below.
    const std::size_t sectors = (bytes_.size() >> sectorShift_) + 1;
    const std::size_t perSector = (std::size_t(1) << sectorShift_) / 4;

    // The allocation table's sectors: 109 in the header, the rest in the
    // chained extension sectors.
    std::vector<LongWord> fatSectors;
    for (std::size_t i = 0; i < cfb::HeaderFatSlots; ++i) {
        const LongWord s = Read32(bytes_, cfb::HeaderFatSlotsAt + 4 * i);
        // Unused header slots hold a value above MaxRegularSector and are passed over.
        if (s <= MaxRegularSector) fatSectors.push_back(s);
    }
    std::vector<bool> seenDifat(sectors, false);
    for (LongWord d = Read32(bytes_, cfb::HeaderDifatStart); d <= MaxRegularSector && d < sectors && !seenDifat[d]; ) {
        seenDifat[d] = true;
        const std::size_t at = (std::size_t(d) + 1) << sectorShift_;
        // The last number in an extension sector is the link to the next one, so a 512-byte sector
        // lists 127 table sectors, not 128.
        for (std::size_t i = 0; i + 1 < perSector; ++i) {
            const LongWord s = Read32(bytes_, at + 4 * i);
            if (s <= MaxRegularSector) fatSectors.push_back(s);
        }
        d = Read32(bytes_, at + 4 * (perSector - 1));
        if (fatSectors.size() > sectors) break;
    }
    fat_.clear();
    // The list and the two start sectors are kept for CheckStructure, which walks these chains
    // again.
    fatSectors_ = fatSectors;
    dirStart_ = Read32(bytes_, cfb::HeaderDirStart);
    miniFatStart_ = Read32(bytes_, cfb::HeaderMiniFatStart);
    for (const LongWord s : fatSectors) {
        // Stops instead of skipping, because a sector's number is its index in fat_: with 512-byte
        // sectors, entry 5 of the second table sector describes sector 133. Leaving out one table
        // sector would shift all the links behind it.
        if (s >= sectors || fat_.size() >= sectors + perSector) break;
        const std::size_t at = (std::size_t(s) + 1) << sectorShift_;
        for (std::size_t i = 0; i < perSector; ++i) fat_.push_back(Read32(bytes_, at + 4 * i));
    }
    if (fat_.empty()) return false;

    // The directory.
    std::vector<Byte> directory;
    const std::vector<LongWord> dirChain = Chain(fat_, Read32(bytes_, cfb::HeaderDirStart), sectors);
    // Asks for the full length of the chain. If the file ends early the result is shorter, and the
    // loop below takes the entries that are complete.
    ReadSectors(dirChain, Int64(dirChain.size()) << sectorShift_, directory);
    entries_.clear();
    for (std::size_t at = 0; at + cfb::EntrySize <= directory.size() && entries_.size() < MaxEntries; at += cfb::EntrySize) {
        TEntry e;
        // The name field has room for 64 bytes, and the stored length includes the closing zero:
        // "Root Entry" has length 22, and the loop stops after 10 characters.
        const Word nameBytes = std::min<Word>(Read16(directory, at + cfb::EntryNameLength), 64);
        for (std::size_t i = 0; i + 2 <= nameBytes; i += 2) {
            const WideChar c = Read16(directory, at + i);
            if (c == 0) break;
            e.Name += c;
        }
        e.Type = directory[at + cfb::EntryType];
        e.Left = Read32(directory, at + cfb::EntryLeft);
        e.Right = Read32(directory, at + cfb::EntryRight);
        e.Child = Read32(directory, at + cfb::EntryChild);
        e.Start = Read32(directory, at + cfb::EntryStart);
        const LongWord low = Read32(directory, at + cfb::EntrySizeLow), high = Read32(directory, at + 0x7C);
        // With 512-byte sectors the upper half of the size is ignored.
        e.Size = sectorShift_ == 9 ? Int64(low) : (Int64(high) << 32 | low);
        // A size that the file could not hold counts as empty, so later reads do not rely on it.
        if (e.Size < 0 || e.Size > Int64(bytes_.size()) * 2) e.Size = 0;
        // Entries of all types are kept, unused ones too, since Left, Right and Child are indexes
        // into this list.
        entries_.push_back(e);
    }
    if (entries_.empty() || entries_[0].Type != cfb::RootEntry) return false;

    // The mini stream (the root's stream) and its table.
    const std::vector<LongWord> miniChain = Chain(fat_, entries_[0].Start, sectors);
    // The mini stream lies in ordinary sectors and holds the small streams. The size is limited to
    // the chain's length, so a root entry that claims more still yields the bytes its chain has.
    ReadSectors(miniChain, std::min<Int64>(entries_[0].Size, Int64(miniChain.size()) << sectorShift_), miniStream_);
    std::vector<Byte> miniTable;
    const std::vector<LongWord> miniFatChain = Chain(fat_, Read32(bytes_, cfb::HeaderMiniFatStart), sectors);
    ReadSectors(miniFatChain, Int64(miniFatChain.size()) << sectorShift_, miniTable);
    miniFat_.clear();
    for (std::size_t at = 0; at + 4 <= miniTable.size(); at += 4) miniFat_.push_back(Read32(miniTable, at));
    return true;
}

// The stream among the root storage's children: its red-black tree is
// walked with a stack of its own, each entry once.
const TCompoundFile::TEntry* TCompoundFile::FindRootStream(const WideString& name) const {
    // Starts at the root's child and follows Left and Right alone, so streams inside nested
    // storages are not found. The name does not guide the walk; a tree in the wrong order still
    // gives up its streams.
    std::vector<LongWord> stack{entries_[0].Child};
    std::vector<bool> seen(entries_.size(), false);
    while (!stack.empty()) {
        const LongWord id = stack.back();
        stack.pop_back();
        // Drops the NoStream links of missing neighbours, which lie beyond the list, and entries
        // reached a second time.
        if (id >= entries_.size() || seen[id]) continue;
        seen[id] = true;
        const TEntry& e = entries_[id];
        if (e.Type == cfb::StreamEntry && SameName(e.Name, name)) return &e;
        stack.push_back(e.Left);
        stack.push_back(e.Right);
    }
    return nullptr;
}

bool TCompoundFile::HasStream(const WideString& name) const { return !entries_.empty() && FindRootStream(name) != nullptr; }

// True means that the stream exists. When its chain or the file ends early, out holds fewer bytes
// than the entry's size, so callers have to check the length they need.
bool TCompoundFile::ReadStream(const WideString& name, std::vector<Byte>& out) const {
    out.clear();
    if (entries_.empty()) return false;
    const TEntry* e = FindRootStream(name);
    if (e == nullptr) return false;
    // The size decides where the start sector points: from the cutoff on it is a sector of the
    // file, below it a sector of the mini stream.
    if (e->Size >= Int64(miniCutoff_)) {
        const std::vector<LongWord> chain = Chain(fat_, e->Start, fat_.size());
        ReadSectors(chain, e->Size, out);
        return true;
    }
    // A small stream: 64-byte sectors of the mini stream.
    const std::size_t mini = std::size_t(1) << miniShift_;
    for (const LongWord s : Chain(miniFat_, e->Start, miniFat_.size())) {
        // No + 1 here, unlike in ReadSectors: the mini stream has no header, so mini sector 0
        // starts at offset 0.
        const std::size_t at = std::size_t(s) * mini;
        if (at >= miniStream_.size()) break;
        // Cuts the last piece to the stream's size: 100 bytes are read as 64 and then 36.
        const std::size_t n = std::min({mini, miniStream_.size() - at, std::size_t(e->Size) - out.size()});
        out.insert(out.end(), miniStream_.begin() + Int64(at), miniStream_.begin() + Int64(at + n));
        if (Int64(out.size()) >= e->Size) break;
    }
    return true;
}

namespace {

// Follows one chain of a table, marking each link in used with the chain's
// number; what is wrong with it goes to problem.
Int64 WalkChain(const std::vector<LongWord>& table, LongWord start, std::vector<Integer>& used, Integer owner,
                const char* what, AnsiString& problem) {
    // Unlike Chain, this accepts just the end mark as a proper end. It returns the links counted
    // so far and leaves an earlier problem in place, so the first one found is the one reported.
    Int64 length = 0;
    for (LongWord s = start; s != cfb::EndOfChain; s = table[s]) {
        if (s >= table.size() || s >= used.size()) {
            if (problem.empty()) problem = std::string(what) + ": sector " + std::to_string(s) + " out of range";
            return length;
        }
        // Catches two chains sharing a sector and also a loop, since a chain that returns to
        // itself meets its own number.
        if (used[s] >= 0) {
            if (problem.empty())
                problem = std::string(what) + ": sector " + std::to_string(s) + " already used by chain " + std::to_string(used[s]);
            return length;
        }
        used[s] = owner;
        ++length;
    }
    return length;
}

}  // namespace

// Checks that every sector belongs to exactly one chain and that chain lengths agree with the
// stored sizes. Needs a successful Open before it; an empty result means that no problem was
// found. It is stricter than reading, which puts up with damaged chains.
AnsiString TCompoundFile::CheckStructure() const {
    AnsiString problem;
    if (entries_.empty()) return "no directory";
    if (bytes_.size() % cfb::SectorSize != 0) return "file size is not a whole number of sectors";
    // The header is not counted here: a file of 2048 bytes has 3 sectors, numbered 0 to 2.
    const std::size_t sectors = bytes_.size() / cfb::SectorSize - 1;
    if (fat_.size() < sectors) return "allocation table shorter than the file";
    std::vector<Integer> used(sectors, -1);
    Integer owner = 0;
    for (const LongWord s : fatSectors_) {
        if (s >= sectors || fat_[s] != cfb::FatSector) return "allocation table sector " + std::to_string(s) + " not marked as such";
        // The allocation table's own sectors are marked first, as owner 0, so that a chain running
        // into them is reported.
        used[s] = owner;
    }
    if (Read32(bytes_, cfb::HeaderFatCount) != fatSectors_.size()) return "allocation table sector count differs";
    WalkChain(fat_, dirStart_, used, ++owner, "directory", problem);
    const Int64 miniFatLength = miniFatStart_ == cfb::EndOfChain ? 0 : WalkChain(fat_, miniFatStart_, used, ++owner, "mini table", problem);
    if (miniFatLength != Read32(bytes_, cfb::HeaderMiniFatCount) && problem.empty()) problem = "mini table length differs";
    // Rounds up to whole units: 513 bytes need 2 sectors of 512, and 512 bytes need 1.
    const auto sectorsFor = [](Int64 size, Integer unit) { return (size + unit - 1) / unit; };
    const TEntry& root = entries_[0];
    if (root.Size > 0) {
        if (WalkChain(fat_, root.Start, used, ++owner, "mini stream", problem) != sectorsFor(root.Size, cfb::SectorSize) && problem.empty())
            problem = "mini stream size differs from its chain";
    }
    std::vector<Integer> usedMini(static_cast<std::size_t>(root.Size / cfb::MiniSectorSize), -1);
    std::vector<LongWord> miniTable = miniFat_;
    // The table fills whole sectors and may have more links than there are mini sectors; those
    // beyond the mini stream are cut off.
    if (miniTable.size() > usedMini.size()) miniTable.resize(usedMini.size());
    for (std::size_t i = 1; i < entries_.size() && problem.empty(); ++i) {
        const TEntry& e = entries_[i];
        if (e.Type != cfb::StreamEntry) continue;
        const std::string name = "stream " + std::to_string(i);
        // An empty stream owns no sectors, so its start sector is not looked at.
        if (e.Size == 0) continue;
        if (e.Size >= Int64(miniCutoff_)) {
            if (WalkChain(fat_, e.Start, used, ++owner, name.c_str(), problem) != sectorsFor(e.Size, cfb::SectorSize) && problem.empty())
                problem = name + ": size differs from its chain";
        } else if (WalkChain(miniTable, e.Start, usedMini, ++owner, name.c_str(), problem) != sectorsFor(e.Size, cfb::MiniSectorSize) &&
                   problem.empty()) {
            problem = name + ": size differs from its mini chain";
        }
    }
    // What no chain has claimed must be marked free or as an extension sector of the allocation
    // table; the latter are not walked above.
    for (std::size_t s = 0; s < sectors && problem.empty(); ++s)
        if (used[s] < 0 && fat_[s] != cfb::FreeSector && fat_[s] != cfb::DifatSector) problem = "sector " + std::to_string(s) + " allocated but in no chain";
    return problem;
}
