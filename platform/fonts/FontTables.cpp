/*
 * Parses the sfnt tables that text measuring needs, either from byte vectors the caller supplies
 * or straight from a font file. For a file, TFontFileFace finds the table directory of one face
 * and reads single tables on request; ReadFontFileFaceInfo picks the header tables, passes them to
 * ReadFaceInfo and then insists on a usable character map. Kerning is separate: ReadKernTable sums
 * the old 'kern' table, while ReadGposKerning collects pair lookups and asks PairValue about glyph
 * pairs. Reads go through TByteReader, whose Failed state ends loops and voids results.
 */
#include "platform/fonts/FontTables.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "platform/rtl/ByteReader.h"

namespace qrv {

namespace {

// Index of a glyph in a coverage table, -1 when not covered.
Integer CoverageIndex(TByteReader& r, std::size_t table, Word glyph) {
    std::uint32_t format = r.U16BeAt(table);
    if (format == 1) {
        std::uint32_t count = r.U16BeAt(table + 2);
        std::uint32_t lo = 0, hi = count;
        // Binary search, which relies on the glyph list being in ascending order; a failed read
        // ends it and the glyph counts as not covered.
        while (lo < hi && !r.Failed()) {
            std::uint32_t mid = (lo + hi) / 2;
            std::uint32_t g = r.U16BeAt(table + 4 + 2 * mid);
            if (g == glyph) return Integer(mid);
            if (g < glyph) lo = mid + 1; else hi = mid;
        }
    } else if (format == 2) {
        std::uint32_t count = r.U16BeAt(table + 2);
        for (std::uint32_t i = 0; i < count && !r.Failed(); ++i) {
            std::size_t rec = table + 4 + 6 * std::size_t(i);
            std::uint32_t start = r.U16BeAt(rec), end = r.U16BeAt(rec + 2);
            // A range stores the coverage index of its first glyph: with start 40, end 45 and
            // stored index 10, glyph 43 gets 10 + 3 = 13.
            if (glyph >= start && glyph <= end) return Integer(r.U16BeAt(rec + 4) + (glyph - start));
        }
    }
    return -1;
}

// The class of a glyph in a class definition table. A glyph the table does not list belongs to
// class 0, which is a real class and can carry kerning, so there is no separate answer for
// missing.
std::uint32_t GlyphClass(TByteReader& r, std::size_t table, Word glyph) {
    std::uint32_t format = r.U16BeAt(table);
    if (format == 1) {
        std::uint32_t start = r.U16BeAt(table + 2), count = r.U16BeAt(table + 4);
        // Format 1 is a plain array from the start glyph: with start 100 and count 5, glyph 102
        // reads the entry at table + 10, and glyph 105 is outside and gets class 0.
        if (glyph >= start && glyph - start < count) return r.U16BeAt(table + 6 + 2 * (glyph - start));
    } else if (format == 2) {
        std::uint32_t count = r.U16BeAt(table + 2);
        for (std::uint32_t i = 0; i < count && !r.Failed(); ++i) {
            std::size_t rec = table + 4 + 6 * std::size_t(i);
            if (glyph >= r.U16BeAt(rec) && glyph <= r.U16BeAt(rec + 2)) return r.U16BeAt(rec + 4);
        }
    }
    return 0;
}

int BitCount(std::uint32_t v) { return __builtin_popcount(v); }

// Size of a value record and the offset of its XAdvance inside it (-1 when
// the format has none).
std::size_t ValueRecordSize(std::uint32_t format) { return 2 * std::size_t(BitCount(format & 0xFF)); }
Integer XAdvanceOffset(std::uint32_t format) {
    // Fields are stored in bit order, 2 bytes each, so XAdvance follows whichever of the two
    // placement fields exist: format 0x0005 has one before it and gives 2, format 0x0004 gives 0.
    return (format & 0x0004) ? 2 * BitCount(format & 0x0003) : -1;
}

// The XAdvance of a pair in one pair-positioning subtable; false when the
// subtable does not apply to the pair.
bool PairValue(TByteReader& r, std::size_t sub, Word first, Word second, Integer& value) {
    std::uint32_t format = r.U16BeAt(sub);
    // Both formats are keyed by the first glyph, so coverage is the quick way out before any pair
    // data is read.
    Integer cov = CoverageIndex(r, sub + r.U16BeAt(sub + 2), first);
    if (cov < 0 || r.Failed()) return false;
    std::uint32_t vf1 = r.U16BeAt(sub + 4), vf2 = r.U16BeAt(sub + 6);
    std::size_t size1 = ValueRecordSize(vf1), size2 = ValueRecordSize(vf2);
    Integer xadv = XAdvanceOffset(vf1);
    if (format == 1) {
        std::uint32_t setCount = r.U16BeAt(sub + 8);
        // In format 1 the coverage index picks the pair set of the first glyph.
        if (std::uint32_t(cov) >= setCount) return false;
        std::size_t set = sub + r.U16BeAt(sub + 10 + 2 * std::size_t(cov));
        std::uint32_t count = r.U16BeAt(set);
        // A record is the second glyph's id followed by both value records; the size of the second
        // one counts although its contents are not used.
        std::size_t recSize = 2 + size1 + size2;
        std::uint32_t lo = 0, hi = count;
        while (lo < hi && !r.Failed()) {
            std::uint32_t mid = (lo + hi) / 2;
            std::size_t rec = set + 2 + recSize * mid;
            std::uint32_t g = r.U16BeAt(rec);
            if (g == second) {
                // A pair that is found applies even when the format has no XAdvance. It then
                // reports 0, and the caller stops looking in later subtables of the lookup.
                value = xadv < 0 ? 0 : r.S16BeAt(rec + 2 + std::size_t(xadv));
                return !r.Failed();
            }
            if (g < second) lo = mid + 1; else hi = mid;
        }
        return false;
    }
    if (format == 2) {
        std::uint32_t class1 = GlyphClass(r, sub + r.U16BeAt(sub + 8), first);
        std::uint32_t class2 = GlyphClass(r, sub + r.U16BeAt(sub + 10), second);
        std::uint32_t class1Count = r.U16BeAt(sub + 12), class2Count = r.U16BeAt(sub + 14);
        if (class1 >= class1Count || class2 >= class2Count) return false;
        // The values form a matrix with one row per first class. With class2Count 5, classes 2 and
        // 3, and 2-byte records, the index is 2 * 5 + 3 = 13 and the record lies at sub + 16 + 26.
        std::size_t rec = sub + 16 + (std::size_t(class1) * class2Count + class2) * (size1 + size2);
        value = xadv < 0 ? 0 : r.S16BeAt(rec + std::size_t(xadv));
        return !r.Failed();
    }
    return false;
}

// The table directory of one face of a font file, read with plain reads.
// Offsets and lengths come from the file and are checked against its size
// before a table is read.
class TFontFileFace {
public:
    // Each early return leaves ok_ false, so a half-read face is not used. faces_ is kept apart
    // from ok_ because the face count can be known even when the wanted face is not readable.
    TFontFileFace(const AnsiString& path, Integer index) {
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) return;
        struct stat st {};
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return;
        // The size must be set before the first call of Bytes, which checks its range against it.
        size_ = std::uint64_t(st.st_size);
        TTableBytes header = Bytes(0, 12);
        TByteReader h(header);
        std::uint64_t face = 0;
        if (h.U32BeAt(0) == 0x74746366) {  // 'ttcf'
            // A count the offset list cannot hold is refused.
            std::uint64_t count = h.U32BeAt(8);
            // A 52-byte file has room for (52 - 12) / 4 = 10 offsets, so a count of 11 leaves
            // faces_ at 0.
            if (count > (size_ - 12) / 4) return;
            faces_ = Integer(count);
            if (index < 0 || index >= faces_) return;
            TTableBytes offset = Bytes(12 + 4 * std::uint64_t(index), 4);
            TByteReader o(offset);
            face = o.U32BeAt(0);
            if (o.Failed()) return;
        } else {
            faces_ = 1;
            if (index != 0) return;
        }
        TTableBytes sfnt = Bytes(face, 12);
        TByteReader s(sfnt);
        std::uint32_t version = s.U32BeAt(0);
        // Accepts version 1.0, 'OTTO' (CFF outlines) and 'true'. Anything else is no font, and the
        // count set above is taken back, for a collection as well.
        if (s.Failed() || (version != 0x00010000 && version != 0x4F54544F && version != 0x74727565)) {
            faces_ = 0;
            return;
        }
        std::uint32_t count = s.U16BeAt(4);
        TTableBytes directory = Bytes(face + 12, 16 * std::uint64_t(count));
        TByteReader d(directory);
        // A directory cut off by the end of the file is refused as a whole rather than used in
        // part.
        if (d.Failed() || directory.size() != 16 * std::size_t(count)) return;
        for (std::uint32_t i = 0; i < count; ++i) {
            std::size_t rec = 16 * std::size_t(i);
            LongWord tag = MakeTableTag(char(d.U8At(rec)), char(d.U8At(rec + 1)), char(d.U8At(rec + 2)),
                                        char(d.U8At(rec + 3)));
            // The checksum at rec + 4 is not looked at. When a tag occurs twice, the later record
            // wins.
            tables_[tag] = {d.U32BeAt(rec + 8), d.U32BeAt(rec + 12)};
        }
        ok_ = true;
    }
    ~TFontFileFace() {
        if (fd_ >= 0) ::close(fd_);
    }
    TFontFileFace(const TFontFileFace&) = delete;
    TFontFileFace& operator=(const TFontFileFace&) = delete;

