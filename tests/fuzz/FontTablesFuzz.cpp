// The font table readers. The first byte chooses the reader; for the face
// facts the rest is six tables, each after a 16-bit big-endian length
// (head, hhea, OS/2, post, name, cmap).
// Seeds: none

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/fonts/FontTables.h"
#include "tests/fuzz/FuzzSupport.h"

using qrv::TTableBytes;

namespace qrv::fuzz {
namespace {

// Big-endian, as font files store numbers: 00 01 00 00 gives 65536. A value that would run past
// the end reads as 0. The casts come before the shifts so that a high first byte does not land in
// the sign bit of an int.
LongWord Be32(const Bytes& b, std::size_t at) {
    return at + 4 <= b.size() ? (LongWord(b[at]) << 24) | (LongWord(b[at + 1]) << 16) | (LongWord(b[at + 2]) << 8) | b[at + 3]
                              : 0;
}

// The tables of an installed font file by tag, from its table directory.
TTableBytes FontTable(const Bytes& font, const char* tag) {
    // The table count is the 16-bit number at bytes 4 and 5. A file too short to hold it counts as
    // having no tables.
    const std::size_t count = font.size() >= 6 ? std::size_t(font[4] << 8 | font[5]) : 0;
    for (std::size_t i = 0; i < count; ++i) {
        // The directory follows a 12-byte header in records of 16 bytes: tag, checksum, offset,
        // length. Record 2 starts at 44, so its offset is read at 52 and its length at 56.
        const std::size_t entry = 12 + 16 * i;
        if (entry + 16 > font.size()) break;
        if (!std::equal(tag, tag + 4, font.begin() + long(entry))) continue;
        const std::size_t offset = Be32(font, entry + 8), length = Be32(font, entry + 12);
        // The length is compared with what is left after the offset, because adding the two first
        // could wrap where size_t has 32 bits. A table that does not fit is returned empty, like a
        // missing one.
        if (offset > font.size() || length > font.size() - offset) break;
        return TTableBytes(font.begin() + long(offset), font.begin() + long(offset + length));
    }
    return {};
}

// A file that cannot be opened yields no bytes, which MakeSeeds takes as a font that is not
// installed.
Bytes ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// Each installed font gives one seed for the face facts and up to three for the single-table
// readers. With neither font present the list is empty.
std::vector<Bytes> MakeSeeds() {
    std::vector<Bytes> seeds;
    for (const char* path : {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                             "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}) {
        const Bytes font = ReadFile(path);
        if (font.empty()) continue;
        // The leading 0 chooses the face facts case of the target's switch.
        Bytes face = {0};
        for (const char* tag : {"head", "hhea", "OS/2", "post", "name", "cmap"}) {
            TTableBytes t = FontTable(font, tag);
            // The length must fit the 16-bit field written below. A longer table would leave a
            // truncated length, and the target would take the tables after it from the wrong
            // places.
            t.resize(std::min<std::size_t>(t.size(), 0xFFFF));
            // High byte first: a table of 0x1234 bytes is preceded by 12 34. A missing table still
            // gets its two zero bytes, so the six keep their positions.
            face.push_back(Byte(t.size() >> 8));
            face.push_back(Byte(t.size()));
            face.insert(face.end(), t.begin(), t.end());
        }
        seeds.push_back(face);
        // The numbers follow the switch cases: 1 for name, 2 for kern, 3 for GPOS. A skipped table
        // still advances the count; otherwise, in a font without kern, GPOS would be sent to the
        // kern reader.
        int reader = 1;
        for (const char* tag : {"name", "kern", "GPOS"}) {
            const TTableBytes t = FontTable(font, tag);
            if (t.empty() || t.size() > 200000) { ++reader; continue; }
            Bytes seed = {Byte(reader++)};
            seed.insert(seed.end(), t.begin(), t.end());
            seeds.push_back(seed);
        }
    }
    return seeds;
}

}  // namespace qrv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qrv;
    if (size == 0) return 0;
    const TTableBytes rest(data + 1, data + size);
    // The remainder lets any first byte choose a reader; 7, for example, goes to the GPOS one.
    switch (data[0] % 4) {
        case 0: {
            TTableBytes tables[6];
            std::size_t at = 1;
            for (TTableBytes& t : tables) {
                // Without two bytes for a length, this table and the later ones stay empty. The
                // test also keeps the subtraction below from wrapping.
                if (at + 2 > size) break;
                // A length beyond the input is cut to what remains: 500 claimed with 10 bytes left
                // takes 10, and the next round then stops the loop.
                const std::size_t n = std::min<std::size_t>(std::size_t(data[at] << 8 | data[at + 1]), size - at - 2);
                t.assign(data + at + 2, data + at + 2 + n);
                at += 2 + n;
            }
            TFaceInfo info;
            ReadFaceInfo(tables[0], tables[1], tables[2], tables[3], tables[4], tables[5], info);
            break;
        }
        case 1: ReadFamilyName(rest); break;
        case 2: ReadKernTable(rest); break;
        default: {
            std::vector<Word> glyphs;
            // The GPOS reader also needs glyph numbers to look up; it gets 67 of them: 0, 3, 6 and
            // so on to 198.
            for (Word g = 0; g < 200; g += 3) glyphs.push_back(g);
            ReadGposKerning(rest, glyphs);
            break;
        }
    }
    return 0;
}
