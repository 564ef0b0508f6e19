/*
 * Reads, decodes, encodes and writes GIF pictures. Loading splits the file into frames that keep
 * their compressed data, and a frame is decoded when its bitmap is first asked for; the first one
 * is decoded at once, so that damage in it shows during loading. Frames made from bitmaps go the
 * other way and hold pixels without data until saving encodes them. Compressed items and the
 * global table sit behind shared pointers and can be common to several images, while decoded
 * bitmaps are copied. Methods that need a frame's size or pixels may therefore decode it and
 * raise.
 */
#include "pictures/GIF.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>

#include "pictures/ColorReduction.h"
#include "pictures/PictureLimits.h"
#include "platform/gui/Canvas.h"
#include "platform/rtl/ByteReader.h"
#include "platform/rtl/Exceptions.h"

namespace qrv {
namespace {

// Reads a GIF held in memory; every read is bounds-checked.
class Cursor {
public:
    // Takes over the bytes. pos_ never passes their end, so the subtraction in Left cannot wrap.
    explicit Cursor(std::vector<Byte> data) : data_(std::move(data)) {}
    bool AtEnd() const { return pos_ >= data_.size(); }
    std::size_t Left() const { return data_.size() - pos_; }
    Byte ReadByte() {
        if (AtEnd()) throw EReadError();
        return data_[pos_++];
    }
    // Exactly count bytes, else the stream read error.
    void Read(Byte* out, std::size_t count) {
        // Checked before anything is copied, so a failed read leaves the position where it was.
        if (Left() < count) throw EReadError();
        if (count == 0) return;  // out may be null: an empty block has no memory
        std::memcpy(out, data_.data() + pos_, count);
        pos_ += count;
    }
    // Up to count bytes; the number read.
    std::size_t ReadSome(Byte* out, std::size_t count) {
        // Input that ends early shortens the result and does not raise, so callers have to use the
        // number returned.
        const std::size_t n = std::min(count, Left());
        if (n == 0) return 0;  // out may be null: an empty block has no memory
        std::memcpy(out, data_.data() + pos_, n);
        pos_ += n;
        return n;
    }
    Word ReadWord() {
        Byte b[2];
        Read(b, 2);
        return Word(b[0] | (b[1] << 8));
    }

private:
    std::vector<Byte> data_;
    std::size_t pos_ = 0;
};


// Bits per index for a colour count that is a power of two from 2 to 256.
int BitsOfCount(Integer count) {
    // 16 gives 4; a count such as 0 or 12 matches no power and ends in Abort.
    for (int bits = 1; bits <= 8; ++bits)
        if (count == (1 << bits)) return bits;
    Abort();
}

// The smallest number of bits, at least 1, whose power of two reaches count.
int BitsCovering(Integer count) {
    // 5 colours need 3 bits, since 4 < 5 <= 8. A count of 1 still takes 1 bit, and counts above
    // 256 stop at 8.
    int bits = 1;
    while (bits < 8 && (1 << bits) < count) ++bits;
    return bits;
}

// Reads one extension after the caller has consumed its '!'. An unknown label aborts, while a file
// that ends after a known label yields the part that was there, so fixed may be shorter than its
// kind demands.
TExtension ReadExtension(Cursor& in) {
    TExtension e;
    std::size_t fixed = 0;
    switch (in.ReadByte()) {
        // The fixed part begins with its own length byte. For graphic control it is that byte,
        // four data bytes and the closing zero, 6 in all, so fixed[1] holds the flags and fixed[4]
        // the transparent index.
        case 0xF9: e.kind = TExtension::GraphicControl, fixed = 6; break;
        case 0x01: e.kind = TExtension::PlainText, fixed = 13; break;
        case 0xFF: e.kind = TExtension::Application, fixed = 12; break;
        case 0xFE: e.kind = TExtension::Comment; break;
        default: Abort();
    }
    e.fixed.resize(fixed);
    e.fixed.resize(in.ReadSome(e.fixed.data(), fixed));
    // The closing zero was part of the fixed bytes; reading sub-blocks here would swallow the
    // start of the next block.
    if (e.kind == TExtension::GraphicControl) return e;
    while (!in.AtEnd()) {
        const std::size_t n = in.ReadByte();
        if (n == 0) break;
        std::string block(n, '\0');
        block.resize(in.ReadSome(reinterpret_cast<Byte*>(block.data()), n));
        e.blocks.push_back(std::move(block));
    }
    return e;
}

// Rows can be copied byte for byte because both bitmaps have the same format and width. Asking
// ScanLine for each row avoids any assumption about how rows follow each other in memory.
std::unique_ptr<TBitmap> CopyOf(TBitmap& source) {
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(source.PixelFormat());
    b->SetSize(source.Width(), source.Height());
    const std::vector<RGBQUAD> palette = source.Palette();
    if (!palette.empty()) b->SetPalette(palette);
    for (int y = 0; y < b->Height(); ++y) std::memcpy(b->ScanLine(y), source.ScanLine(y), std::size_t(b->RowBytes()));
    return b;
}

// LZW decoding ---------------------------------------------------------

// The code bytes of a frame's image data (the minimum code size, then
// sub-blocks): the sub-blocks' bytes one after the other.
std::vector<Byte> JoinedCodes(const std::vector<Byte>& data) {
    std::vector<Byte> codes;
    // Byte 0 is the minimum code size and not part of the codes. A length that promises more than
    // is left is cut to what is there.
    std::size_t p = 1;
    while (p < data.size()) {
        const std::size_t n = data[p++];
        if (n == 0) break;
        const std::size_t take = std::min(n, data.size() - p);
        codes.insert(codes.end(), data.begin() + long(p), data.begin() + long(p + take));
        p += take;
    }
    return codes;
}

// The most pixels that code bytes can make: codes are at least 3 bits and
// none stands for more than 4096 pixels.
UInt64 MostPixels(const std::vector<Byte>& codes) { return (UInt64(codes.size()) * 8 / 3 + 1) * 4096; }

// Turns codes into pixels and writes them straight into the bitmap, in the row order held by
// rows_. Strings are stored as links: prefix_ names the string without its last pixel, suffix_ is
// that pixel and first_ the string's first pixel. A bad code ends Run without an error, and the
// pixels not reached keep what the caller put there.
class LzwDecoder {
public:
    // data is the frame's image data as stored, codes its JoinedCodes.
    LzwDecoder(const std::vector<Byte>& data, std::vector<Byte> codes, TBitmap& bitmap, int bitsPerIndex,
               bool interlaced)
        : bitmap_(bitmap), bits_(bitmap.BitsPerPixel()), mask_((1 << bitsPerIndex) - 1), codes_(std::move(codes)) {
        minSize_ = data.empty() ? 2 : data[0];
        // A size outside 2 to 9 is forced into that range and marks the data as damaged. Even with
        // 9, codes start at 10 bits and stay within the 4096-entry tables.
        if (minSize_ < 2 || minSize_ > 9) {
            minSize_ = std::clamp(minSize_, 2, 9);
            damaged_ = true;
        }
        const int h = bitmap.Height();
        if (interlaced) {
            // Start row and step of the four interlace passes. A height of 10 gives the rows 0, 8,
            // 4, 2, 6, 1, 3, 5, 7, 9.
            const int passes[4][2] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
            for (const auto& pass : passes)
                for (int y = pass[0]; y < h; y += pass[1]) rows_.push_back(y);
        } else {
            for (int y = 0; y < h; ++y) rows_.push_back(y);
        }
    }