    bool Ok() const { return ok_; }
    Integer Faces() const { return faces_; }
    bool Has(LongWord tag) const { return tables_.count(tag) != 0; }

    // The table's bytes (at most `limit` of them); empty when it is missing
    // or reaches past the end of the file.
    TTableBytes Table(LongWord tag, std::uint32_t limit = 0xFFFFFFFF) const {
        auto it = tables_.find(tag);
        if (it == tables_.end()) return {};
        auto [offset, length] = it->second;
        // The sum is made in 64 bits, since offset and length are 32-bit numbers from the file and
        // could wrap.
        if (std::uint64_t(offset) + length > size_) return {};
        return Bytes(offset, std::min(length, limit));
    }

private:
    // Reads all of the range or returns nothing. Testing the offset first keeps size_ - offset
    // from going below zero, and the range test comes before the resize, so a false length cannot
    // ask for more memory than the file is long.
    TTableBytes Bytes(std::uint64_t offset, std::uint64_t length) const {
        TTableBytes bytes;
        if (fd_ < 0 || offset > size_ || length > size_ - offset) return bytes;
        bytes.resize(std::size_t(length));
        std::size_t done = 0;
        while (done < bytes.size()) {
            // A read may deliver less than asked, so it goes on from where it stopped; an error or
            // an early end drops what was read.
            ssize_t n = ::pread(fd_, bytes.data() + done, bytes.size() - done, off_t(offset + done));
            if (n <= 0) return {};
            done += std::size_t(n);
        }
        return bytes;
    }

