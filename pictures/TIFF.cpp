// TIFF reading (directory, strips and tiles, decompressors, colour
// models) and writing (one LZW strip of differenced RGB).

#include "pictures/TIFF.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <unordered_map>
#include <vector>

#include "foundation/settings/PackedDocLists.h"
#include "pictures/JPEG.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/ByteReader.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/MemoryStream.h"

namespace {

// Turns a TIFF stream into a bitmap and writes a bitmap back as TIFF. Loading takes the rest of
// the stream into memory, walks the directory chain, gathers the tags into a layout record and
// checks depths and sizes before memory is allocated; the decoder then unpacks strip by strip or
// tile by tile and converts rows into a bitmap cleared beforehand. Much damage therefore shows as
// black or white areas, while an unusable header or broken LZW data ends the load through Abort().
// Saving builds the whole file in memory, strip first and directory last, because the directory
// needs the strip's final length.
constexpr Int64 kMaxTiffPictureBytes = Int64(1) << 30;
// Decoded bytes one byte of LZW data can give at most (a 12-bit code names
// a string of up to 4096 bytes), which bounds every coding read here.
constexpr Int64 kDensestTiffCoding = 2731;

// Starts at the stream's current position, so the offsets inside the file count from there and a
// TIFF may sit in the middle of a longer stream. The result shrinks to what Read delivered.
std::vector<Byte> ReadTiffRest(TStream& stream) {
    const Int64 left = stream.Size() - stream.Position();
    std::vector<Byte> bytes(std::size_t(left > 0 ? left : 0));
    if (!bytes.empty()) bytes.resize(std::size_t(stream.Read(bytes.data(), Integer(bytes.size()))));
    return bytes;
}

// Reads in the file's byte order through the bounded reader; 0 for a
// field that does not lie wholly inside the bytes.
class TTiffBytes {
public:
    // Keeps a reference to the bytes, not a copy, so the vector must outlive this reader and the
    // directory built on it.
    TTiffBytes(const std::vector<Byte>& b, bool little) : b_(b), little_(little) {}
    Cardinal U16(std::size_t at) const {
        TByteReader in(b_);
        return little_ ? in.U16At(at) : in.U16BeAt(at);
    }
    Cardinal U32(std::size_t at) const {
        TByteReader in(b_);
        return little_ ? in.U32At(at) : in.U32BeAt(at);
    }
    // The count bytes at at, as many of them as the file holds.
    std::vector<Byte> Run(std::size_t at, std::size_t count) const {
        if (at >= b_.size()) return {};
        // Cannot wrap, because the line above has dealt with a start at or past the end.
        const std::size_t n = std::min(count, b_.size() - at);
        return std::vector<Byte>(b_.begin() + std::ptrdiff_t(at), b_.begin() + std::ptrdiff_t(at + n));
    }
    bool Little() const { return little_; }

private:
    const std::vector<Byte>& b_;
    bool little_;
};

// The entries of one image file directory by tag.
class TTiffDirectory {
public:
    // An entry is 12 bytes: tag, type, count and a four-byte value field. With the directory at 8,
    // entry 0 lies at 10 and entry 1 at 22. Only the entry's position is stored, so values are
    // decoded when asked for; if a tag is repeated, the later entry wins.
    TTiffDirectory(const TTiffBytes& read, std::size_t at) : read_(read) {
        const Cardinal count = read.U16(at);
        for (Cardinal k = 0; k < count; ++k) {
            const std::size_t e = at + 2 + std::size_t(k) * 12;
            entries_[read.U16(e)] = e;
        }
    }
    bool Has(Cardinal tag) const { return entries_.count(tag) != 0; }
    Cardinal Count(Cardinal tag) const { return Has(tag) ? read_.U32(entries_.at(tag) + 4) : 0; }
    // Element index of the tag's array (SHORT, LONG or BYTE), or the default.
    Cardinal Value(Cardinal tag, Cardinal index = 0, Cardinal fallback = 0) const {
        const auto found = entries_.find(tag);
        if (found == entries_.end() || index >= read_.U32(found->second + 4)) return fallback;
        const Cardinal type = read_.U16(found->second + 2), count = read_.U32(found->second + 4);
        // Types 3, 4 and 1 are SHORT, LONG and BYTE. Another type has size 0 here and gives the
        // fallback, just as an absent tag or an index past the count does.
        const std::size_t size = type == 3 ? 2 : type == 4 ? 4 : type == 1 ? 1 : 0;
        if (size == 0) return fallback;
        // Values that fit into four bytes lie in the entry itself, larger arrays at the offset
        // stored there. Two SHORTs (4 bytes) are in place; the three SHORTs of an RGB depth entry
        // (6 bytes) are elsewhere. The product is taken in 64 bits so that a huge count cannot
        // wrap round to a small one.
        const std::size_t base = Int64(count) * Int64(size) <= 4 ? found->second + 8 : read_.U32(found->second + 8);
        const std::size_t at = base + std::size_t(index) * size;
        // A single byte is fetched as part of a 16-bit read. The byte at the lower address is the
        // low half in little-endian files and the high half in big-endian ones, hence the shift by
        // 0 or 8.
        return size == 2 ? read_.U16(at) : size == 4 ? read_.U32(at) : read_.U16(at) >> (read_.Little() ? 0 : 8) & 0xFF;
    }
    // The bytes of a BYTE or UNDEFINED entry (at most what the file holds).
    std::vector<Byte> Bytes(Cardinal tag) const {
        const auto found = entries_.find(tag);
        if (found == entries_.end()) return {};
        const Cardinal type = read_.U16(found->second + 2), count = read_.U32(found->second + 4);
        if (type != 1 && type != 7) return {};
        return read_.Run(count <= 4 ? found->second + 8 : read_.U32(found->second + 8), count);
    }
    std::vector<Cardinal> Array(Cardinal tag) const {
        std::vector<Cardinal> values;
        // A damaged count may claim billions of elements. The cap at 1,048,576 bounds the loop and
        // the memory; elements past it are dropped.
        const Cardinal count = std::min<Cardinal>(Count(tag), 1u << 20);
        for (Cardinal k = 0; k < count; ++k) values.push_back(Value(tag, k));
        return values;
    }

private:
    const TTiffBytes& read_;
    std::map<Cardinal, std::size_t> entries_;
};

// PackBits runs into exactly out.size() bytes (missing ones stay zero).
void UnpackBits(const Byte* in, std::size_t size, std::vector<Byte>& out) {
    std::size_t at = 0, to = 0;
    while (at < size && to < out.size()) {
        // The control byte is signed. 0 to 127 copies that many bytes plus one: 2 copies three. -1
        // to -127 repeats the next byte 1 - n times: 0xFE is -2 and gives three copies. -128 does
        // nothing. Both loops also test the output size, so a run that is too long is cut.
        const int n = static_cast<signed char>(in[at++]);
        if (n >= 0) {
            for (int k = 0; k <= n && at < size && to < out.size(); ++k) out[to++] = in[at++];
        } else if (n != -128 && at < size) {
            const Byte value = in[at++];
            for (int k = 0; k < 1 - n && to < out.size(); ++k) out[to++] = value;
        }
    }
}

// TIFF's LZW (codes most significant bit first, 9 to 12 bits, the width
// growing one entry early); false for damaged data.
bool UnpackLzw(const Byte* in, std::size_t size, std::vector<Byte>& out) {
    // A string is stored as the code of its beginning (prefix) plus one last byte (suffix). Its
    // first byte and length are kept as well, so a new entry is made without walking the chain.
    // Codes 256 (clear) and 257 (end) are not strings, so new entries start at 258.
    std::vector<std::uint16_t> prefix(4096);
    std::vector<Byte> suffix(4096), first(4096);
    std::vector<std::uint16_t> length(4096);
    for (int k = 0; k < 256; ++k) suffix[k] = first[k] = Byte(k), length[k] = 1;
    std::size_t bit = 0, to = 0;
    int width = 9, table = 258, previous = -1;
    std::vector<Byte> string(4096);
    auto next = [&]() -> int {
        // Running out of bits counts as the end code. A truncated strip is thus not an error: the
        // rest of the output keeps the zeros it came with.
        if (bit + std::size_t(width) > size * 8) return 257;
        int code = 0;
        for (int k = 0; k < width; ++k, ++bit) code = (code << 1) | ((in[bit / 8] >> (7 - bit % 8)) & 1);
        return code;
    };
    auto emit = [&](int code) {
        const int n = length[code];
        // The chain runs from the last byte to the first, so the string is filled from the back
        // and then copied forwards. The copy stops when the output is full, even in the middle of
        // a string.
        for (int k = n - 1, c = code; k >= 0; --k, c = prefix[c]) string[std::size_t(k)] = suffix[c];
        for (int k = 0; k < n && to < out.size(); ++k) out[to++] = string[std::size_t(k)];
    };
    while (to < out.size()) {
        int code = next();
        if (code == 257) break;
        if (code == 256) {
            // After a clear the width must drop to 9 before the next code is read. That code has
            // to be a plain byte, since no longer strings exist yet, and it adds no entry because
            // nothing precedes it.
            width = 9, table = 258, previous = -1;
            code = next();
            if (code == 257) break;
            if (code > 255) return false;
            emit(code);
            previous = code;
            continue;
        }
        if (code < table) {
            emit(code);
            // The new entry is the previous string plus the first byte of the one just written.
            // With no previous string, as at the start of data that lacks a clear code, no entry
            // is added.
            if (previous >= 0 && table < 4096) {
                prefix[table] = std::uint16_t(previous), suffix[table] = first[code], first[table] = first[previous];
                length[table] = std::uint16_t(length[previous] + 1);
                ++table;
            }
        } else if (code == table && previous >= 0 && table < 4096) {
            // The code names the entry that is only now being made. This happens when a string
            // repeats at once, so its last byte equals its own first byte. After byte 65, code 258
            // means 65 65. The entry has to be filled in before emit can follow its chain.
            prefix[table] = std::uint16_t(previous), suffix[table] = first[previous], first[table] = first[previous];
            length[table] = std::uint16_t(length[previous] + 1);
            ++table;
            emit(code);
        } else {
            return false;
        }
        // Twelve bits cannot name an entry past 4095, so a table that fills up without a clear
        // code is treated as damage.
        if (table > 4095) return false;
        previous = code;
        // The width changes one entry before the codes need it: once entry 510 is made, table is
        // 511 and the next code has 10 bits. TLzwPacker, which is one entry ahead at the same
        // code, switches at 512, so both change at the same place in the data.
        if (table >= 2047) width = 12;
        else if (table >= 1023) width = 11;
        else if (table >= 511) width = 10;
    }
    return true;
}


// CCITT run codes: the bits as text, most significant first, and the run
// they stand for.
struct TFaxCode {
    const char* Bits;
    int Run;
};

// Runs below 64 are terminating codes, the multiples of 64 are make-up codes that another code
// must follow. A white run of 200 is 010111 (192) followed by 10011 (8).
constexpr TFaxCode WhiteFaxCodes[] = {
    {"00110101", 0}, {"000111", 1}, {"0111", 2}, {"1000", 3}, {"1011", 4}, {"1100", 5}, {"1110", 6},
    {"1111", 7}, {"10011", 8}, {"10100", 9}, {"00111", 10}, {"01000", 11}, {"001000", 12}, {"000011", 13},
    {"110100", 14}, {"110101", 15}, {"101010", 16}, {"101011", 17}, {"0100111", 18}, {"0001100", 19},
    {"0001000", 20}, {"0010111", 21}, {"0000011", 22}, {"0000100", 23}, {"0101000", 24}, {"0101011", 25},
    {"0010011", 26}, {"0100100", 27}, {"0011000", 28}, {"00000010", 29}, {"00000011", 30}, {"00011010", 31},
    {"00011011", 32}, {"00010010", 33}, {"00010011", 34}, {"00010100", 35}, {"00010101", 36}, {"00010110", 37},
    {"00010111", 38}, {"00101000", 39}, {"00101001", 40}, {"00101010", 41}, {"00101011", 42}, {"00101100", 43},
    {"00101101", 44}, {"00000100", 45}, {"00000101", 46}, {"00001010", 47}, {"00001011", 48}, {"01010010", 49},
    {"01010011", 50}, {"01010100", 51}, {"01010101", 52}, {"00100100", 53}, {"00100101", 54}, {"01011000", 55},
    {"01011001", 56}, {"01011010", 57}, {"01011011", 58}, {"01001010", 59}, {"01001011", 60}, {"00110010", 61},
    {"00110011", 62}, {"00110100", 63},
    {"11011", 64}, {"10010", 128}, {"010111", 192}, {"0110111", 256}, {"00110110", 320}, {"00110111", 384},
    {"01100100", 448}, {"01100101", 512}, {"01101000", 576}, {"01100111", 640}, {"011001100", 704},
    {"011001101", 768}, {"011010010", 832}, {"011010011", 896}, {"011010100", 960}, {"011010101", 1024},
    {"011010110", 1088}, {"011010111", 1152}, {"011011000", 1216}, {"011011001", 1280}, {"011011010", 1344},
    {"011011011", 1408}, {"010011000", 1472}, {"010011001", 1536}, {"010011010", 1600}, {"011000", 1664},
    {"010011011", 1728},
};

// Black has codes of its own, so a reader must know the current colour before it can read a run. A
// black run of 200 is 000011001001 (192) followed by 000101 (8).
constexpr TFaxCode BlackFaxCodes[] = {
    {"0000110111", 0}, {"010", 1}, {"11", 2}, {"10", 3}, {"011", 4}, {"0011", 5}, {"0010", 6}, {"00011", 7},
    {"000101", 8}, {"000100", 9}, {"0000100", 10}, {"0000101", 11}, {"0000111", 12}, {"00000100", 13},
    {"00000111", 14}, {"000011000", 15}, {"0000010111", 16}, {"0000011000", 17}, {"0000001000", 18},
    {"00001100111", 19}, {"00001101000", 20}, {"00001101100", 21}, {"00000110111", 22}, {"00000101000", 23},
    {"00000010111", 24}, {"00000011000", 25}, {"000011001010", 26}, {"000011001011", 27}, {"000011001100", 28},
    {"000011001101", 29}, {"000001101000", 30}, {"000001101001", 31}, {"000001101010", 32}, {"000001101011", 33},
    {"000011010010", 34}, {"000011010011", 35}, {"000011010100", 36}, {"000011010101", 37}, {"000011010110", 38},
    {"000011010111", 39}, {"000001101100", 40}, {"000001101101", 41}, {"000011011010", 42}, {"000011011011", 43},
    {"000001010100", 44}, {"000001010101", 45}, {"000001010110", 46}, {"000001010111", 47}, {"000001100100", 48},
    {"000001100101", 49}, {"000001010010", 50}, {"000001010011", 51}, {"000000100100", 52}, {"000000110111", 53},
    {"000000111000", 54}, {"000000100111", 55}, {"000000101000", 56}, {"000001011000", 57}, {"000001011001", 58},
    {"000000101011", 59}, {"000000101100", 60}, {"000001011010", 61}, {"000001100110", 62}, {"000001100111", 63},
    {"0000001111", 64}, {"000011001000", 128}, {"000011001001", 192}, {"000001011011", 256},
    {"000000110011", 320}, {"000000110100", 384}, {"000000110101", 448}, {"0000001101100", 512},
    {"0000001101101", 576}, {"0000001001010", 640}, {"0000001001011", 704}, {"0000001001100", 768},
    {"0000001001101", 832}, {"0000001110010", 896}, {"0000001110011", 960}, {"0000001110100", 1024},
    {"0000001110101", 1088}, {"0000001110110", 1152}, {"0000001110111", 1216}, {"0000001010010", 1280},
    {"0000001010011", 1344}, {"0000001010100", 1408}, {"0000001010101", 1472}, {"0000001011010", 1536},
    {"0000001011011", 1600}, {"0000001100100", 1664}, {"0000001100101", 1728},
};

// The long make-up runs both colours share.
constexpr TFaxCode SharedFaxCodes[] = {
    {"00000001000", 1792}, {"00000001100", 1856}, {"00000001101", 1920}, {"000000010010", 1984},
    {"000000010011", 2048}, {"000000010100", 2112}, {"000000010101", 2176}, {"000000010110", 2240},
    {"000000010111", 2304}, {"000000011100", 2368}, {"000000011101", 2432}, {"000000011110", 2496},
    {"000000011111", 2560},
};

// The codes of one colour by length and bits (the length in the high
// half), built once.
class TFaxTable {
public:
    // The length has to be part of the key because leading zeros count: white 0111 is a run of 2
    // and 00111 a run of 10, yet both have the value 7. The longest code has 13 bits, so the low
    // half is wide enough.
    TFaxTable(const TFaxCode* codes, std::size_t count) {
        const auto add = [&](const TFaxCode& code) {
            Cardinal bits = 0, length = 0;
            for (const char* c = code.Bits; *c; ++c) bits = (bits << 1) | Cardinal(*c == '1'), ++length;
            runs_[(length << 16) | bits] = code.Run;
        };
        for (std::size_t k = 0; k < count; ++k) add(codes[k]);
        for (const TFaxCode& code : SharedFaxCodes) add(code);
    }
    // The run of the code of length bits, or -1.
    int Find(Cardinal length, Cardinal bits) const {
        const auto found = runs_.find((length << 16) | bits);
        return found == runs_.end() ? -1 : found->second;
    }

private:
    std::unordered_map<Cardinal, int> runs_;
};

// Reads CCITT bits most significant first; past the end it gives 0 bits
// and counts on, so that an overrun shows.
class TFaxBits {
public:
    TFaxBits(const Byte* in, std::size_t size) : in_(in), size_(size) {}
    bool AtEnd() const { return bit_ >= size_ * 8; }
    Cardinal Next() {
        if (AtEnd()) {
            ++bit_;
            return 0;
        }
        const Cardinal b = (in_[bit_ / 8] >> (7 - bit_ % 8)) & 1;
        ++bit_;
        return b;
    }
    std::size_t Position() const { return bit_; }
    void SetPosition(std::size_t bit) { bit_ = bit; }
    // Rounds up to a byte boundary and leaves an aligned position alone: 13 becomes 16, 16 stays
    // 16.
    void AlignToByte() { bit_ = (bit_ + 7) / 8 * 8; }
    // Differs from AtEnd on purpose: using up the very last bit is fine, asking for one more is an
    // overrun. A code that ends exactly with the data is thus still accepted.
    bool Overrun() const { return bit_ > size_ * 8; }

private:
    const Byte* in_;
    std::size_t size_;
    std::size_t bit_ = 0;
};

// One run of a colour: make-up codes and the terminating code after them;
// -1 for a code neither table holds.
int ReadFaxRun(TFaxBits& bits, const TFaxTable& table) {
    int total = 0;
    for (;;) {
        Cardinal code = 0;
        int run = -1;
        // No code is the beginning of another of the same colour, so the first hit while adding
        // bits is the right one. Thirteen bits is the longest code in the tables; no hit by then
        // means damage.
        for (Cardinal length = 1; length <= 13 && run < 0; ++length) {
            code = (code << 1) | bits.Next();
            run = table.Find(length, code);
        }
        if (run < 0 || bits.Overrun()) return -1;
        total += run;
        // A value below 64 ends the run, even if it is 0. A run of exactly 64 is therefore the
        // make-up code for 64 followed by the code for 0.
        if (run < 64) return total;
        // Keeps a long chain of make-up codes from overflowing the sum.
        if (total > (1 << 24)) return -1;
    }
}

// Skips an end-of-line code (eleven or more zero bits and a one) when one
// comes next.
void SkipFaxEndOfLine(TFaxBits& bits) {
    const std::size_t start = bits.Position();
    int zeros = 0;
    while (!bits.AtEnd() && bits.Next() == 0) ++zeros;
    // Fewer than eleven zeros are the start of ordinary data, so the position goes back and those
    // bits are read again as a run. Extra zeros before the one, used as fill, are accepted.
    if (zeros < 11 || bits.Overrun()) bits.SetPosition(start);
}

// The modes of two-dimensional coding.
enum TFaxMode { fmPass, fmHorizontal, fmVertical, fmBad };

// Reads the mode's prefix code bit by bit. Offset is set for the vertical modes only and is the
// distance of the new change from b1, positive to the right.
TFaxMode ReadFaxMode(TFaxBits& bits, int& offset) {
    if (bits.Next()) return offset = 0, fmVertical;                     // 1
    if (bits.Next()) return offset = bits.Next() ? 1 : -1, fmVertical;  // 011, 010
    if (bits.Next()) return fmHorizontal;                               // 001
    if (bits.Next()) return fmPass;                                     // 0001
    if (bits.Next()) return offset = bits.Next() ? 2 : -2, fmVertical;  // 000011, 000010
    if (bits.Next()) return offset = bits.Next() ? 3 : -3, fmVertical;  // 0000011, 0000010
    // Seven zero bits match no mode. The end-of-block mark of T.6 begins with such zeros, so a
    // proper end also comes out here and stops the decoding.
    return fmBad;
}

// Decodes CCITT coded rows (compression 2 modified Huffman, 3 T.4 with the
// options of tag 292, 4 T.6) of width pixels into rows of rowBytes,
// black pixels as blackBit; the rows from damaged data on stay white.
void UnpackFax(const Byte* in, std::size_t size, Cardinal compression, Cardinal options, Cardinal width,
               std::size_t rowBytes, Byte blackBit, std::vector<Byte>& out) {
    static const TFaxTable white(WhiteFaxCodes, std::size(WhiteFaxCodes));
    static const TFaxTable black(BlackFaxCodes, std::size(BlackFaxCodes));
    const int w = int(width);
    // Everything starts white, padding included, so the loop below only has to draw the black
    // runs. Which bit value means white depends on blackBit.
    std::fill(out.begin(), out.end(), Byte(blackBit ? 0x00 : 0xFF));
    TFaxBits bits(in, size);
    // The changes of colour of the row above (white above the first row),
    // closed by two entries at the width.
    std::vector<int> reference = {w, w}, current;
    const std::size_t rows = rowBytes == 0 ? 0 : out.size() / rowBytes;
    for (std::size_t row = 0; row < rows; ++row) {
        bool twoD = compression == 4;
        if (compression == 3) {
            SkipFaxEndOfLine(bits);
            // In mixed T.4 data the bit after the end-of-line code tells how the row is coded: 1
            // for run lengths alone, 0 for changes relative to the row above.
            if ((options & 1) != 0) twoD = bits.Next() == 0;
        }
        current.clear();
        bool ok = true;
        if (!twoD) {
            int at = 0;
            // A row begins with a white run, of length 0 if its first pixel is black. That keeps
            // changes to black at even places in current. Eight pixels with black at 2 to 4 are
            // the runs 2, 3, 3 and give the changes 2, 5, 8.
            for (bool isWhite = true; at < w && ok; isWhite = !isWhite) {
                const int run = ReadFaxRun(bits, isWhite ? white : black);
                ok = run >= 0;
                at = std::min(w, at + std::max(run, 0));
                current.push_back(at);
            }
        } else {
            // a0 starts just before the row, so that a change at column 0 of the row above still
            // lies to the right of it.
            int a0 = -1;
            bool isWhite = true;
            std::size_t b = 0;
            while (a0 < w && ok) {
                // b1: the first change above right of a0 to the colour
                // opposite a0's (changes to black at even places).
                while (b > 0 && reference[b - 1] > a0) --b;
                while (reference[b] <= a0 && b + 2 < reference.size()) ++b;
                // The place's parity tells the colour it changes to. If the first change right of
                // a0 goes to the wrong colour, the next one is taken. With changes 2, 5, 8 above
                // and a0 at 3 in white, 5 is a change to white, so b1 is 8. The step may leave b
                // past the end, which the clamps below allow for.
                if ((b % 2 == 0) != isWhite) ++b;
                const int b1 = reference[std::min(b, reference.size() - 1)];
                const int b2 = reference[std::min(b + 1, reference.size() - 1)];
                int offset = 0;
                const TFaxMode mode = ReadFaxMode(bits, offset);
                if (mode == fmPass) {
                    // The run goes on below b2 in the same colour. No change is recorded, and
                    // isWhite stays as it is.
                    a0 = b2;
                } else if (mode == fmHorizontal) {
                    const int first = ReadFaxRun(bits, isWhite ? white : black);
                    const int second = first < 0 ? -1 : ReadFaxRun(bits, isWhite ? black : white);
                    ok = second >= 0;
                    // The first run of a row is measured from column 0, not from the imaginary
                    // place -1. After the two runs the colour is the same as before, so isWhite is
                    // not flipped.
                    const int a1 = std::min(w, std::max(a0, 0) + std::max(first, 0));
                    const int a2 = std::min(w, a1 + std::max(second, 0));
                    current.push_back(a1);
                    current.push_back(a2);
                    a0 = a2;
                } else if (mode == fmVertical) {
                    const int a1 = b1 + offset;
                    // A change may not lie left of a0 or beyond the width. A value outside is
                    // pushed all the same, but the row is given up before it is drawn.
                    ok = a1 >= std::max(a0, 0) && a1 <= w;
                    current.push_back(a1);
                    a0 = a1;
                    isWhite = !isWhite;
                } else {
                    ok = false;
                }
                ok = ok && !bits.Overrun();
            }
        }
        // Each row depends on the one above, so decoding cannot resume after an error. The broken
        // row has not been drawn at this point and stays white together with the rows below it.
        if (!ok) return;
        // The row's pixels from its changes.
        Byte* line = out.data() + row * rowBytes;
        int at = 0;
        bool isWhite = true;
        // Replays the changes as runs of alternating colour, starting with white, and draws the
        // black ones.
        for (const int change : current) {
            const int end = std::min(change, w);
            if (!isWhite)
                for (int x = at; x < end; ++x) {
                    if (blackBit) line[x / 8] |= Byte(0x80 >> (x % 8));
                    else line[x / 8] &= Byte(~(0x80 >> (x % 8)));
                }
            at = std::max(at, end);
            isWhite = !isWhite;
        }
        // Must be done for run-length rows too, since the next row may be coded against this one.
        // The two closing entries give b1 and b2 a value when the row above has no more changes.
        reference = current;
        reference.push_back(w);
        reference.push_back(w);
        // Compression 2 starts each row at a byte boundary; the other two codings run on without a
        // gap.
        if (compression == 2) bits.AlignToByte();
    }
}

// The directory's values as LoadFromStream has checked them. The decoder divides by the block
// sizes and shifts by Bits without testing again, so the sizes must be non-zero and Bits must be 1
// to 16.
struct TTiffLayout {
    Cardinal Width = 0, Height = 0, Samples = 1, Bits = 1, Compression = 1, Photometric = 2, Predictor = 1;
    Cardinal BlockWidth = 0, BlockHeight = 0;  // a strip is as wide as the picture
    bool Tiled = false;
    // Each sample in planes of its own (strips or tiles of plane 0 first).
    bool Planar = false;
    // CCITT: the T.4 options and bits stored least significant first.
    Cardinal FaxOptions = 0;
    bool ReversedBits = false;
    // JPEG: the tables the strips share (a stream of its own), or empty.
    std::vector<Byte> JpegTables;
    // One entry per strip or tile. Counts may be shorter than Offsets or hold zeros; BlockBytes
    // then takes the rest of the file.
    std::vector<Cardinal> Offsets, Counts;
    std::vector<RGBQUAD> ColorMap;
    bool Little = true;
};

// A CIELab colour (L* 0 to 100, a* and b* about -128 to 127, relative to
// the D65 white) as sRGB: through XYZ and the sRGB primaries, each channel
// clipped to the gamut and gamma-encoded.
void TiffLabToRgb(double lightness, double a, double b, Byte rgb[3]) {
    constexpr double kEpsilon = 216.0 / 24389.0, kKappa = 24389.0 / 27.0;
    // Undoes the L*a*b* formulas through the three cube-root terms. For L* 100 with a* and b* 0
    // all three are 1, which gives the white point itself and, after the matrix, 255 in each
    // channel.
    const double fy = (lightness + 16) / 116, fx = fy + a / 500, fz = fy - b / 200;
    auto inverse = [&](double f) { return f * f * f > kEpsilon ? f * f * f : (116 * f - 16) / kKappa; };
    const double x = 0.950456 * inverse(fx), z = 1.088754 * inverse(fz);
    // Near black the curve is a straight line instead of a cube. The product of the two constants
    // is 8, so the line holds up to L* 8.
    const double y = lightness > kKappa * kEpsilon ? fy * fy * fy : lightness / kKappa;
    const double linear[3] = {3.2404542 * x - 1.5371385 * y - 0.4985314 * z,
                              -0.9692660 * x + 1.8760108 * y + 0.0415560 * z,
                              0.0556434 * x - 0.2040259 * y + 1.0572252 * z};
    for (int c = 0; c < 3; ++c) {
        // Clipping has to come before the power: a negative base with a fractional exponent gives
        // no number.
        const double v = std::clamp(linear[c], 0.0, 1.0);
        const double encoded = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
        rgb[c] = Byte(std::lround(encoded * 255));
    }
}

// Holds references to the file, the layout and the bitmap, so all three must outlive it. The
// bitmap must already have its format and size and be cleared, because blocks that are missing or
// cannot be decoded are not written at all.
class TTiffDecoder {
public:
    TTiffDecoder(const std::vector<Byte>& file, const TTiffLayout& l, TBitmap& bitmap)
        : file_(file), l_(l), bitmap_(bitmap) {}
    void Decode();

private:
    // Rows fill whole bytes: 10 one-bit pixels take 2. The samples are passed in because a block
    // of one plane holds a single sample a pixel.
    std::size_t RowBytes(Cardinal samples) const { return (std::size_t(l_.BlockWidth) * samples * l_.Bits + 7) / 8; }
    std::size_t RowBytes() const { return RowBytes(l_.Samples); }
    // The bytes of the strip or tile at index within the file.
    std::pair<const Byte*, std::size_t> BlockBytes(std::size_t index) const;
    // The rows of one strip or tile, of samples samples a pixel, decoded
    // and with differencing undone.
    std::vector<Byte> UnpackBlock(std::size_t index, Cardinal samples) const;
    // The strip or tile of plane 0 at index with the samples of all
    // planes, in chunky order.
    std::vector<Byte> GatherPlanes(std::size_t index, std::size_t blocks) const;
    void DecodeJpegBlock(std::size_t index, Cardinal x0, Cardinal y0);
    void PutRow(const Byte* row, Cardinal x0, Cardinal y, Cardinal count);

