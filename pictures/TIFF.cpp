// TIFF reading (directory, strips and tiles, decompressors, colour
// models) and writing (one LZW strip of differenced RGB).

#include "pictures/TIFF.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include "foundation/settings/PackedDocLists.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/Exceptions.h"

namespace {

constexpr Int64 kMaxTiffPictureBytes = Int64(1) << 30;
// Decoded bytes one byte of LZW data can give at most (a 12-bit code names
// a string of up to 4096 bytes), which bounds every coding read here.
constexpr Int64 kDensestTiffCoding = 2731;

std::vector<Byte> ReadTiffRest(TStream& stream) {
    const Int64 left = stream.Size() - stream.Position();
    std::vector<Byte> bytes(std::size_t(left > 0 ? left : 0));
    if (!bytes.empty()) bytes.resize(std::size_t(stream.Read(bytes.data(), Integer(bytes.size()))));
    return bytes;
}

// Reads in the file's byte order; 0 outside the bytes.
class TTiffBytes {
public:
    TTiffBytes(const std::vector<Byte>& b, bool little) : b_(b), little_(little) {}
    Cardinal U16(std::size_t at) const {
        if (at > b_.size() || b_.size() - at < 2) return 0;
        return little_ ? Cardinal(b_[at] | (b_[at + 1] << 8)) : Cardinal((b_[at] << 8) | b_[at + 1]);
    }
    Cardinal U32(std::size_t at) const {
        if (at > b_.size() || b_.size() - at < 4) return 0;
        const Cardinal lo = U16(at), hi = U16(at + 2);
        return little_ ? lo | (hi << 16) : (lo << 16) | hi;
    }
    bool Little() const { return little_; }

private:
    const std::vector<Byte>& b_;
    bool little_;
};

// The entries of one image file directory by tag.
class TTiffDirectory {
public:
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
        const std::size_t size = type == 3 ? 2 : type == 4 ? 4 : type == 1 ? 1 : 0;
        if (size == 0) return fallback;
        const std::size_t base = Int64(count) * Int64(size) <= 4 ? found->second + 8 : read_.U32(found->second + 8);
        const std::size_t at = base + std::size_t(index) * size;
        return size == 2 ? read_.U16(at) : size == 4 ? read_.U32(at) : read_.U16(at) >> (read_.Little() ? 0 : 8) & 0xFF;
    }
    std::vector<Cardinal> Array(Cardinal tag) const {
        std::vector<Cardinal> values;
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
    std::vector<std::uint16_t> prefix(4096);
    std::vector<Byte> suffix(4096), first(4096);
    std::vector<std::uint16_t> length(4096);
    for (int k = 0; k < 256; ++k) suffix[k] = first[k] = Byte(k), length[k] = 1;
    std::size_t bit = 0, to = 0;
    int width = 9, table = 258, previous = -1;
    std::vector<Byte> string(4096);
    auto next = [&]() -> int {
        if (bit + std::size_t(width) > size * 8) return 257;
        int code = 0;
        for (int k = 0; k < width; ++k, ++bit) code = (code << 1) | ((in[bit / 8] >> (7 - bit % 8)) & 1);
        return code;
    };
    auto emit = [&](int code) {
        const int n = length[code];
        for (int k = n - 1, c = code; k >= 0; --k, c = prefix[c]) string[std::size_t(k)] = suffix[c];
        for (int k = 0; k < n && to < out.size(); ++k) out[to++] = string[std::size_t(k)];
    };
    while (to < out.size()) {
        int code = next();
        if (code == 257) break;
        if (code == 256) {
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
            if (previous >= 0 && table < 4096) {
                prefix[table] = std::uint16_t(previous), suffix[table] = first[code], first[table] = first[previous];
                length[table] = std::uint16_t(length[previous] + 1);
                ++table;
            }
        } else if (code == table && previous >= 0 && table < 4096) {
            prefix[table] = std::uint16_t(previous), suffix[table] = first[previous], first[table] = first[previous];
            length[table] = std::uint16_t(length[previous] + 1);
            ++table;
            emit(code);
        } else {
            return false;
        }
        if (table > 4095) return false;
        previous = code;
        if (table >= 2047) width = 12;
        else if (table >= 1023) width = 11;
        else if (table >= 511) width = 10;
    }
    return true;
}

struct TTiffLayout {
    Cardinal Width = 0, Height = 0, Samples = 1, Bits = 1, Compression = 1, Photometric = 2, Predictor = 1;
    Cardinal BlockWidth = 0, BlockHeight = 0;  // a strip is as wide as the picture
    bool Tiled = false;
    std::vector<Cardinal> Offsets, Counts;
    std::vector<RGBQUAD> ColorMap;
    bool Little = true;
};

class TTiffDecoder {
public:
    TTiffDecoder(const std::vector<Byte>& file, const TTiffLayout& l, TBitmap& bitmap)
        : file_(file), l_(l), bitmap_(bitmap) {}
    void Decode();

private:
    std::size_t RowBytes() const { return (std::size_t(l_.BlockWidth) * l_.Samples * l_.Bits + 7) / 8; }
    void DecodeBlock(std::size_t index, Cardinal x0, Cardinal y0);
    void PutRow(const Byte* row, Cardinal x0, Cardinal y, Cardinal count);