    void Run() {
        // Codes below clear are single pixels, clear resets the table, end closes the data and
        // strings are numbered from clear + 2. With minSize_ 2 these are 4, 5 and 6, read with 3
        // bits at first.
        const int clear = 1 << minSize_, end = clear + 1;
        int size = minSize_ + 1, free = clear + 2;
        // The code before the current one, or -1 when there is none. A table entry is built from
        // it, so the first code after a clear adds no entry.
        int prev = -1;
        while (!Done()) {
            int code = ReadCode(size);
            if (code < 0 || code == end) return;
            if (code == clear) {
                size = minSize_ + 1;
                free = clear + 2;
                code = ReadCode(size);
                if (code < 0 || code == end) return;
                if (code == clear) {
                    prev = -1;
                    continue;
                }
                if (code > clear) return;  // not a single pixel after a clear code
                Put(code & mask_);
                // first_ is filled for a single-pixel code when that code appears. This is early
                // enough, because only prev and table strings are looked up in it.
                first_[code] = Byte(code & mask_);
                prev = code;
                continue;
            }
            // Damaged data decodes only clear codes and the pixels after them.
            if (damaged_) return;
            if (prev < 0) {
                // Data that does not start with a clear code.
                if (code >= clear) return;
                Put(code & mask_);
                first_[code] = Byte(code & mask_);
                prev = code;
                continue;
            }
            Byte head;
            if (code < clear) {
                head = Byte(code & mask_);
                first_[code] = head;
                Put(head);
            } else if (code < free) {
                head = first_[code];
                if (!PutString(code)) return;
            } else if (code == free && free < 4096) {
                // The previous string followed by its own first pixel.
                head = first_[prev];
                // The encoder used this string right after defining it, one step before the
                // decoder knows it. With minSize_ 2 the codes 4, 1, 6 show it: 6 is still free, so
                // it is string 1 plus its own first pixel, and the output is 1, 1, 1. The entry
                // must be filled before PutString follows it.
                suffix_[free] = head;
                prefix_[free] = Word(prev);
                first_[free] = head;
                if (!PutString(free)) return;
            } else {
                return;  // a code beyond the table
            }
            // The new string is the previous one plus the first pixel of the current one. After
            // the code == free case the same values are stored again, and only here is the entry
            // counted.
            if (free < 4096) {
                prefix_[free] = Word(prev);
                suffix_[free] = head;
                first_[free] = first_[prev];
                ++free;
                // With 3-bit codes, entries 6 and 7 bring free to 8, so the next code has 4 bits.
                // Width stops at 12 bits, and a table of 4096 entries then stays as it is until a
                // clear code.
                if (free == (1 << size) && size < 12) ++size;
            }
            prev = code;
        }
    }

private:
    bool Done() const { return row_ >= rows_.size(); }

    // Codes are packed from the lowest bit up: the byte 0x0C gives 4 and then 1 when read 3 bits
    // at a time. Returns -1 when the bytes end before a full code. The buffer holds at most size +
    // 7 bits.
    int ReadCode(int size) {
        while (bitCount_ < size) {
            if (next_ >= codes_.size()) return -1;
            bitBuffer_ |= UInt64(codes_[next_++]) << bitCount_;
            bitCount_ += 8;
        }
        const int code = int(bitBuffer_ & ((1u << size) - 1));
        bitBuffer_ >>= size;
        bitCount_ -= size;
        return code;
    }