    const std::vector<Byte>& file_;
    const TTiffLayout& l_;
    TBitmap& bitmap_;
    // The bytes the JPEG strips may still be given with the tables in
    // front: many tiny tiles after large tables stop being decoded.
    Int64 jpegBudget_ = Int64(file_.size()) * 64 + (Int64(1) << 24);
};

void TTiffDecoder::Decode() {
    // Rounds up, so a partly used tile at the edge counts: a width of 100 with tiles of 64 gives 2
    // across.
    const Cardinal across = (l_.Width + l_.BlockWidth - 1) / l_.BlockWidth;
    const Cardinal down = (l_.Height + l_.BlockHeight - 1) / l_.BlockHeight;
    const std::size_t blocks = std::size_t(across) * down;
    // Planes of samples narrower than a byte are left blank.
    if (l_.Planar && l_.Bits % 8 != 0) return;
    // Offsets beyond the grid are ignored here; with separate planes they belong to the later
    // planes and are picked up by GatherPlanes.
    for (std::size_t k = 0; k < l_.Offsets.size() && k < blocks; ++k) {
        // Blocks run from left to right, then down. With 2 tiles of 64 by 64 across, block 3
        // starts at (64, 64).
        const Cardinal x0 = Cardinal(k % across) * l_.BlockWidth, y0 = Cardinal(k / across) * l_.BlockHeight;
        if (l_.Compression == 7) {
            DecodeJpegBlock(k, x0, y0);
            continue;
        }
        const std::vector<Byte> block = l_.Planar ? GatherPlanes(k, blocks) : UnpackBlock(k, l_.Samples);
        const std::size_t rowBytes = RowBytes();
        // Tiles are stored in full size even where they stick out of the picture, so rows and
        // columns are clipped to it here.
        for (Cardinal r = 0; r < l_.BlockHeight && y0 + r < l_.Height; ++r)
            PutRow(block.data() + std::size_t(r) * rowBytes, x0, y0 + r, std::min(l_.BlockWidth, l_.Width - x0));
    }
}

std::pair<const Byte*, std::size_t> TTiffDecoder::BlockBytes(std::size_t index) const {
    const std::size_t offset = l_.Offsets[index];
    if (offset >= file_.size()) return {nullptr, 0};
    // A missing or zero byte count means everything from the offset to the end of the file; the
    // decompressors stop when their block is full.
    const std::size_t size = index < l_.Counts.size() && l_.Counts[index] != 0 ? l_.Counts[index] : file_.size() - offset;
    return {file_.data() + offset, std::min(size, file_.size() - offset)};
}

std::vector<Byte> TTiffDecoder::GatherPlanes(std::size_t index, std::size_t blocks) const {
    // The division is exact because Decode has already turned away planes whose samples do not
    // fill whole bytes.
    const std::size_t bytes = l_.Bits / 8, rowBytes = RowBytes(), planeRowBytes = RowBytes(1);
    std::vector<Byte> block(rowBytes * l_.BlockHeight, 0);
    for (Cardinal s = 0; s < l_.Samples; ++s) {
        // All blocks of plane 0 come first, then those of plane 1, and so on. With 2 blocks a
        // plane, block 1 of plane 2 is entry 5. Planes without an entry leave their samples 0.
        const std::size_t at = std::size_t(s) * blocks + index;
        if (at >= l_.Offsets.size()) break;
        const std::vector<Byte> plane = UnpackBlock(at, 1);
        for (std::size_t r = 0; r < l_.BlockHeight; ++r)
            for (std::size_t x = 0; x < l_.BlockWidth; ++x)
                std::memcpy(block.data() + r * rowBytes + (x * l_.Samples + s) * bytes,
                            plane.data() + r * planeRowBytes + x * bytes, bytes);
    }
    return block;
}

std::vector<Byte> TTiffDecoder::UnpackBlock(std::size_t index, Cardinal samples) const {
    const std::size_t rowBytes = RowBytes(samples);
    // The zeros are the fallback for data that ends early, and the size is what the decompressors
    // and the differencing below rely on.
    std::vector<Byte> block(rowBytes * l_.BlockHeight, 0);
    const auto [in, size] = BlockBytes(index);
    if (in == nullptr) return block;
    switch (l_.Compression) {
        case 1: std::memcpy(block.data(), in, std::min(size, block.size())); break;
        case 32773: UnpackBits(in, size, block); break;
        case 5:
            // Damaged LZW data ends the whole load, whereas the other codings here keep what they
            // have and leave the rest of the block.
            if (!UnpackLzw(in, size, block)) Abort();
            break;
        case 2:
        case 3:
        case 4: {
            // Copied because the bit order may have to be turned round and the file's bytes are
            // read-only.
            std::vector<Byte> coded(in, in + size);
            if (l_.ReversedBits)
                for (Byte& b : coded) {
                    // Reverses the bits by swapping halves, then pairs, then neighbours: 0x01
                    // becomes 0x10, 0x40 and finally 0x80.
                    b = Byte((b & 0xF0) >> 4 | (b & 0x0F) << 4);
                    b = Byte((b & 0xCC) >> 2 | (b & 0x33) << 2);
                    b = Byte((b & 0xAA) >> 1 | (b & 0x55) << 1);
                }
            // Black is 1 where white is zero.
            UnpackFax(coded.data(), coded.size(), l_.Compression, l_.FaxOptions, l_.BlockWidth, rowBytes,
                      Byte(l_.Photometric == 0 ? 1 : 0), block);
            break;
        }
        default: {  // 8 and 32946: Deflate
            std::vector<Byte> unpacked;
            // If Inflate reports failure the block stays zero. The copy takes the smaller of the
            // two sizes, so output longer or shorter than the block does no harm.
            if (qrv::Inflate(std::vector<Byte>(in, in + size), unpacked, block.size() + 65536))
                std::memcpy(block.data(), unpacked.data(), std::min(unpacked.size(), block.size()));
            break;
        }
    }
    // Horizontal differencing: each sample adds the one a pixel before.
    if (l_.Predictor == 2 && l_.Bits == 8)
        for (Cardinal r = 0; r < l_.BlockHeight; ++r) {
            Byte* row = block.data() + std::size_t(r) * rowBytes;
            // Goes from left to right, since each sum needs the finished sample before it. The
            // first pixel of a row is stored as it is, and sums wrap at 256: 250 plus a difference
            // of 10 gives 4.
            for (std::size_t k = samples; k < std::size_t(l_.BlockWidth) * samples; ++k) row[k] = Byte(row[k] + row[k - samples]);
        }
    else if (l_.Predictor == 2 && l_.Bits == 16)
        for (Cardinal r = 0; r < l_.BlockHeight; ++r) {
            Byte* row = block.data() + std::size_t(r) * rowBytes;
            // The sum has to be made on whole 16-bit values so that carries pass between the
            // bytes. The result goes back in the file's byte order, because PutRow reads the row
            // by the same rule.
            auto get = [&](std::size_t k) { return l_.Little ? row[2 * k] | (row[2 * k + 1] << 8) : (row[2 * k] << 8) | row[2 * k + 1]; };
            for (std::size_t k = samples; k < std::size_t(l_.BlockWidth) * samples; ++k) {
                const int v = (get(k) + get(k - samples)) & 0xFFFF;
                row[2 * k] = Byte(l_.Little ? v : v >> 8), row[2 * k + 1] = Byte(l_.Little ? v >> 8 : v);
            }
        }
    return block;
}

// A JPEG strip or tile: a stream of its own after the shared tables; one
// that does not decode stays black.
void TTiffDecoder::DecodeJpegBlock(std::size_t index, Cardinal x0, Cardinal y0) {
    const auto [in, size] = BlockBytes(index);
    if (in == nullptr) return;
    TMemoryStream stream;
    // The tables without their end marker, then the strip without its start.
    const std::vector<Byte>& tables = l_.JpegTables;
    jpegBudget_ -= Int64(tables.size() + size);
    // Once the budget is used up the remaining blocks are skipped and stay black; the load itself
    // still succeeds.
    if (jpegBudget_ < 0) return;
    // The tables must hold more than their start and end markers, and the strip must begin with a
    // start marker (FF D8), or cutting two bytes from each would remove real data. Otherwise the
    // strip is decoded on its own.
    if (tables.size() > 4 && size > 2 && in[0] == 0xFF && in[1] == 0xD8) {
        stream.WriteBuffer(tables.data(), Integer(tables.size() - 2));
        stream.WriteBuffer(in + 2, Integer(size - 2));
    } else {
        stream.WriteBuffer(in, Integer(size));
    }
    stream.SetPosition(0);
    TJPEGImage jpeg;
    try {
        jpeg.LoadFromStream(stream);
    } catch (const EAbort&) {
        // One bad strip does not end the load; Decode goes on with the next.
        return;
    }
    // The JPEG stream states a size of its own, which need not match the block, so the copy is
    // limited by the image, the block and what is left of the picture. JPEG is accepted with 8-bit
    // samples only, so the bitmap has 24 bits and a column is 3 bytes.
    const Cardinal rows = std::min({Cardinal(jpeg.Height()), l_.BlockHeight, l_.Height - y0});
    const Cardinal columns = std::min({Cardinal(jpeg.Width()), l_.BlockWidth, l_.Width - x0});
    for (Cardinal r = 0; r < rows; ++r)
        std::memcpy(static_cast<Byte*>(bitmap_.ScanLine(int(y0 + r))) + std::size_t(x0) * 3, jpeg.ScanLine(int(r)),
                    std::size_t(columns) * 3);
}

// One decoded row of count pixels into the bitmap at (x0, y).
void TTiffDecoder::PutRow(const Byte* row, Cardinal x0, Cardinal y, Cardinal count) {
    Byte* out = static_cast<Byte*>(bitmap_.ScanLine(int(y)));
    const Cardinal bits = l_.Bits, samples = l_.Samples;
    auto sample = [&](Cardinal pixel, Cardinal s) -> Cardinal {  // scaled to 8 bits
        const std::size_t bit = (std::size_t(pixel) * samples + s) * bits;
        if (bits == 8) return row[bit / 8];
        // The high byte is enough for 8 bits; it comes second in little-endian files.
        if (bits == 16) return l_.Little ? row[bit / 8 + 1] : row[bit / 8];
        // Takes the sample from a window of two bytes, with 0 in place of a byte past the row's
        // end. The second 4-bit pixel has bit 4, so the shift is 16 - 4 - 4 = 8, which leaves the
        // low half of the first byte. The value is not stretched here: it serves as a palette
        // index, and the grey branch scales it itself.
        const Cardinal v = (Cardinal(row[bit / 8]) << 8 | (bit / 8 + 1 < RowBytes() ? row[bit / 8 + 1] : 0)) >> (16 - bits - bit % 8);
        return v & ((1u << bits) - 1);
    };
    auto wide = [&](Cardinal pixel, Cardinal s) -> Cardinal {  // 8 or 16 bits scaled to 16
        const std::size_t at = (std::size_t(pixel) * samples + s) * bits / 8;
        // Multiplying by 257 maps 255 exactly to 65535, so both depths share one full scale.
        if (bits == 8) return row[at] * 257u;
        return l_.Little ? row[at] | (row[at + 1] << 8) : (row[at] << 8) | row[at + 1];
    };
    if (bitmap_.PixelFormat() == TPixelFormat::pf1bit) {
        for (Cardinal x = 0; x < count; ++x) {
            bool white = (row[x / 8] >> (7 - x % 8)) & 1;
            // The bitmap's palette has black at 0 and white at 1, so pictures where 0 is white are
            // inverted. UnpackFax gets a blackBit chosen to match this.
            if (l_.Photometric == 0) white = !white;
            const Cardinal at = x0 + x;
            if (white) out[at / 8] |= Byte(0x80 >> (at % 8));
            else out[at / 8] &= Byte(~(0x80 >> (at % 8)));
        }
        return;
    }
    for (Cardinal x = 0; x < count; ++x) {
        Byte r = 0, g = 0, b = 0;
        if (l_.Photometric == 2 && samples >= 3 && (bits == 8 || bits == 16)) {
            r = Byte(sample(x, 0)), g = Byte(sample(x, 1)), b = Byte(sample(x, 2));
        } else if (l_.Photometric == 3 && samples == 1 && bits <= 8) {
            const Cardinal index = sample(x, 0);
            // An index outside the colour map leaves the pixel black.
            if (index < l_.ColorMap.size()) r = l_.ColorMap[index].rgbRed, g = l_.ColorMap[index].rgbGreen, b = l_.ColorMap[index].rgbBlue;
        } else if (l_.Photometric == 2 && samples == 1 && bits == 16) {
            // 5-5-5 RGB in one 16-bit sample, each channel widened by
            // repeating its top bits so that 31 gives 255.
            const Cardinal v = l_.Little ? row[x * 2] | (row[x * 2 + 1] << 8) : (row[x * 2] << 8) | row[x * 2 + 1];
            auto widened = [](Cardinal c) { return Byte(c << 3 | c >> 2); };
            r = widened(v >> 10 & 31), g = widened(v >> 5 & 31), b = widened(v & 31);
        } else if (l_.Photometric <= 1 && (bits == 4 || bits == 8 || bits == 16 || bits == 2)) {
            Cardinal v = sample(x, 0);
            // Stretches the range to 0 to 255: a 4-bit 7 becomes 119 and 15 becomes 255. Only the
            // first sample counts as grey; further samples are passed over.
            if (bits < 8) v = v * 255 / ((1u << bits) - 1);
            if (l_.Photometric == 0) v = 255 - v;
            r = g = b = Byte(v);
        } else if (l_.Photometric == 5 && samples >= 4 && (bits == 8 || bits == 16)) {
            // Inks: each colour is what its ink and the black leave of white
            // (worked out in 16 bits, rounded to 8).
            const UInt64 k = 65535 - wide(x, 3);
            // Adding half the divisor rounds to nearest. Without ink the product is 65535 squared,
            // and the added half takes it past 32 bits, hence the 64-bit k. The result for that
            // case is 255.
            auto channel = [&](Cardinal s) { return Byte(((65535 - wide(x, s)) * k + 65535ull * 257 / 2) / (65535ull * 257)); };
            r = channel(0), g = channel(1), b = channel(2);
        } else if (l_.Photometric == 8 && (bits == 8 || bits == 16)) {
            // L* from 0 to the sample's full value, a* and b* signed (in
            // 16 bits, 256ths); a lightness alone is grey.
            auto opponent = [&](Cardinal s) {
                if (s >= samples) return 0.0;
                const Cardinal v = wide(x, s);
                // Dividing by 257 gets the original byte back from the widened value before its
                // sign is read. 0xFF in 8 bits and 0xFF00 in 16 bits both mean -1.
                return bits == 8 ? double(static_cast<signed char>(v / 257)) : double(static_cast<short>(v)) / 256;
            };
            Byte rgb[3];
            TiffLabToRgb(wide(x, 0) * 100.0 / 65535, opponent(1), opponent(2), rgb);
            r = rgb[0], g = rgb[1], b = rgb[2];
        } else {
            return;  // a colour model this reader leaves blank
        }
        Byte* p = out + std::size_t(x0 + x) * 3;
        // The bitmap stores blue first.
        p[0] = b, p[1] = g, p[2] = r;
    }
}

// LZW codes written most significant bit first.
class TLzwPacker {
public:
    // The stream opens with a clear code, so a reader starts from a known table and width.
    explicit TLzwPacker(std::vector<Byte>& out) : out_(out) { Put(256); }
    void Add(Byte c) {
        if (current_ < 0) {
            current_ = c;
            return;
        }
        // A string is identified by the code of all but its last byte together with that byte. If
        // it is known, it becomes the current string and nothing is written yet.
        const Cardinal key = (Cardinal(current_) << 8) | c;
        if (const auto found = table_.find(key); found != table_.end()) {
            current_ = found->second;
            return;
        }
        // Writes the longest string already known; the byte that did not fit starts the next one.
        // Writing must come before the width is changed below, as the reader still expects the old
        // width for this code.
        Put(Cardinal(current_));
        current_ = c;
        table_[key] = nextCode_++;
        // Clears before the table can outgrow 12 bits or reach the size at which UnpackLzw reports
        // damage. The clear code still goes out at the old width; the width is reset after it.
        if (nextCode_ == 4094) {
            Put(256);
            table_.clear();
            nextCode_ = 258, width_ = 9;
        } else if (nextCode_ > (1 << width_) - 1) {
            // When nextCode_ reaches 512 the following code is written with 10 bits, the place
            // where UnpackLzw, one entry behind, has reached 511.
            ++width_;
        }
    }
    // Must be called once after the last byte: the string still being matched has not been written
    // until then. The last byte is filled up with zero bits.
    void Finish() {
        if (current_ >= 0) Put(Cardinal(current_));
        Put(257);
        if (used_ > 0) out_.push_back(Byte(accumulator_ << (8 - used_)));
    }

private:
    void Put(Cardinal code) {
        // At most 7 bits are left over from the call before, and a code adds up to 12, so 32 bits
        // are ample. The mask at the end drops the bits already written.
        accumulator_ = (accumulator_ << width_) | code;
        used_ += width_;
        while (used_ >= 8) {
            out_.push_back(Byte(accumulator_ >> (used_ - 8)));
            used_ -= 8;
        }
        accumulator_ &= (1u << used_) - 1;
    }
    std::vector<Byte>& out_;
    std::unordered_map<Cardinal, int> table_;
    int current_ = -1, nextCode_ = 258, width_ = 9, used_ = 0;
    Cardinal accumulator_ = 0;
};

void TiffPut16(std::vector<Byte>& b, Cardinal v) { b.push_back(Byte(v)), b.push_back(Byte(v >> 8)); }
void TiffPut32(std::vector<Byte>& b, Cardinal v) { TiffPut16(b, v & 0xFFFF), TiffPut16(b, v >> 16); }
// Fills in a little-endian value whose place was reserved before the value was known.
void TiffPatch32(std::vector<Byte>& b, std::size_t at, Cardinal v) {
    for (int k = 0; k < 4; ++k) b[at + std::size_t(k)] = Byte(v >> (8 * k));
}

}  // namespace