    const std::vector<Byte>& file_;
    const TTiffLayout& l_;
    TBitmap& bitmap_;
};

void TTiffDecoder::Decode() {
    const Cardinal across = (l_.Width + l_.BlockWidth - 1) / l_.BlockWidth;
    const Cardinal down = (l_.Height + l_.BlockHeight - 1) / l_.BlockHeight;
    for (std::size_t k = 0; k < l_.Offsets.size() && k < std::size_t(across) * down; ++k)
        DecodeBlock(k, Cardinal(k % across) * l_.BlockWidth, Cardinal(k / across) * l_.BlockHeight);
}

void TTiffDecoder::DecodeBlock(std::size_t index, Cardinal x0, Cardinal y0) {
    const std::size_t offset = l_.Offsets[index];
    if (offset >= file_.size()) return;
    std::size_t size = index < l_.Counts.size() && l_.Counts[index] != 0 ? l_.Counts[index] : file_.size() - offset;
    size = std::min(size, file_.size() - offset);
    const Byte* in = file_.data() + offset;
    const std::size_t rowBytes = RowBytes();
    std::vector<Byte> block(rowBytes * l_.BlockHeight, 0);
    switch (l_.Compression) {
        case 1: std::memcpy(block.data(), in, std::min(size, block.size())); break;
        case 32773: UnpackBits(in, size, block); break;
        case 5:
            if (!UnpackLzw(in, size, block)) Abort();
            break;
        default: {  // 8 and 32946: Deflate
            std::vector<Byte> unpacked;
            if (qrv::Inflate(std::vector<Byte>(in, in + size), unpacked, block.size() + 65536))
                std::memcpy(block.data(), unpacked.data(), std::min(unpacked.size(), block.size()));
            break;
        }
    }
    // Horizontal differencing: each sample adds the one a pixel before.
    if (l_.Predictor == 2 && l_.Bits == 8)
        for (Cardinal r = 0; r < l_.BlockHeight; ++r) {
            Byte* row = block.data() + std::size_t(r) * rowBytes;
            for (std::size_t k = l_.Samples; k < std::size_t(l_.BlockWidth) * l_.Samples; ++k) row[k] = Byte(row[k] + row[k - l_.Samples]);
        }
    else if (l_.Predictor == 2 && l_.Bits == 16)
        for (Cardinal r = 0; r < l_.BlockHeight; ++r) {
            Byte* row = block.data() + std::size_t(r) * rowBytes;
            auto get = [&](std::size_t k) { return l_.Little ? row[2 * k] | (row[2 * k + 1] << 8) : (row[2 * k] << 8) | row[2 * k + 1]; };
            for (std::size_t k = l_.Samples; k < std::size_t(l_.BlockWidth) * l_.Samples; ++k) {
                const int v = (get(k) + get(k - l_.Samples)) & 0xFFFF;
                row[2 * k] = Byte(l_.Little ? v : v >> 8), row[2 * k + 1] = Byte(l_.Little ? v >> 8 : v);
            }
        }
    for (Cardinal r = 0; r < l_.BlockHeight && y0 + r < l_.Height; ++r)
        PutRow(block.data() + std::size_t(r) * rowBytes, x0, y0 + r, std::min(l_.BlockWidth, l_.Width - x0));
}

// One decoded row of count pixels into the bitmap at (x0, y).
void TTiffDecoder::PutRow(const Byte* row, Cardinal x0, Cardinal y, Cardinal count) {
    Byte* out = static_cast<Byte*>(bitmap_.ScanLine(int(y)));
    const Cardinal bits = l_.Bits, samples = l_.Samples;
    auto sample = [&](Cardinal pixel, Cardinal s) -> Cardinal {  // scaled to 8 bits
        const std::size_t bit = (std::size_t(pixel) * samples + s) * bits;
        if (bits == 8) return row[bit / 8];
        if (bits == 16) return l_.Little ? row[bit / 8 + 1] : row[bit / 8];
        const Cardinal v = (Cardinal(row[bit / 8]) << 8 | (bit / 8 + 1 < RowBytes() ? row[bit / 8 + 1] : 0)) >> (16 - bits - bit % 8);
        return v & ((1u << bits) - 1);
    };
    if (bitmap_.PixelFormat() == TPixelFormat::pf1bit) {
        for (Cardinal x = 0; x < count; ++x) {
            bool white = (row[x / 8] >> (7 - x % 8)) & 1;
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
            if (index < l_.ColorMap.size()) r = l_.ColorMap[index].rgbRed, g = l_.ColorMap[index].rgbGreen, b = l_.ColorMap[index].rgbBlue;
        } else if (l_.Photometric <= 1 && (bits == 4 || bits == 8 || bits == 16 || bits == 2)) {
            Cardinal v = sample(x, 0);
            if (bits < 8) v = v * 255 / ((1u << bits) - 1);
            if (l_.Photometric == 0) v = 255 - v;
            r = g = b = Byte(v);
        } else {
            return;  // a colour model this reader leaves blank
        }
        Byte* p = out + std::size_t(x0 + x) * 3;
        p[0] = b, p[1] = g, p[2] = r;
    }
}

// LZW codes written most significant bit first.
class TLzwPacker {
public:
    explicit TLzwPacker(std::vector<Byte>& out) : out_(out) { Put(256); }
    void Add(Byte c) {
        if (current_ < 0) {
            current_ = c;
            return;
        }
        const Cardinal key = (Cardinal(current_) << 8) | c;
        if (const auto found = table_.find(key); found != table_.end()) {
            current_ = found->second;
            return;
        }
        Put(Cardinal(current_));
        current_ = c;
        table_[key] = nextCode_++;
        if (nextCode_ == 4094) {
            Put(256);
            table_.clear();
            nextCode_ = 258, width_ = 9;
        } else if (nextCode_ > (1 << width_) - 1) {
            ++width_;
        }
    }
    void Finish() {
        if (current_ >= 0) Put(Cardinal(current_));
        Put(257);
        if (used_ > 0) out_.push_back(Byte(accumulator_ << (8 - used_)));
    }

private:
    void Put(Cardinal code) {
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
    for (Cardinal k = 1; k < dir.Count(258) && k < 16; ++k)
        if (dir.Value(258, k) != l.Bits) Abort();
    if (l.Width == 0 || l.Height == 0 || l.Samples == 0 || l.Samples > 16 || l.Bits == 0 || l.Bits > 16) Abort();
    if (l.Compression != 1 && l.Compression != 5 && l.Compression != 8 && l.Compression != 32946 && l.Compression != 32773)
        Abort();
    const bool bilevel = l.Samples == 1 && l.Bits == 1 && l.Photometric != 3;
    if (bilevel && l.Photometric == 2) l.Photometric = 0;
    l.Tiled = dir.Value(322) > 0 || dir.Value(323) > 0;
    l.BlockWidth = l.Tiled ? dir.Value(322) : l.Width;
    l.BlockHeight = l.Tiled ? dir.Value(323) : std::min(dir.Value(278, 0, l.Height), l.Height);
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
            c.rgbRed = scaled(k), c.rgbGreen = scaled(n + k), c.rgbBlue = scaled(2 * n + k);
            l.ColorMap.push_back(c);
        }
    }
    // Sizes in 64 bits: the bitmap, and the blocks against what the bytes
    // could hold at the densest coding.
    const Int64 stride = bilevel ? (Int64(l.Width) + 31) / 32 * 4 : (Int64(l.Width) * 3 + 3) / 4 * 4;
    const Int64 blockBytes = (Int64(l.BlockWidth) * l.Samples * l.Bits + 7) / 8 * l.BlockHeight;
    if (stride * l.Height > kMaxTiffPictureBytes || blockBytes > kMaxTiffPictureBytes ||
        blockBytes > Int64(file.size()) * kDensestTiffCoding + 65536 ||
        stride * l.Height > Int64(file.size()) * kDensestTiffCoding * 8 + 65536)
        Abort();
    if (bilevel) {
        SetPixelFormat(TPixelFormat::pf1bit);
        RGBQUAD black, white;
        white.rgbRed = white.rgbGreen = white.rgbBlue = 255;
        SetPalette({black, white});
    } else {
        SetPixelFormat(TPixelFormat::pf24bit);
    }
    SetSize(int(l.Width), int(l.Height));
    for (int y = 0; y < Height(); ++y) std::memset(ScanLine(y), 0, static_cast<std::size_t>(RowBytes()));
    // Planar layouts other than chunky are left blank.
    if (dir.Value(284, 0, 1) != 1 && l.Samples > 1) return;
    TTiffDecoder(file, l, *this).Decode();
}