    // Writes the string of a table code; false for a string too long.
    bool PutString(int code) {
        const int clear = 1 << minSize_;
        int n = 0;
        // Following the prefixes yields the pixels from last to first, so they are stacked and
        // then written in reverse. The limit of 4096 links protects stack_, whose one extra place
        // takes the single pixel at the string's start.
        while (code >= clear + 2) {
            if (n >= 4096) return false;
            stack_[std::size_t(n++)] = suffix_[code];
            code = prefix_[code];
        }
        if (code >= clear) return false;
        stack_[std::size_t(n++)] = Byte(code & mask_);
        while (n > 0 && !Done()) Put(stack_[std::size_t(--n)]);
        return true;
    }

    // Writes one pixel at the depth of the bitmap. A 4-bit pixel replaces half a byte and keeps
    // its neighbour: x = 3 is the low half of byte 1. At 1 bit only the lowest bit of value
    // counts. Pixels after the last row are dropped.
    void Put(int value) {
        if (Done()) return;
        auto* row = static_cast<Byte*>(bitmap_.ScanLine(rows_[row_]));
        const int x = column_;
        if (bits_ == 8)
            row[x] = Byte(value);
        else if (bits_ == 4)
            row[x / 2] = Byte(x % 2 == 0 ? (row[x / 2] & 0x0F) | (value << 4) : (row[x / 2] & 0xF0) | (value & 0x0F));
        else if (value & 1)
            row[x / 8] |= Byte(0x80 >> (x % 8));
        else
            row[x / 8] &= Byte(~(0x80 >> (x % 8)));
        // Strings may run across row ends, so the change of row happens here, pixel by pixel, and
        // rows_ decides which row follows.
        if (++column_ >= bitmap_.Width()) column_ = 0, ++row_;
    }