void TTiffImage::LoadFromStream(TStream& stream) {
    const std::vector<Byte> file = ReadTiffRest(stream);
    if (file.size() < 8 || !((file[0] == 'I' && file[1] == 'I') || (file[0] == 'M' && file[1] == 'M'))) Abort();
    const TTiffBytes read(file, file[0] == 'I');
    // The chain of directories; the last one is the picture read.
    std::size_t ifd = read.U32(4);
    if (ifd == 0) Abort();
    std::set<std::size_t> seen;
    std::size_t last = ifd;
    // The chain ends at a zero offset, at one past the file or at a directory already visited; the
    // last check stops chains that loop. If even the first offset is bad, the directory built from
    // it has no usable width and the size check below aborts.
    while (ifd != 0 && ifd + 2 <= file.size() && seen.insert(ifd).second) {
        last = ifd;
        ifd = read.U32(ifd + 2 + std::size_t(read.U16(ifd)) * 12);
    }
    const TTiffDirectory dir(read, last);
    TTiffLayout l;
    l.Little = read.Little();
    l.Width = dir.Value(256), l.Height = dir.Value(257), l.Samples = dir.Value(277, 0, 1);
    l.Bits = dir.Value(258, 0, 1), l.Compression = dir.Value(259, 0, 1), l.Photometric = dir.Value(262, 0, 2);
    l.Predictor = dir.Value(317, 0, 1);
    // The decoder works with one depth for the whole pixel, so samples of unequal depth are
    // refused.
    for (Cardinal k = 1; k < dir.Count(258) && k < 16; ++k)
        if (dir.Value(258, k) != l.Bits) Abort();
    if (l.Width == 0 || l.Height == 0 || l.Samples == 0 || l.Samples > 16 || l.Bits == 0 || l.Bits > 16) Abort();
    const std::set<Cardinal> codings = {1, 2, 3, 4, 5, 7, 8, 32946, 32773};
    // UnpackBlock takes any coding it does not name for Deflate, so others have to be turned away
    // here.
    if (codings.count(l.Compression) == 0) Abort();
    const bool fax = l.Compression >= 2 && l.Compression <= 4;
    if (fax && (l.Samples != 1 || l.Bits != 1)) Abort();
    // JPEG strips decode to 8-bit grey or colour.
    if (l.Compression == 7 && (l.Bits != 8 || (l.Samples != 1 && l.Samples != 3))) Abort();
    l.FaxOptions = dir.Value(292);
    l.ReversedBits = dir.Value(266, 0, 1) == 2;
    // With one sample a pixel, separate planes and chunky order are the same thing, so the simpler
    // path is used.
    l.Planar = dir.Value(284, 0, 1) == 2 && l.Samples > 1;
    if (l.Compression == 7) l.JpegTables = dir.Bytes(347);
    // A one-bit picture with a colour map is not counted here: its two colours can be anything, so
    // it goes through the 24-bit path.
    const bool bilevel = l.Samples == 1 && l.Bits == 1 && l.Photometric != 3;
    // 2 is also the default for an absent tag. One-bit data cannot be RGB, so it is read as white
    // at zero.
    if (bilevel && l.Photometric == 2) l.Photometric = 0;
    l.Tiled = dir.Value(322) > 0 || dir.Value(323) > 0;
    l.BlockWidth = l.Tiled ? dir.Value(322) : l.Width;
    // Without a rows-per-strip tag, or with a value larger than the picture, the picture is a
    // single strip.
    l.BlockHeight = l.Tiled ? dir.Value(323) : std::min(dir.Value(278, 0, l.Height), l.Height);
    // Also catches tiles with just one of the two sizes given. Decode divides by both.
    if (l.BlockWidth == 0 || l.BlockHeight == 0) Abort();
    l.Offsets = dir.Array(l.Tiled ? 324 : 273);
    l.Counts = dir.Array(l.Tiled ? 325 : 279);
    // More than two offsets lie outside the entry, two bytes each at least.
    if (l.Offsets.empty() || l.Offsets.size() > file.size() / 2 + 2) Abort();
    if (l.Photometric == 3 && l.Bits <= 8) {
        const Cardinal n = 1u << l.Bits;
        for (Cardinal k = 0; k < n; ++k) {
            RGBQUAD c;
            // 16-bit values scaled to 8 bits.
            auto scaled = [&](Cardinal at) { return Byte(std::min<Cardinal>(dir.Value(320, at), 65535) * 255 / 65535); };
            // The map holds all reds, then all greens, then all blues. With 4 bits n is 16, so
            // entry 0 takes its values from 0, 16 and 32. Values the file lacks come out as 0.
            c.rgbRed = scaled(k), c.rgbGreen = scaled(n + k), c.rgbBlue = scaled(2 * n + k);
            l.ColorMap.push_back(c);
        }
    }
    // Sizes in 64 bits: the bitmap, and the blocks against what the bytes
    // could hold at the densest coding.
    const Int64 stride = bilevel ? (Int64(l.Width) + 31) / 32 * 4 : (Int64(l.Width) * 3 + 3) / 4 * 4;
    const Int64 blockBytes = (Int64(l.BlockWidth) * l.Samples * l.Bits + 7) / 8 * l.BlockHeight;
    // Has to come before SetSize and before blocks are allocated, as both take sizes straight from
    // the header. The density of 2731 is 4096 bytes from a code of 12 bits, rounded up.
    if (stride * l.Height > kMaxTiffPictureBytes || blockBytes > kMaxTiffPictureBytes ||
        blockBytes > Int64(file.size()) * kDensestTiffCoding + 65536 ||
        stride * l.Height > Int64(file.size()) * kDensestTiffCoding * 8 + 65536)
        Abort();
    if (bilevel) {
        SetPixelFormat(TPixelFormat::pf1bit);
        RGBQUAD black, white;
        white.rgbRed = white.rgbGreen = white.rgbBlue = 255;
        // The order matters: PutRow sets a bit for a white pixel, so white must be entry 1.
        SetPalette({black, white});
    } else {
        SetPixelFormat(TPixelFormat::pf24bit);
    }
    SetSize(int(l.Width), int(l.Height));
    // Blocks that are missing, unreadable or of an unsupported colour model are not drawn, and
    // this makes them black.
    for (int y = 0; y < Height(); ++y) std::memset(ScanLine(y), 0, static_cast<std::size_t>(RowBytes()));
    TTiffDecoder(file, l, *this).Decode();
}