    // Owned by the object and closed in the destructor, which is why copying is deleted.
    int fd_ = -1;
    std::uint64_t size_ = 0;
    Integer faces_ = 0;
    bool ok_ = false;
    std::map<LongWord, std::pair<std::uint32_t, std::uint32_t>> tables_;  // tag -> offset, length
};

}  // namespace

// Face 0 is opened just to learn the count; for a collection this means that its first face must
// have a valid header.
Integer CountFontFileFaces(const AnsiString& path) { return TFontFileFace(path, 0).Faces(); }

bool ReadFontFileFaceInfo(const AnsiString& path, Integer index, TFaceInfo& info) {
    TFontFileFace file(path, index);
    if (!file.Ok()) return false;
    // Outlines (FreeType calls other sfnt faces not scalable) and glyphs.
    if (!file.Has(MakeTableTag('g', 'l', 'y', 'f')) && !file.Has(MakeTableTag('C', 'F', 'F', ' ')) &&
        !file.Has(MakeTableTag('C', 'F', 'F', '2')))
        return false;
    // Six bytes reach just past the glyph count at offset 4; a font without glyphs is refused.
    TTableBytes maxp = file.Table(MakeTableTag('m', 'a', 'x', 'p'), 6);
    TByteReader m(maxp);
    if (m.U16BeAt(4) == 0 || m.Failed()) return false;
    // Only the encoding records of the character maps are needed.
    TTableBytes cmapHead = file.Table(MakeTableTag('c', 'm', 'a', 'p'), 4);
    TByteReader ch(cmapHead);
    std::uint32_t records = ch.U16BeAt(2);
    if (ch.Failed()) return false;
    // The head is read first to learn the number of records, so that the limit can leave out the
    // mappings themselves: 3 records need 4 + 24 = 28 bytes.
    TTableBytes cmap = file.Table(MakeTableTag('c', 'm', 'a', 'p'), 4 + 8 * records);
    if (!ReadFaceInfo(file.Table(MakeTableTag('h', 'e', 'a', 'd')), file.Table(MakeTableTag('h', 'h', 'e', 'a')),
                      file.Table(MakeTableTag('O', 'S', '/', '2')), file.Table(MakeTableTag('p', 'o', 's', 't'), 32),
                      file.Table(MakeTableTag('n', 'a', 'm', 'e')), cmap, info))
        return false;
    // The map the face is measured through: (3,0) for a symbol face, else a
    // Unicode one ((0,*), (3,1), (3,10)).
    TByteReader c(cmap);
    bool unicode = false;
    for (std::uint32_t i = 0; i < records && c.Has(4 + 8 * std::size_t(i), 8); ++i) {
        std::uint32_t platform = c.U16BeAt(4 + 8 * i), encoding = c.U16BeAt(6 + 8 * i);
        if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) unicode = true;
    }
    // ReadFaceInfo has already set SymbolCmap from the same records, so the loop above looks for
    // Unicode maps alone.
    return info.SymbolCmap || unicode;
}