void TTiffImage::SaveToStream(TStream& stream) {
    SetPixelFormat(TPixelFormat::pf24bit);
    const Cardinal w = Cardinal(Width()), h = Cardinal(Height());
    std::vector<Byte> out(8, 0);
    TiffPut16(out, 8), TiffPut16(out, 8), TiffPut16(out, 8);
    // The strip: rows from the top as red, green, blue, differenced.
    TLzwPacker lzw(out);
    for (Cardinal y = 0; y < h; ++y) {
        const Byte* row = static_cast<const Byte*>(ScanLine(int(y)));
        Byte previous[3] = {0, 0, 0};
        for (Cardinal x = 0; x < w; ++x) {
            const Byte rgb[3] = {row[x * 3 + 2], row[x * 3 + 1], row[x * 3]};
            for (int c = 0; c < 3; ++c) lzw.Add(Byte(rgb[c] - previous[c])), previous[c] = rgb[c];
        }
    }
    lzw.Finish();
    const Cardinal stripBytes = Cardinal(out.size() - 14);
    const Cardinal resolution = Cardinal(out.size());
    TiffPut32(out, 96), TiffPut32(out, 1), TiffPut32(out, 96), TiffPut32(out, 1);
    TiffPut32(out, 0), TiffPut32(out, 10000), TiffPut32(out, 0), TiffPut32(out, 10000);
    if (out.size() % 2) out.push_back(0);
    const Cardinal directory = Cardinal(out.size());
    out[0] = out[1] = 'I', out[2] = 42;
    TiffPatch32(out, 4, directory);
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
    TiffPut32(out, 0);
    stream.WriteBuffer(out.data(), Integer(out.size()));
}