void TTiffImage::SaveToStream(TStream& stream) {
    // Changes the picture itself, not a copy; the row loop below counts on 3 bytes a pixel.
    SetPixelFormat(TPixelFormat::pf24bit);
    const Cardinal w = Cardinal(Width()), h = Cardinal(Height());
    std::vector<Byte> out(8, 0);
    // Follows the 8 header bytes, still zero here, with the three sample depths. They take offsets
    // 8 to 13, so the strip begins at 14.
    TiffPut16(out, 8), TiffPut16(out, 8), TiffPut16(out, 8);
    // The strip: rows from the top as red, green, blue, differenced.
    TLzwPacker lzw(out);
    for (Cardinal y = 0; y < h; ++y) {
        const Byte* row = static_cast<const Byte*>(ScanLine(int(y)));
        // Starts afresh for each row, as the reader's differencing does.
        Byte previous[3] = {0, 0, 0};
        for (Cardinal x = 0; x < w; ++x) {
            const Byte rgb[3] = {row[x * 3 + 2], row[x * 3 + 1], row[x * 3]};
            // Differences wrap at 256: 10 after 250 is stored as 16, and 250 + 16 gives 10 again
            // on reading.
            for (int c = 0; c < 3; ++c) lzw.Add(Byte(rgb[c] - previous[c])), previous[c] = rgb[c];
        }
    }
    lzw.Finish();
    const Cardinal stripBytes = Cardinal(out.size() - 14);
    const Cardinal resolution = Cardinal(out.size());
    // Four fractions of 8 bytes each, the two resolutions of 96 and then two zero positions. The
    // directory entries refer to them as resolution plus 0, 8, 16 and 24.
    TiffPut32(out, 96), TiffPut32(out, 1), TiffPut32(out, 96), TiffPut32(out, 1);
    TiffPut32(out, 0), TiffPut32(out, 10000), TiffPut32(out, 0), TiffPut32(out, 10000);
    // A TIFF directory must begin at an even offset.
    if (out.size() % 2) out.push_back(0);
    const Cardinal directory = Cardinal(out.size());
    out[0] = out[1] = 'I', out[2] = 42;
    TiffPatch32(out, 4, directory);
    // Entries must be in ascending order of tag. The 8 in the entry for 258 is not a depth but the
    // offset of the three depths, which do not fit into the value field; likewise the entries of
    // type 5 hold offsets. Single SHORT values may be written as 32 bits because in little-endian
    // order they then sit in the field's first two bytes.
    const struct {
        Cardinal Tag, Type, Count, Value;
    } entries[] = {
        {256, 4, 1, w}, {257, 4, 1, h}, {258, 3, 3, 8}, {259, 3, 1, 5}, {262, 3, 1, 2},
        {273, 4, 1, 14}, {277, 3, 1, 3}, {278, 4, 1, h}, {279, 4, 1, stripBytes},
        {282, 5, 1, resolution}, {283, 5, 1, resolution + 8}, {286, 5, 1, resolution + 16},
        {287, 5, 1, resolution + 24}, {296, 3, 1, 2}, {317, 3, 1, 2},
    };
    TiffPut16(out, Cardinal(std::size(entries)));
    for (const auto& e : entries) TiffPut16(out, e.Tag), TiffPut16(out, e.Type), TiffPut32(out, e.Count), TiffPut32(out, e.Value);
    // A zero offset ends the directory chain.
    TiffPut32(out, 0);
    // Goes out in one piece, so the offsets count from the stream's position at this point, as
    // ReadTiffRest expects.
    stream.WriteBuffer(out.data(), Integer(out.size()));
}