    TBitmap& bitmap_;
    int bits_;
    int mask_;
    int minSize_ = 2;
    bool damaged_ = false;
    std::vector<Byte> codes_;
    std::size_t next_ = 0;
    UInt64 bitBuffer_ = 0;
    int bitCount_ = 0;
    std::vector<int> rows_;
    std::size_t row_ = 0;
    int column_ = 0;
    std::array<Word, 4096> prefix_{};
    std::array<Byte, 4096> suffix_{};
    std::array<Byte, 4096> first_{};
    std::array<Byte, 4097> stack_{};
};

// LZW encoding ---------------------------------------------------------

class CodeWriter {
public:
    void Put(int code, int size) {
        // New codes go above the bits still waiting, the order ReadCode expects: 4 and then 1 with
        // 3 bits each give 4 | 1 << 3 = 0x0C. Fewer than 8 bits remain after each call.
        buffer_ |= UInt64(code) << count_;
        count_ += size;
        while (count_ >= 8) {
            bytes_.push_back(Byte(buffer_));
            buffer_ >>= 8;
            count_ -= 8;
        }
    }
    // The codes in sub-blocks of 255 bytes, a shorter last one and the
    // zero-length block.
    void Finish(std::vector<Byte>& out) {
        // Unused high bits of the last byte are zero. 600 bytes leave as blocks of 255, 255 and
        // 90, each after its length byte.
        if (count_ > 0) bytes_.push_back(Byte(buffer_));
        for (std::size_t i = 0; i < bytes_.size(); i += 255) {
            const std::size_t n = std::min<std::size_t>(255, bytes_.size() - i);
            out.push_back(Byte(n));
            out.insert(out.end(), bytes_.begin() + long(i), bytes_.begin() + long(i + n));
        }
        out.push_back(0);
    }

private:
    UInt64 buffer_ = 0;
    int count_ = 0;
    std::vector<Byte> bytes_;
};

// The dictionary of (prefix code, pixel) pairs in an open-addressing table
// whose start slot follows a running value of the string.
class LzwDictionary {
public:
    static constexpr int kSlots = 17777;
    LzwDictionary() : slots_(kSlots, -1) {}
    void Clear() {
        // Resetting the slots is enough, because pool entries are reached only through them.
        std::fill(slots_.begin(), slots_.end(), -1);
        used_ = 0;
    }
    // The code of (prefix, pixel), or -1 with slot set to where it would go.
    int Find(int prefix, int pixel, LongWord hash, int& slot) const {
        // The hash merely sets where probing starts; prefix and pixel are compared in full, so
        // equal hashes cost steps but never give a wrong code. There are more slots than pool
        // entries, so the loop meets an empty one.
        slot = int(hash % kSlots);
        while (slots_[std::size_t(slot)] >= 0) {
            const Entry& e = pool_[std::size_t(slots_[std::size_t(slot)])];
            if (e.prefix == prefix && e.pixel == pixel) return e.code;
            slot = (slot + 1) % kSlots;
        }
        return -1;
    }
    // slot must come from a Find for the same pair, with no Add or Clear in between. The pool has
    // room for 4096 entries, so the encoder has to call Clear before it is full.
    void Add(int slot, int prefix, int pixel, int code) {
        pool_[std::size_t(used_)] = Entry{Word(prefix), Word(pixel), Word(code)};
        slots_[std::size_t(slot)] = used_++;
    }

private:
    struct Entry {
        Word prefix, pixel, code;
    };
    std::vector<int> slots_;
    std::array<Entry, 4096> pool_{};
    int used_ = 0;
};

// Appends the minimum code size, the codes in sub-blocks and the closing zero, the layout an
// item's data has after reading. The current string grows while the dictionary knows it; otherwise
// its code is written and a new string starts at the pixel that did not fit. The 1-bit pixels 1,
// 1, 1 become the codes 4 (clear), 1, 6 and 5 (end).
void EncodeLzw(TBitmap& bitmap, std::vector<Byte>& out) {
    const int bits = bitmap.BitsPerPixel();
    // GIF's minimum code size starts at 2, so 1-bit pictures use 2 as well.
    const int minSize = bits == 1 ? 2 : bits;
    out.push_back(Byte(minSize));
    const int clear = 1 << minSize, end = clear + 1;
    int size = minSize + 1, free = clear + 2;
    CodeWriter writer;
    writer.Put(clear, size);
    auto dict = std::make_unique<LzwDictionary>();

    int code = -1;     // the current string's code
    int length = 0;    // and its length
    LongWord hash = 0; // and its running value
    for (int y = 0; y < bitmap.Height(); ++y) {
        const auto* row = static_cast<const Byte*>(bitmap.ScanLine(y));
        for (int x = 0; x < bitmap.Width(); ++x) {
            const int p = bits == 8 ? row[x] : bits == 4 ? (x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 15)
                                                         : (row[x / 8] >> (7 - x % 8)) & 1;
            if (code < 0) {
                code = p, length = 1, hash = LongWord(p + 3) * 301;
                continue;
            }
            // The running value depends only on the string's pixels and their places in it, so the
            // same string starts probing at the same slot each time.
            const LongWord h = LongWord((UInt64(p + length + 1 + 4) * hash) % LzwDictionary::kSlots);
            int slot;
            const int found = dict->Find(code, p, h, slot);
            if (found >= 0) {
                code = found, ++length, hash = h;
                continue;
            }
            writer.Put(code, size);
            dict->Add(slot, code, p, free);
            const int assigned = free++;
            // The table is nearly full. The pixel that did not fit goes out as a code of its own,
            // then a clear code resets both sides before codes could outgrow 12 bits. With code at
            // -1 the next pixel starts a new string.
            if (assigned == 4094) {
                writer.Put(p, size);
                writer.Put(clear, size);
                dict->Clear();
                size = minSize + 1, free = clear + 2;
                code = -1;
                continue;
            }
            // The decoder's table lags one entry behind, so 3-bit codes widen when code 8 is
            // assigned and not at 7. Any other moment would make the decoder read codes of the
            // wrong width.
            if (assigned == (1 << size)) ++size;
            code = p, length = 1, hash = LongWord(p + 3) * 301;
        }
    }
    // Writes the string still open at the last pixel. code is -1 here if the bitmap has no pixels
    // or its last pixel went out just before a clear code.
    if (code >= 0) writer.Put(code, size);
    writer.Put(end, size);
    writer.Finish(out);
}

// Popularity quantizer -------------------------------------------------

// Reduces a 24-bit bitmap to 8 bits with 256 palette entries: the most
// frequent (masked) colours, the others mapped to the nearest of them.
std::unique_ptr<TBitmap> PopularityReduce(TBitmap& source) {
    // More than twice the colours allowed, so the probing in slotOf always reaches a free slot.
    constexpr int kSlots = 5191;
    constexpr int kMaxColors = 2049;
    struct Slot {
        bool used = false;
        LongWord color = 0;
        LongWord count = 0;
        int index = -1;
    };
    std::vector<Slot> table(kSlots);
    LongWord masks[3] = {0xFF, 0xFF, 0xFF};  // red, green, blue
    const int w = source.Width(), h = source.Height();
    auto masked = [&](const Byte* p) {
        return (LongWord(p[2] & masks[0]) << 16) | (LongWord(p[1] & masks[1]) << 8) | LongWord(p[0] & masks[2]);
    };
    auto slotOf = [&](LongWord c) {
        const LongWord r = c >> 16, g = (c >> 8) & 0xFF, b = c & 0xFF;
        std::size_t s = std::size_t(((r + g) * (g + b) * (b + r)) % kSlots);
        while (table[s].used && table[s].color != c) s = (s + 1) % kSlots;
        return s;
    };
    // Clears the lowest set bit, so 0xFF becomes 0xFE and then 0xFC, which merges neighbouring
    // shades.
    auto dropLowBit = [](LongWord& m) { m &= m - 1; };
    bool restart = true;
    while (restart) {
        restart = false;
        // Counts made with the previous masks no longer apply, so each pass begins with an empty
        // table.
        std::fill(table.begin(), table.end(), Slot{});
        int colors = 0;
        for (int y = h - 1; y >= 0 && !restart; --y) {
            const auto* row = static_cast<const Byte*>(source.ScanLine(y));
            for (int x = 0; x < w; ++x) {
                const LongWord c = masked(row + 3 * x);
                Slot& s = table[slotOf(c)];
                if (!s.used) {
                    if (colors == kMaxColors) {
                        // Each restart takes one bit from one channel, in the order blue, red,
                        // green. After 13 restarts 11 bits are left, at most 2048 different
                        // colours, so the loop ends then at the latest.
                        if (masks[0] < masks[1])
                            dropLowBit(masks[1]);
                        else if (masks[0] > masks[2])
                            dropLowBit(masks[0]);
                        else
                            dropLowBit(masks[2]);
                        restart = true;
                        break;
                    }
                    s.used = true, s.color = c, ++colors;
                }
                ++s.count;
            }
        }
    }
    std::vector<RGBQUAD> palette(256, RGBQUAD{128, 128, 128, 0});
    std::vector<std::size_t> picked;
    for (int i = 0; i < 256; ++i) {
        // kSlots stands for nothing found. Equal counts go to the earlier slot, and with fewer
        // than 256 colours the remaining palette places stay grey.
        std::size_t best = kSlots;
        for (std::size_t s = 0; s < table.size(); ++s)
            if (table[s].used && table[s].index < 0 && (best == kSlots || table[s].count > table[best].count)) best = s;
        if (best == kSlots) break;
        table[best].index = i;
        const LongWord c = table[best].color;
        palette[std::size_t(i)] = RGBQUAD{Byte(c), Byte(c >> 8), Byte(c >> 16), 0};
        picked.push_back(best);
    }
    // Colours without a place of their own take the entry with the smallest squared distance; on a
    // tie the lower index wins, which is at least as frequent.
    for (Slot& s : table) {
        if (!s.used || s.index >= 0) continue;
        const int r = int(s.color >> 16), g = int((s.color >> 8) & 0xFF), b = int(s.color & 0xFF);
        long bestDistance = -1;
        for (std::size_t i = 0; i < picked.size(); ++i) {
            const RGBQUAD& q = palette[i];
            const long d = long(q.rgbRed - r) * (q.rgbRed - r) + long(q.rgbGreen - g) * (q.rgbGreen - g) +
                           long(q.rgbBlue - b) * (q.rgbBlue - b);
            if (bestDistance < 0 || d < bestDistance) bestDistance = d, s.index = int(i);
        }
    }
    auto result = std::make_unique<TBitmap>();
    result->SetPixelFormat(TPixelFormat::pf8bit);
    result->SetSize(w, h);
    result->SetPalette(palette);
    for (int y = 0; y < h; ++y) {
        const auto* src = static_cast<const Byte*>(source.ScanLine(y));
        auto* dst = static_cast<Byte*>(result->ScanLine(y));
        // The masks are still those of the last pass, so each pixel leads to a slot that was
        // counted and has its index set.
        for (int x = 0; x < w; ++x) dst[x] = Byte(table[slotOf(masked(src + 3 * x))].index);
    }
    return result;
}

// The highest palette index a 1-, 4- or 8-bit bitmap's pixels use.
int HighestIndex(TBitmap& b) {
    const int bits = b.BitsPerPixel();
    int highest = 0;
    for (int y = 0; y < b.Height(); ++y) {
        const auto* row = static_cast<const Byte*>(b.ScanLine(y));
        for (int x = 0; x < b.Width(); ++x) {
            const std::size_t bit = std::size_t(x) * std::size_t(bits);
            // The leftmost pixel sits in the highest bits: with 1 bit, x = 10 is in byte 1 and
            // needs a shift of 8 - 1 - 2 = 5.
            highest = std::max(highest, (row[bit / 8] >> (8 - bits - int(bit % 8))) & ((1 << bits) - 1));
        }
    }
    return highest;
}

}  // namespace
}  // namespace qrv

