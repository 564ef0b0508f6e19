// Windows icon files: the directory, then one picture read from the bytes
// it points at, every offset and length checked against the file.

#include "pictures/ICO.h"

#include <algorithm>
#include <cstring>

#include "pictures/PNG.h"
#include "platform/gui/Canvas.h"
#include "platform/rtl/ByteReader.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/MemoryStream.h"

namespace {

constexpr std::size_t DirectoryHeader = 6;
constexpr std::size_t DirectoryEntry = 16;
constexpr std::size_t InfoHeader = 40;
// The largest side a bitmap picture of an icon has.
constexpr Int64 MaxIconSide = 256;
constexpr Byte PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

struct TIconEntry {
    int Side = 0;
    int Bits = 0;
    std::size_t Offset = 0;
    std::size_t Length = 0;
};

Byte Blend(Byte over, Byte under, unsigned alpha) {
    return static_cast<Byte>((over * alpha + under * (255 - alpha) + 127) / 255);
}

std::unique_ptr<TBitmap> ReadPngPicture(const Byte* data, std::size_t length, COLORREF background) {
    TPNGImage png;
    png.Background = background;
    TMemoryStream stream;
    stream.WriteBuffer(data, static_cast<Integer>(length));
    stream.SetPosition(0);
    png.LoadFromStream(stream);
    auto picture = std::make_unique<TBitmap>();
    picture->SetPixelFormat(TPixelFormat::pf24bit);
    picture->SetSize(png.Width(), png.Height());
    picture->Canvas().Draw(0, 0, png);
    return picture;
}

// A bitmap picture: the information header, the colours of an indexed
// picture, the rows of colours bottom-up, then the mask's rows.
std::unique_ptr<TBitmap> ReadDibPicture(const Byte* data, std::size_t length, COLORREF background) {
    TByteReader reader(data, length);
    const std::size_t headerSize = reader.U32At(0);
    const Int64 width = static_cast<std::int32_t>(reader.U32At(4));
    // The height counts the colour rows and the mask's.
    const Int64 height = static_cast<std::int32_t>(reader.U32At(8)) / 2;
    const Int64 bits = reader.U16At(14);
    const LongWord compression = reader.U32At(16);
    const Int64 used = reader.U32At(32);
    if (reader.Failed() || headerSize < InfoHeader || headerSize > length) Abort();
    if (width <= 0 || height <= 0 || width > MaxIconSide || height > MaxIconSide) Abort();
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) Abort();
    // Only plain rows (a 32-bit picture may name its channels' masks).
    if (compression != 0 && !(compression == 3 && bits == 32)) Abort();
    const Int64 colors = bits <= 8 ? (used == 0 || used > (Int64(1) << bits) ? Int64(1) << bits : used) : 0;
    const Int64 paletteAt = static_cast<Int64>(headerSize) + (compression == 3 ? 12 : 0);
    const Int64 colorRow = PaddedRowBytes(width, bits);
    const Int64 maskRow = PaddedRowBytes(width, 1);
    const Int64 pixelsAt = paletteAt + colors * 4;
    const Int64 maskAt = pixelsAt + colorRow * height;
    if (!reader.Has(static_cast<std::size_t>(paletteAt), static_cast<std::size_t>(colors * 4)) ||
        !reader.Has(static_cast<std::size_t>(pixelsAt), static_cast<std::size_t>(colorRow * height)))
        Abort();
    // Some icons leave their mask out: every pixel shows then.
    const bool masked = reader.Has(static_cast<std::size_t>(maskAt), static_cast<std::size_t>(maskRow * height));
    const Byte* palette = data + paletteAt;
    const Byte* pixels = data + pixelsAt;
    // A 32-bit picture without any alpha leaves transparency to the mask.
    bool alpha = false;
    if (bits == 32) {
        for (Int64 i = 0; i < width * height && !alpha; ++i) {
            const Int64 y = i / width, x = i % width;
            alpha = pixels[y * colorRow + x * 4 + 3] != 0;
        }
    }
    const Byte back[3] = {Byte(GetBValue(background)), Byte(GetGValue(background)), Byte(GetRValue(background))};
    auto picture = std::make_unique<TBitmap>();
    picture->SetPixelFormat(TPixelFormat::pf24bit);
    picture->SetSize(static_cast<int>(width), static_cast<int>(height));
    for (Int64 y = 0; y < height; ++y) {
        const Int64 fileRow = height - 1 - y;
        const Byte* row = pixels + fileRow * colorRow;
        const Byte* mask = masked ? data + maskAt + fileRow * maskRow : nullptr;
        auto* out = static_cast<Byte*>(picture->ScanLine(static_cast<int>(y)));
        for (Int64 x = 0; x < width; ++x) {
            Byte bgr[3];
            unsigned opacity = 255;
            if (bits <= 8) {
                const Int64 index = (row[x * bits / 8] >> (8 - bits - x * bits % 8)) & ((1 << bits) - 1);
                // An index past the colours read shows the background.
                if (index < colors) std::memcpy(bgr, palette + index * 4, 3);
                else opacity = 0;
            } else {
                const Byte* p = row + x * (bits / 8);
                std::memcpy(bgr, p, 3);
                if (alpha) opacity = p[3];
            }
            if (!alpha && mask && (mask[x / 8] >> (7 - x % 8) & 1) != 0) opacity = 0;
            for (int c = 0; c < 3; ++c) out[x * 3 + c] = opacity == 0 ? back[c] : Blend(bgr[c], back[c], opacity);
        }
    }
    return picture;
}

}  // namespace

std::unique_ptr<TBitmap> ReadIco(const std::vector<Byte>& bytes, int size, COLORREF background) {
    TByteReader reader(bytes);
    const std::uint32_t reserved = reader.U16At(0), type = reader.U16At(2);
    const std::size_t count = reader.U16At(4);
    if (reader.Failed() || reserved != 0 || type != 1 || count == 0 ||
        !reader.Has(DirectoryHeader, count * DirectoryEntry))
        Abort();
    std::vector<TIconEntry> entries;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = DirectoryHeader + i * DirectoryEntry;
        TIconEntry entry;
        const int w = static_cast<int>(reader.U8At(at)), h = static_cast<int>(reader.U8At(at + 1));
        entry.Side = std::max(w == 0 ? 256 : w, h == 0 ? 256 : h);
        entry.Bits = static_cast<int>(reader.U16At(at + 6));
        entry.Length = reader.U32At(at + 8);
        entry.Offset = reader.U32At(at + 12);
        if (reader.Has(entry.Offset, entry.Length) && entry.Length > 0) entries.push_back(entry);
    }
    // The best first: large enough and smallest, else largest; then the
    // most colours.
    std::stable_sort(entries.begin(), entries.end(), [size](const TIconEntry& a, const TIconEntry& b) {
        const bool aFits = a.Side >= size, bFits = b.Side >= size;
        if (aFits != bFits) return aFits;
        if (a.Side != b.Side) return aFits ? a.Side < b.Side : a.Side > b.Side;
        return a.Bits > b.Bits;
    });
    for (const TIconEntry& entry : entries) {
        const Byte* data = bytes.data() + entry.Offset;
        try {
            if (entry.Length >= sizeof PngSignature && std::memcmp(data, PngSignature, sizeof PngSignature) == 0)
                return ReadPngPicture(data, entry.Length, background);
            return ReadDibPicture(data, entry.Length, background);
        } catch (const Exception&) {
            // A damaged picture: the next best one is tried.
        }
    }
    Abort();
}