// One pass keeps the best record so far: rank 3 for Windows in US English, 2 for other Windows
// languages, 1 for Macintosh Roman in English. The text is decoded after the loop, once the winner
// is known.
AnsiString ReadFamilyName(const TTableBytes& name) {
    TByteReader r(name);
    std::uint32_t count = r.U16BeAt(2);
    std::size_t strings = r.U16BeAt(4);
    int bestRank = 0;
    std::size_t bestOffset = 0, bestLength = 0;
    bool bestWide = false;
    for (std::uint32_t i = 0; i < count && !r.Failed(); ++i) {
        std::size_t rec = 6 + 12 * std::size_t(i);
        std::uint32_t platform = r.U16BeAt(rec), encoding = r.U16BeAt(rec + 2), language = r.U16BeAt(rec + 4);
        if (r.U16BeAt(rec + 6) != 1) continue;
        int rank = 0;
        if (platform == 3 && (encoding == 0 || encoding == 1)) rank = language == 0x409 ? 3 : 2;
        else if (platform == 1 && encoding == 0 && language == 0) rank = 1;
        // The strict comparison keeps the first of several records with equal rank.
        if (rank > bestRank) {
            bestRank = rank;
            bestLength = r.U16BeAt(rec + 8);
            bestOffset = strings + r.U16BeAt(rec + 10);
            bestWide = platform == 3;
        }
    }
    AnsiString result;
    // The whole string is range-checked here, before the loops below read it piece by piece.
    if (bestRank == 0 || r.Failed() || !r.Has(bestOffset, bestLength)) return result;
    if (bestWide) {
        // Windows names are big-endian UTF-16. The bound i + 1 leaves out an odd last byte, and a
        // character written as a surrogate pair gives two question marks.
        for (std::size_t i = 0; i + 1 < bestLength; i += 2) {
            std::uint32_t c = r.U16BeAt(bestOffset + i);
            if (c == 0) break;
            result += c < 0x80 ? char(c) : '?';
        }
    } else {
        for (std::size_t i = 0; i < bestLength; ++i) {
            std::uint32_t c = r.U8At(bestOffset + i);
            if (c == 0) break;
            result += c < 0x80 ? char(c) : '?';
        }
    }
    return result;
}