// TGIFFrame --------------------------------------------------------------

TGIFFrame::TGIFFrame(TGIFImage& owner) : owner_(owner), item_(std::make_shared<TGIFItem>()) {}

// Decodes on the first call and keeps the result; the reference holds until the frame is assigned
// to or destroyed. If decoding aborts, bitmap_ stays unset and the next call tries again. A frame
// without data gets a new bitmap with no size set.
TBitmap& TGIFFrame::Bitmap() {
    using namespace qrv;
    if (bitmap_) return *bitmap_;
    auto b = std::make_unique<TBitmap>();
    if (!item_->data.empty()) {
        const int bpi = item_->table.bitsPerIndex;
        if (bpi < 1 || bpi > 8) Abort();
        // Tables of 2 or 3 bits are stored at 4 bits a pixel, those of 5 to 7 at 8.
        const int bits = bpi == 1 ? 1 : bpi <= 4 ? 4 : 8;
        const Int64 stride = PaddedRowBytes(item_->width, bits);
        // The product is formed in 64 bits, so it cannot wrap before it is compared with the
        // limit.
        if (item_->width <= 0 || item_->height <= 0 || stride * item_->height > MaxPictureBytes) Abort();
        // A frame larger than its data could describe is refused before its
        // memory is allocated; shorter data leaves the rest at entry 0.
        std::vector<Byte> codes = JoinedCodes(item_->data);
        // 10 code bytes allow at most (80 / 3 + 1) x 4096 = 110592 pixels. The check must come
        // before codes is moved into the decoder.
        if (UInt64(item_->width) * UInt64(item_->height) > MostPixels(codes)) Abort();
        b->SetPixelFormat(bits == 1 ? TPixelFormat::pf1bit : bits == 4 ? TPixelFormat::pf4bit : TPixelFormat::pf8bit);
        try {
            b->SetSize(item_->width, item_->height);
        } catch (const std::bad_alloc&) {
            Abort();
        }
        if (b->Width() != item_->width || b->Height() != item_->height) Abort();
        std::vector<RGBQUAD> palette(std::size_t(1) << bits, RGBQUAD{128, 128, 128, 0});
        // Table bytes run red, green, blue while RGBQUAD starts with blue, hence the reversed
        // offsets. Palette places beyond the table stay grey.
        for (int i = 0; i < item_->table.count && i < int(palette.size()); ++i)
            palette[std::size_t(i)] = RGBQUAD{item_->table.colors[std::size_t(3 * i + 2)],
                                              item_->table.colors[std::size_t(3 * i + 1)],
                                              item_->table.colors[std::size_t(3 * i)], 0};
        b->SetPalette(palette);
        // Pixels the data does not reach show entry 0.
        for (int y = 0; y < b->Height(); ++y) std::memset(b->ScanLine(y), 0, std::size_t(b->RowBytes()));
        auto decoder = std::make_unique<LzwDecoder>(item_->data, std::move(codes), *b, bpi, interlaced_);
        decoder->Run();
    }
    bitmap_ = std::move(b);
    return *bitmap_;
}

// Shares the source's compressed item but copies its decoded bitmap, so later changes to the
// pixels of one do not show in the other. Null empties the frame and keeps its position.
void TGIFFrame::Assign(const TGIFFrame* source) {
    using namespace qrv;
    if (source == nullptr) {
        item_ = std::make_shared<TGIFItem>();
        bitmap_.reset();
    } else if (source != this) {
        item_ = source->item_;
        left_ = source->left_;
        top_ = source->top_;
        interlaced_ = source->interlaced_;
        // A frame from another image cannot rely on this image's global table, so its colours have
        // to be written as a local one.
        localTable_ = &source->owner_ == &owner_ ? source->localTable_ : true;
        bitmap_ = source->bitmap_ ? CopyOf(*source->bitmap_) : nullptr;
    }
    owner_.ComputeScreenSize();
}

void TGIFFrame::Assign(TBitmap& bitmap) {
    using namespace qrv;
    // A new item is made because the old one may be shared with other frames. Its empty data is
    // the sign for SaveToStream to encode the bitmap.
    item_ = std::make_shared<TGIFItem>();
    if (bitmap.Width() == 0 || bitmap.Height() == 0)
        bitmap_.reset();
    else
        bitmap_ = CopyOf(bitmap);
    owner_.ComputeScreenSize();
}

// TGIFImage --------------------------------------------------------------

TGIFImage::TGIFImage() : global_(std::make_shared<TGIFData>()) {}

TGIFImage::~TGIFImage() = default;

void TGIFImage::Clear() {
    // Making a new table leaves images that share the old one unchanged.
    global_ = std::make_shared<TGIFData>();
    frames_.clear();
    current_ = -1;
    screenWidth_ = screenHeight_ = 0;
}

void TGIFImage::LoadFromStream(TStream& stream) { Read(stream, stream.Size() - stream.Position()); }

// A 4-byte length precedes the GIF bytes; zero or a negative length leaves the image empty without
// an error.
void TGIFImage::ReadData(TStream& stream) {
    Integer count = 0;
    stream.ReadBuffer(&count, 4);
    Read(stream, count);
}

// Copies budget bytes, or as many as the stream still has, into memory and parses them there. The
// stream ends up behind all of them even if the picture ends sooner.
void TGIFImage::Read(TStream& stream, Int64 budget) {
    using namespace qrv;
    Clear();
    if (budget <= 0) return;
    budget = std::min(budget, stream.Size() - stream.Position());
    std::vector<Byte> bytes(std::size_t(std::max<Int64>(budget, 0)));
    if (!bytes.empty()) stream.ReadBuffer(bytes.data(), Integer(bytes.size()));
    Cursor in(std::move(bytes));

    Byte head[6];
    if (in.ReadSome(head, 6) != 6) Abort();
    // Upper and lower case are both accepted, and the three version characters are not examined.
    if (std::toupper(head[0]) != 'G' || std::toupper(head[1]) != 'I' || std::toupper(head[2]) != 'F') Abort();
    Byte screen[7];
    in.Read(screen, 7);
    screenWidth_ = ReadLE16(screen);
    screenHeight_ = ReadLE16(screen + 2);
    // Bit 7 announces a global table and the low three bits give its size: 0xF7 means 7 + 1 = 8
    // bits, so 256 colours in 768 bytes.
    if (screen[4] & 0x80) {
        global_->bitsPerIndex = Byte((screen[4] & 7) + 1);
        global_->count = 1 << global_->bitsPerIndex;
        in.Read(global_->colors.data(), std::size_t(global_->count) * 3);
    }

    // Extensions precede the image they belong to, so they wait here until the next frame takes
    // them.
    std::vector<TExtension> pending;
    int intro = in.AtEnd() ? ';' : in.ReadByte();
    while (intro != 0 && intro != ';' && !in.AtEnd()) {
        while (intro == '!') {
            pending.push_back(ReadExtension(in));
            intro = in.AtEnd() ? ';' : in.ReadByte();
        }
        if (intro != ',') break;

        auto frame = std::make_unique<TGIFFrame>(*this);
        frame->extensions_ = std::move(pending);
        pending.clear();
        TGIFItem& item = *frame->item_;
        if (global_->count > 0) item.table.bitsPerIndex = Byte(BitsOfCount(global_->count));
        Byte d[9];
        in.Read(d, 9);
        frame->interlaced_ = (d[8] & 0x40) != 0;
        if (d[8] & 0x80) {
            frame->localTable_ = true;
            item.table.bitsPerIndex = Byte((d[8] & 7) + 1);
            item.table.count = 1 << item.table.bitsPerIndex;
            in.Read(item.table.colors.data(), std::size_t(item.table.count) * 3);
        }
        if (!in.AtEnd()) item.data.push_back(in.ReadByte());  // LZW minimum code size
        while (!in.AtEnd()) {
            const std::size_t n = in.ReadByte();
            if (in.Left() < n) break;  // a short block is dropped
            // The length bytes are kept, the closing zero included, so data has the layout of the
            // file and can be written back as it stands.
            item.data.push_back(Byte(n));
            const std::size_t at = item.data.size();
            item.data.resize(at + n);
            in.Read(item.data.data() + at, n);
            if (n == 0) break;
        }
        frame->left_ = ReadLE16(d);
        frame->top_ = ReadLE16(d + 2);
        // A width or height of zero is replaced by that of the screen.
        item.width = ReadLE16(d + 4) != 0 ? ReadLE16(d + 4) : screenWidth_;
        item.height = ReadLE16(d + 6) != 0 ? ReadLE16(d + 6) : screenHeight_;
        item.flags = d[8];
        if (!frame->localTable_) {
            // A copy of the global table, so the change of the transparent colour below affects
            // this frame only.
            item.table.count = global_->count;
            item.table.colors = global_->colors;
        }
        // The first transparent colour of the frame shows as white.
        for (const TExtension& e : frame->extensions_) {
            // The length check covers extensions cut off by the end of the file; the lowest flag
            // bit says that fixed[4] is a transparent index. An index beyond the table is passed
            // over.
            if (e.kind != TExtension::GraphicControl || e.fixed.size() < 5 || !(e.fixed[1] & 1)) continue;
            if (e.fixed[4] >= item.table.count) continue;
            std::fill_n(item.table.colors.begin() + 3 * e.fixed[4], 3, Byte(255));
            break;
        }
        frames_.push_back(std::move(frame));

        if (in.AtEnd()) {
            intro = ';';
        } else {
            // Zero bytes between blocks are skipped. Any other unexpected byte ends parsing, and
            // the frames read so far are kept.
            do intro = in.ReadByte();
            while (intro == 0 && !in.AtEnd());
            if (intro != '!' && intro != ',' && intro != ';') intro = 0;
        }
    }
    if (!frames_.empty()) {
        current_ = 0;
        // A first frame that cannot be decoded is removed before the error is passed on; the
        // frames after it stay, and the next one becomes current.
        try {
            frames_.front()->Bitmap();
        } catch (...) {
            frames_.erase(frames_.begin());
            current_ = frames_.empty() ? -1 : 0;
            throw;
        }
    }
}