bool ReadFaceInfo(const TTableBytes& head, const TTableBytes& hhea, const TTableBytes& os2,
                  const TTableBytes& post, const TTableBytes& name, const TTableBytes& cmap,
                  TFaceInfo& info) {
    TByteReader h(head);
    TByteReader hh(hhea);
    // With these lengths assured, the fixed offsets read from both tables below are in range.
    if (!h.Has(0, 54) || !hh.Has(0, 36)) return false;
    info.UnitsPerEm = Integer(h.U16BeAt(18));
    // Also guarantees a divisor that is not zero for code that scales by units per em.
    if (info.UnitsPerEm < 16 || info.UnitsPerEm > 16384) return false;
    std::uint32_t macStyle = h.U16BeAt(44);
    info.Bold = (macStyle & 1) != 0;
    info.Italic = (macStyle & 2) != 0;
    info.HheaAscender = hh.S16BeAt(4);
    info.HheaDescender = hh.S16BeAt(6);
    info.HheaLineGap = hh.S16BeAt(8);
    info.AdvanceWidthMax = Integer(hh.U16BeAt(10));
    // Starting values for a font without a usable OS/2 table. The hhea descender is negative below
    // the baseline, WinDescent is positive there, hence the sign.
    info.WinAscent = info.HheaAscender;
    info.WinDescent = -info.HheaDescender;

    TByteReader o(os2);
    if (o.Has(0, 78)) {
        std::uint32_t version = o.U16BeAt(0);
        info.AvgCharWidth = o.S16BeAt(2);
        info.WeightClass = Integer(o.U16BeAt(4));
        info.StrikeoutSize = o.S16BeAt(26);
        info.StrikeoutPosition = o.S16BeAt(28);
        info.PanoseFamily = Byte(o.U8At(32));
        info.PanoseSerif = Byte(o.U8At(33));
        std::uint32_t selection = o.U16BeAt(62);
        // The style bits of OS/2 replace those taken from head.
        info.Italic = (selection & 0x01) != 0;
        info.Bold = (selection & 0x20) != 0;
        info.WinAscent = Integer(o.U16BeAt(74));
        info.WinDescent = Integer(o.U16BeAt(76));
        if (version >= 1 && o.Has(78, 8)) {
            info.CodePageRange1 = o.U32BeAt(78);
            info.HasCodePageRange = true;
        }
    } else {
        info.WeightClass = info.Bold ? 700 : 400;
    }
    if (info.WinAscent + info.WinDescent <= 0) {
        info.WinAscent = info.UnitsPerEm * 4 / 5;
        info.WinDescent = info.UnitsPerEm - info.WinAscent;
    }
    if (info.StrikeoutSize <= 0) {
        info.StrikeoutSize = info.UnitsPerEm / 20;
        info.StrikeoutPosition = info.UnitsPerEm / 4;
    }

    TByteReader p(post);
    if (p.Has(0, 16)) {
        info.UnderlinePosition = p.S16BeAt(8);
        info.UnderlineThickness = p.S16BeAt(10);
        info.FixedPitch = p.U32BeAt(12) != 0;
    }
    // A thickness of zero or less means post gave no usable line, so the position is replaced too:
    // 1000 units give a thickness of 50 at -100.
    if (info.UnderlineThickness <= 0) {
        info.UnderlineThickness = info.UnitsPerEm / 20;
        info.UnderlinePosition = -info.UnitsPerEm / 10;
    }

    TByteReader c(cmap);
    std::uint32_t records = c.U16BeAt(2);
    for (std::uint32_t i = 0; i < records && c.Has(4 + 8 * std::size_t(i), 8); ++i) {
        if (c.U16BeAt(4 + 8 * i) == 3 && c.U16BeAt(6 + 8 * i) == 0) info.SymbolCmap = true;
    }

    info.Family = ReadFamilyName(name);
    return true;
}

// Adds up the values of all usable subtables per pair. The key holds the left glyph in the high
// half, so walking the map gives pairs sorted by left, then right glyph.
std::vector<TGlyphKernPair> ReadKernTable(const TTableBytes& kern) {
    std::vector<TGlyphKernPair> pairs;
    TByteReader r(kern);
    if (r.U16BeAt(0) != 0) return pairs;  // only the Windows layout of the table
    std::uint32_t tables = r.U16BeAt(2);
    std::map<std::uint32_t, Integer> sums;
    std::size_t at = 4;
    for (std::uint32_t t = 0; t < tables && r.Has(at, 6); ++t) {
        std::size_t length = r.U16BeAt(at + 2);
        std::uint32_t coverage = r.U16BeAt(at + 4);
        std::uint32_t format = coverage >> 8;
        bool horizontal = (coverage & 1) != 0, minimum = (coverage & 2) != 0,
             cross = (coverage & 4) != 0, replace = (coverage & 8) != 0;
        if (format == 0 && horizontal && !minimum && !cross) {
            std::uint32_t count = r.U16BeAt(at + 6);
            // The 16-bit length overflows in big tables: trust the pair count
            // as far as the table's bytes go.
            std::size_t avail = r.Size() > at + 14 ? (r.Size() - at - 14) / 6 : 0;
            count = std::uint32_t(std::min<std::size_t>(count, avail));
            if (replace) sums.clear();
            for (std::uint32_t i = 0; i < count; ++i) {
                std::size_t rec = at + 14 + 6 * std::size_t(i);
                std::uint32_t key = (r.U16BeAt(rec) << 16) | r.U16BeAt(rec + 2);
                sums[key] += r.S16BeAt(rec + 4);
            }
            // 11000 pairs take 14 + 66000 = 66014 bytes, which a 16-bit length stores as 478.
            // Going by the pair count keeps the next step from landing inside the pairs.
            length = std::max<std::size_t>(length, 14 + 6 * std::size_t(count));
        }
        // A length shorter than the subtable's own header cannot lead to a next one, and 0 would
        // read the same place again.
        if (length < 6) break;
        at += length;
    }
    pairs.reserve(sums.size());
    for (const auto& [key, value] : sums) {
        // Values that cancel out across subtables leave no pair.
        if (value != 0) pairs.push_back({Word(key >> 16), Word(key & 0xFFFF), value});
    }
    return pairs;
}