// Gives a frame that has only a bitmap its compressed item. Palette bitmaps keep their indexes,
// others are reduced to 256 colours first; the frame's own bitmap is not converted.
void TGIFImage::EncodeFrame(TGIFFrame& frame) {
    using namespace qrv;
    TBitmap& bitmap = frame.Bitmap();
    const TPixelFormat f = bitmap.PixelFormat();
    std::unique_ptr<TBitmap> indexed;
    if (f == TPixelFormat::pf1bit || f == TPixelFormat::pf4bit || f == TPixelFormat::pf8bit) {
        indexed = CopyOf(bitmap);
    } else {
        std::unique_ptr<TBitmap> rgb = CopyOf(bitmap);
        rgb->SetPixelFormat(TPixelFormat::pf24bit);
        if (rgb->PixelFormat() != TPixelFormat::pf24bit) Abort();
        indexed = PopularityReduce(*rgb);
    }
    std::vector<LongWord> colors;
    ListBitmapColors(bitmap, colors);
    Integer n = 256;
    // 5 colours give a table of 8. Above 128 colours, or with none, it stays at 256. A 24-bit
    // picture with so few colours passes through PopularityReduce unchanged, and its colours fill
    // the first palette places, so the shorter table covers them.
    if (!colors.empty() && colors.size() <= 128) n = 1 << BitsCovering(Integer(colors.size()));
    // An indexed bitmap may use entries above its number of colours: the
    // table must reach its highest index, else those pixels change colour.
    if (f != TPixelFormat::pf24bit && f != TPixelFormat::pf32bit)
        n = std::max(n, Integer(1) << BitsCovering(HighestIndex(*indexed) + 1));

    auto item = std::make_shared<TGIFItem>();
    const std::vector<RGBQUAD> palette = indexed->Palette();
    item->table.count = n;
    for (Integer i = 0; i < n; ++i) {
        const RGBQUAD q = std::size_t(i) < palette.size() ? palette[std::size_t(i)] : RGBQUAD{};
        item->table.colors[std::size_t(3 * i)] = q.rgbRed;
        item->table.colors[std::size_t(3 * i + 1)] = q.rgbGreen;
        item->table.colors[std::size_t(3 * i + 2)] = q.rgbBlue;
    }
    EncodeLzw(*indexed, item->data);
    item->table.bitsPerIndex = Byte(BitsCovering(n));
    item->width = bitmap.Width();
    item->height = bitmap.Height();
    frame.item_ = item;
    // The first frame encoded for an image without a global table supplies that table; frames
    // encoded after it bring local ones.
    if (global_->count == 0) {
        *global_ = item->table;
        frame.localTable_ = false;
    } else {
        frame.localTable_ = true;
    }
    screenWidth_ = std::max(screenWidth_, frame.left_ + item->width);
    screenHeight_ = std::max(screenHeight_, frame.top_ + item->height);
}

// Finds the smallest screen from corner 0, 0 that contains every frame. It asks each frame for its
// bitmap, so undecoded frames are decoded here and damaged ones raise.
void TGIFImage::ComputeScreenSize() {
    screenWidth_ = screenHeight_ = 0;
    for (auto& f : frames_) {
        TBitmap& b = f->Bitmap();
        screenWidth_ = std::max(screenWidth_, f->left_ + b.Width());
        screenHeight_ = std::max(screenHeight_, f->top_ + b.Height());
    }
}

void TGIFImage::SaveToStream(TStream& stream) {
    using namespace qrv;
    // Encoding comes first, because it fills in the sizes and tables and may create the global
    // table that the header announces.
    for (auto& f : frames_)
        if (f->item_->data.empty()) EncodeFrame(*f);
    // The file is built in memory and written in one call at the end, so an error before that
    // leaves the stream untouched. The frames' extensions are not written.
    std::vector<Byte> out{'G', 'I', 'F', '8', '7', 'a'};
    ComputeScreenSize();
    auto put16 = [&](Integer v) {
        out.push_back(Byte(v));
        out.push_back(Byte(v >> 8));
    };
    put16(screenWidth_);
    put16(screenHeight_);
    if (global_->count > 0) {
        const int b = BitsOfCount(global_->count);
        // 256 colours at 8 bits give 0x80 + 7 x 16 + 7 = 0xF7: table present, colour resolution
        // and table size.
        out.push_back(Byte(0x80 + (b - 1) * 16 + (global_->bitsPerIndex - 1)));
    } else {
        out.push_back(0);
    }
    out.push_back(0);
    out.push_back(0);
    out.insert(out.end(), global_->colors.begin(), global_->colors.begin() + 3 * global_->count);
    for (auto& f : frames_) {
        TGIFItem& item = *f->item_;
        out.push_back(',');
        if (f->localTable_) item.table.bitsPerIndex = Byte(BitsCovering(item.table.count));
        put16(f->left_);
        put16(f->top_);
        put16(item.width);
        put16(item.height);
        out.push_back(f->localTable_ ? Byte(0x80 + (item.table.bitsPerIndex - 1)) : Byte(0));
        if (f->localTable_)
            out.insert(out.end(), item.table.colors.begin(), item.table.colors.begin() + 3 * item.table.count);
        out.insert(out.end(), item.data.begin(), item.data.end());
    }
    out.push_back(';');
    stream.WriteBuffer(out.data(), Integer(out.size()));
}

void TGIFImage::Assign(const TGIFImage* source) {
    // Without this test Clear would empty the source as well.
    if (source == this) return;
    Clear();
    if (source == nullptr) return;
    global_ = source->global_;
    for (const auto& f : source->frames_) {
        auto copy = std::make_unique<TGIFFrame>(*this);
        // The compressed item is shared. The bitmap is copied if there is one; otherwise the copy
        // decodes on its own when asked.
        copy->item_ = f->item_;
        copy->left_ = f->left_;
        copy->top_ = f->top_;
        copy->interlaced_ = f->interlaced_;
        copy->localTable_ = f->localTable_;
        copy->extensions_ = f->extensions_;
        if (f->bitmap_) copy->bitmap_ = qrv::CopyOf(*f->bitmap_);
        frames_.push_back(std::move(copy));
    }
    screenWidth_ = source->screenWidth_;
    screenHeight_ = source->screenHeight_;
    current_ = source->current_;
}

// The bitmap must not belong to a frame of this image, because Clear destroys the frames before
// the copy is made.
void TGIFImage::Assign(TBitmap& bitmap) {
    Clear();
    AddFrame(bitmap);
}

Integer TGIFImage::AddFrame(TBitmap& bitmap) {
    frames_.push_back(std::make_unique<TGIFFrame>(*this));
    current_ = Integer(frames_.size()) - 1;
    // The frame is already in the list, so the screen size that Assign computes takes it into
    // account.
    frames_.back()->Assign(bitmap);
    return current_;
}

void TGIFImage::AssignTo(TBitmap& destination) {
    if (frames_.empty()) {
        destination.SetSize(0, 0);
        return;
    }
    TBitmap& b = CurrentBitmap();
    // Emptied before the format changes, so that no old pixels are left to convert. Rows of the
    // same format and width can then be copied whole.
    destination.SetSize(0, 0);
    destination.SetPixelFormat(b.PixelFormat());
    destination.SetSize(b.Width(), b.Height());
    const std::vector<RGBQUAD> palette = b.Palette();
    if (!palette.empty()) destination.SetPalette(palette);
    for (int y = 0; y < b.Height(); ++y) std::memcpy(destination.ScanLine(y), b.ScanLine(y), std::size_t(b.RowBytes()));
}

void TGIFImage::Draw(TCanvas& canvas, const RECT& rect) {
    if (current_ < 0 || current_ >= FrameCount()) return;
    canvas.StretchDraw(rect, frames_[std::size_t(current_)]->Bitmap());
}

bool TGIFImage::Empty() {
    if (frames_.empty()) return true;
    // Answers without decoding anything, and falls back to the first frame when current_ is out of
    // range, as CurrentBitmap does.
    const TGIFFrame& f = *frames_[std::size_t(current_ >= 0 && current_ < FrameCount() ? current_ : 0)];
    return !f.bitmap_ && f.item_->data.empty();
}

// Returns 0 when current_ is out of range, where CurrentBitmap would use the first frame.
// Otherwise the frame may be decoded to learn its size.
Integer TGIFImage::Width() {
    if (frames_.empty() || current_ < 0 || current_ >= FrameCount()) return 0;
    return frames_[std::size_t(current_)]->Bitmap().Width();
}

Integer TGIFImage::Height() {
    if (frames_.empty() || current_ < 0 || current_ >= FrameCount()) return 0;
    return frames_[std::size_t(current_)]->Bitmap().Height();
}

std::vector<RGBQUAD> TGIFImage::Palette() {
    // Tested here because CurrentBitmap would add a frame to an image that has none.
    if (frames_.empty()) return {};
    return CurrentBitmap().Palette();
}

// Adds an empty frame when the image has none, so the caller gets a bitmap that belongs to the
// image. The reference ends with the frame or when the frame is assigned to.
TBitmap& TGIFImage::CurrentBitmap() {
    if (frames_.empty()) {
        frames_.push_back(std::make_unique<TGIFFrame>(*this));
        current_ = 0;
    }
    const Integer i = current_ >= 0 && current_ < FrameCount() ? current_ : 0;
    return frames_[std::size_t(i)]->Bitmap();
}