// Works in three stages: gather the lookups of the 'kern' features, list their pair subtables,
// then try each ordered pair of the given glyphs. Features are taken from the whole feature list,
// whatever script uses them.
std::vector<TGlyphKernPair> ReadGposKerning(const TTableBytes& gpos,
                                            const std::vector<Word>& glyphs) {
    std::vector<TGlyphKernPair> pairs;
    TByteReader r(gpos);
    if (r.U16BeAt(0) != 1) return pairs;
    std::size_t featureList = r.U16BeAt(6), lookupList = r.U16BeAt(8);
    std::vector<std::uint32_t> lookups;
    std::uint32_t features = r.U16BeAt(featureList);
    for (std::uint32_t i = 0; i < features && !r.Failed(); ++i) {
        std::size_t rec = featureList + 2 + 6 * std::size_t(i);
        if (r.U32BeAt(rec) != 0x6B65726E) continue;  // 'kern'
        std::size_t feature = featureList + r.U16BeAt(rec + 4);
        std::uint32_t count = r.U16BeAt(feature + 2);
        for (std::uint32_t k = 0; k < count && !r.Failed(); ++k) lookups.push_back(r.U16BeAt(feature + 4 + 2 * k));
    }
    // Several features may name the same lookup; without removing repeats its kerning would be
    // added more than once.
    std::sort(lookups.begin(), lookups.end());
    lookups.erase(std::unique(lookups.begin(), lookups.end()), lookups.end());

    // The pair subtables of every kerning lookup, in lookup order.
    std::vector<std::vector<std::size_t>> subtables;
    std::uint32_t lookupCount = r.U16BeAt(lookupList);
    for (std::uint32_t index : lookups) {
        if (index >= lookupCount || r.Failed()) continue;
        std::size_t lookup = lookupList + r.U16BeAt(lookupList + 2 + 2 * std::size_t(index));
        std::uint32_t type = r.U16BeAt(lookup);
        std::uint32_t count = r.U16BeAt(lookup + 4);
        std::vector<std::size_t> subs;
        for (std::uint32_t s = 0; s < count && !r.Failed(); ++s) {
            std::size_t sub = lookup + r.U16BeAt(lookup + 6 + 2 * std::size_t(s));
            std::uint32_t subType = type;
            // An extension subtable only holds the true type and a 32-bit offset, counted from the
            // extension subtable itself.
            if (type == 9) {
                subType = r.U16BeAt(sub + 2);
                sub += r.U32BeAt(sub + 4);
            }
            if (subType == 2) subs.push_back(sub);
        }
        if (!subs.empty()) subtables.push_back(std::move(subs));
    }
    if (r.Failed() || subtables.empty()) return pairs;

    std::vector<Word> unique = glyphs;
    std::sort(unique.begin(), unique.end());
    // Different characters may share a glyph; repeats would give the same pair twice. The work
    // grows with the square: 200 glyphs mean 40000 pairs.
    unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
    for (Word first : unique) {
        for (Word second : unique) {
            Integer total = 0;
            for (const auto& subs : subtables) {
                for (std::size_t sub : subs) {
                    Integer value = 0;
                    if (PairValue(r, sub, first, second, value)) {
                        total += value;
                        // Within a lookup the first subtable that applies decides, even with value
                        // 0; separate lookups add up.
                        break;
                    }
                }
            }
            // A failed read makes the whole result doubtful, so the pairs found so far are dropped
            // too.
            if (r.Failed()) return {};
            if (total != 0) pairs.push_back({first, second, total});
        }
    }
    return pairs;
}

}  // namespace qrv
