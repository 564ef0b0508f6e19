/*
 * Turns pictures with many colours into palette pictures and adds a few colour and bitmap helpers.
 * Reduction first converts the source to 24 bits in place, so that its loops can read three bytes
 * a pixel. Small palettes come from exact counting, which hands over to the octree quantizer when
 * one bucket overflows. The quantizer takes its palette from the tree's leaves, then sends each
 * pixel through the ditherer, which asks the lookup for a palette entry. Tree, lookup and ditherer
 * live for one call, and the lookup only refers to that call's palette.
 */
#include "pictures/ColorReduction.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "foundation/app/ProgramStatus.h"

namespace qrv {
namespace {

// The colour number of the 24-bit pixel at p (bytes blue, green, red).
LongWord PixelNumber(const Byte* p) { return LongWord(p[0]) | (LongWord(p[1]) << 8) | (LongWord(p[2]) << 16); }

// RGBQUAD starts with blue, so the low byte goes in first: 0x123456 gives blue 0x56, green 0x34
// and red 0x12.
RGBQUAD QuadOfNumber(LongWord c) { return RGBQUAD{Byte(c), Byte(c >> 8), Byte(c >> 16), 0}; }

void SetProgress(Integer position) {
    if (IProgramStatus* status = GetProgramStatus()) status->SetProgressPosition(position);
}

// A fresh bitmap of the given size and format with a full palette.
std::unique_ptr<TBitmap> MakeBitmap(int width, int height, TPixelFormat format, std::vector<RGBQUAD> palette) {
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(format);
    b->SetSize(width, height);
    if (!palette.empty()) {
        // The table size follows from the format set above: at 8 bits a pixel, 16 entries are
        // padded with black to 256. The parameter is a copy, so the caller's vector keeps its
        // length.
        palette.resize(std::size_t(1) << b->BitsPerPixel(), RGBQUAD{0, 0, 0, 0});
        b->SetPalette(palette);
    }
    return b;
}

// One node of the octree: a leaf holds the pixel count and colour sums of
// the pixels that reached it; inner nodes sit in their level's list of
// nodes that can be reduced.
struct TOctreeNode {
    bool leaf = false;
    LongWord pixels = 0;
    UInt64 red = 0, green = 0, blue = 0;
    // Links the inner nodes of one level without owning them; ownership runs through children, so
    // a node must leave this list before its parent destroys it.
    TOctreeNode* nextReducible = nullptr;
    std::array<std::unique_ptr<TOctreeNode>, 8> children;
};

// Octree over the eight bits of each channel: level 0 splits on the highest bits and level 8 holds
// leaves. One pixel creates at most one leaf, and Add then folds nodes until the count fits
// maxColors_ again, so the tree stays small however many colours arrive.
class TColorQuantizer {
public:
    // The root is made in the body because NewNode changes leaves_ and reducible_, which are
    // declared after root_ and would not be initialised yet in the initialiser list.
    explicit TColorQuantizer(int maxColors) : maxColors_(maxColors) { root_ = NewNode(0); }

    void Add(Byte r, Byte g, Byte b) {
        TOctreeNode* node = root_.get();
        for (int level = 0; !node->leaf; ++level) {
            const int shift = 7 - level;
            // One bit of each channel picks the child, red weighing 4, green 2 and blue 1. Red
            // 200, green 100, blue 50 have the top bits 1, 0, 0 and go to child 4; the next bits
            // 1, 1, 0 lead to child 6.
            const int i = (((r >> shift) & 1) << 2) | (((g >> shift) & 1) << 1) | ((b >> shift) & 1);
            if (!node->children[std::size_t(i)]) node->children[std::size_t(i)] = NewNode(level + 1);
            node = node->children[std::size_t(i)].get();
        }
        // The descent may end above level 8, at a node that Reduce has folded; it then gathers the
        // later colours of its whole branch.
        ++node->pixels;
        node->red += r, node->green += g, node->blue += b;
        while (leaves_ > maxColors_) Reduce();
    }

    // The leaves' average colours in tree order.
    void Palette(std::vector<RGBQUAD>& palette) const { Collect(*root_, palette); }

private:
    std::unique_ptr<TOctreeNode> NewNode(int level) {
        auto node = std::make_unique<TOctreeNode>();
        if (level == 8) {
            node->leaf = true;
            ++leaves_;
        } else {
            node->nextReducible = reducible_[std::size_t(level)];
            reducible_[std::size_t(level)] = node.get();
        }
        return node;
    }

    // Folds the most recently created inner node of the deepest level into
    // one leaf.
    void Reduce() {
        // No inner node lies deeper than the level found here, so the node's children are all
        // leaves. They can be destroyed without leaving dangling links in reducible_.
        int level = 7;
        while (level > 0 && reducible_[std::size_t(level)] == nullptr) --level;
        TOctreeNode* node = reducible_[std::size_t(level)];
        if (node == nullptr) return;
        reducible_[std::size_t(level)] = node->nextReducible;
        int children = 0;
        for (auto& c : node->children) {
            if (!c) continue;
            node->pixels += c->pixels;
            node->red += c->red, node->green += c->green, node->blue += c->blue;
            c.reset();
            ++children;
        }
        node->leaf = true;
        // The children go and the node itself becomes a leaf: three children lower the count by 2,
        // a single child by 0, which is why Add calls this in a loop.
        leaves_ -= children - 1;
    }

    // Averages are cut to whole numbers: a red sum of 401 over 2 pixels gives 200. Without pixels
    // the root has no children and the palette stays empty.
    void Collect(const TOctreeNode& node, std::vector<RGBQUAD>& palette) const {
        if (node.leaf) {
            RGBQUAD q{0, 0, 0, 0};
            if (node.pixels > 0)
                q = RGBQUAD{Byte(node.blue / node.pixels), Byte(node.green / node.pixels), Byte(node.red / node.pixels), 0};
            palette.push_back(q);
            return;
        }
        for (const auto& c : node.children)
            if (c) Collect(*c, palette);
    }

    std::unique_ptr<TOctreeNode> root_;
    int leaves_ = 0;
    std::array<TOctreeNode*, 8> reducible_{};
    int maxColors_;
};

// Nearest palette entry of a colour, cached per cell of 5 bits a channel:
// colours in one cell share the answer found for the first of them.
class TColorLookup {
public:
    explicit TColorLookup(const std::vector<RGBQUAD>& palette) : palette_(palette) {
        cache_.fill(-1);
        // A cell that contains palette entries is preset to the lowest-numbered of them, so Find
        // answers for that cell without a search.
        for (std::size_t i = 0; i < palette_.size(); ++i) {
            auto& cell = cache_[Cell(palette_[i].rgbRed, palette_[i].rgbGreen, palette_[i].rgbBlue)];
            if (cell < 0) cell = std::int16_t(i);
        }
    }

    int Find(int r, int g, int b) {
        auto& cell = cache_[Cell(r, g, b)];
        if (cell >= 0) return cell;
        // The largest distance is 3 x 255 = 765, so the start value loses to any entry. The strict
        // comparison keeps the lower index on a tie.
        int best = 0, bestDistance = 0x30000;
        for (std::size_t i = 0; i < palette_.size(); ++i) {
            const int d = std::abs(palette_[i].rgbRed - r) + std::abs(palette_[i].rgbGreen - g) +
                          std::abs(palette_[i].rgbBlue - b);
            if (d < bestDistance) bestDistance = d, best = int(i);
        }
        cell = std::int16_t(best);
        return best;
    }

    const RGBQUAD& Entry(int i) const { return palette_[std::size_t(i)]; }

private:
    // Channels must lie in 0 to 255: white gives 31 + 31 x 32 + 31 x 1024 = 32767, the last place
    // of cache_.
    static std::size_t Cell(int r, int g, int b) { return std::size_t(r / 8 + (g / 8) * 32 + (b / 8) * 1024); }

    // The palette must outlive the lookup and stay unchanged, or the cached indexes no longer fit
    // it.
    const std::vector<RGBQUAD>& palette_;
    std::array<std::int16_t, 32768> cache_;
};

// Error diffusion over three rows with the divisor 32, in serpentine order.
class TDitherer {
public:
    // The four extra places in a row leave two on each side of the picture, so errors spread from
    // the outermost columns land in padding and not outside the vector.
    TDitherer(int width, TColorLookup& lookup, bool dither) : width_(width), lookup_(lookup), noDither_(!dither) {
        for (auto& channel : rows_)
            for (auto& row : channel) row.assign(std::size_t(width) + 4, 0);
    }

    int Direction() const { return direction_; }
    int Column() const { return column_; }

    // The palette index for the pixel at the current column; moves on.
    int Next(int r, int g, int b) {
        // The serpentine walk is kept without dithering, so callers use Column and NextRow in the
        // same way.
        if (noDither_) {
            column_ += direction_;
            return lookup_.Find(r, g, b);
        }
        const std::size_t at = std::size_t(column_ + 2);
        int v[3] = {r, g, b};
        // Stored errors are in 32nds, and adding 16 rounds them: a stored 40 shifts the channel by
        // (40 + 16) / 32 = 1. The clamp keeps the value in the range that Cell needs.
        for (int c = 0; c < 3; ++c) v[c] = std::clamp(v[c] + (rows_[c][0][at] + 16) / 32, 0, 255);
        const int index = lookup_.Find(v[0], v[1], v[2]);
        const RGBQUAD& e = lookup_.Entry(index);
        const int got[3] = {e.rgbRed, e.rgbGreen, e.rgbBlue};
        const long d = direction_;
        for (int c = 0; c < 3; ++c) {
            const int err = v[c] - got[c];
            auto& cur = rows_[c][0];
            auto& next = rows_[c][1];
            auto& after = rows_[c][2];
            // The weights 5 + 3 here, 17 in the next row and 7 in the one after add up to 32, so
            // the whole error is handed on. An error of 10 leaves 50 for the pixel ahead, a shift
            // of (50 + 16) / 32 = 2. Multiplying the offsets by d mirrors the pattern on leftward
            // rows.
            cur[std::size_t(long(at) + d)] += 5 * err;
            cur[std::size_t(long(at) + 2 * d)] += 3 * err;
            const int nextWeights[5] = {2, 4, 5, 4, 2};
            for (long k = -2; k <= 2; ++k) next[std::size_t(long(at) + k * d)] += nextWeights[k + 2] * err;
            const int afterWeights[3] = {2, 3, 2};
            for (long k = -1; k <= 1; ++k) after[std::size_t(long(at) + k * d)] += afterWeights[k + 1] * err;
        }
        column_ += direction_;
        return index;
    }

    void NextRow() {
        for (auto& channel : rows_) {
            // The finished row is zeroed before the rotation makes it the farthest one; the old
            // next row becomes current with the errors already gathered in it.
            std::fill(channel[0].begin(), channel[0].end(), 0);
            std::rotate(channel.begin(), channel.begin() + 1, channel.end());
        }
        direction_ = -direction_;
        // Must run after each full row, since Next moves the column without checking it against
        // the width.
        column_ = direction_ > 0 ? 0 : width_ - 1;
    }

private:
    int width_;
    int direction_ = 1;
    int column_ = 0;
    TColorLookup& lookup_;
    bool noDither_;
    // Per channel: the current row, the next and the one after it.
    std::array<std::array<std::vector<Integer>, 3>, 3> rows_;
};

// The colour numbers of row y as a 24-bit row would hold them.
void RowColors(TBitmap& bitmap, int y, std::vector<LongWord>& out) {
    const int w = bitmap.Width();
    out.resize(std::size_t(w));
    const auto* row = static_cast<const Byte*>(bitmap.ScanLine(y));
    const int bits = bitmap.BitsPerPixel();
    if (bits >= 24) {
        for (int x = 0; x < w; ++x) out[std::size_t(x)] = PixelNumber(row + x * (bits / 8));
        return;
    }
    const std::vector<RGBQUAD> palette = bitmap.Palette();
    for (int x = 0; x < w; ++x) {
        const std::size_t bit = std::size_t(x) * std::size_t(bits);
        // Pixels are packed from the highest bits down. With 4 bits, x = 3 starts at bit 12, which
        // is byte 1 with shift 8 - 4 - 4 = 0, the low half.
        const int index = (row[bit / 8] >> (8 - bits - int(bit % 8))) & ((1 << bits) - 1);
        const RGBQUAD q = std::size_t(index) < palette.size() ? palette[std::size_t(index)] : RGBQUAD{};
        out[std::size_t(x)] = LongWord(q.rgbBlue) | (LongWord(q.rgbGreen) << 8) | (LongWord(q.rgbRed) << 16);
    }
}

// n = 3 gives 1 << 4 = 16; values outside 0 to 7 are held at 2 or 256 entries.
int PaletteSize(int n) { return 1 << (std::clamp(n, 0, 7) + 1); }

}  // namespace
}  // namespace qrv

void ListBitmapColors(TBitmap& bitmap, std::vector<LongWord>& list) {
    using namespace qrv;
    // The sorted copy answers membership by binary search while list keeps the order of discovery.
    // Colours the caller passes in count towards the limit.
    std::vector<LongWord> sorted(list);
    std::sort(sorted.begin(), sorted.end());
    std::vector<LongWord> row;
    for (int y = bitmap.Height() - 1; y >= 0; --y) {
        RowColors(bitmap, y, row);
        for (LongWord c : row) {
            auto at = std::lower_bound(sorted.begin(), sorted.end(), c);
            if (at != sorted.end() && *at == c) continue;
            sorted.insert(at, c);
            list.push_back(c);
        }
        if (list.size() > 256) break;
    }
}

void ConvertToPalettedBitmap(TBitmap& bitmap) {
    using namespace qrv;
    bitmap.SetPixelFormat(TPixelFormat::pf24bit);
    std::vector<LongWord> colors;
    ListBitmapColors(bitmap, colors);
    // A list of at most 256 means that the scan reached every row, so each pixel's colour is in it
    // and the binary search below finds an exact match. A bitmap without pixels stops here.
    if (colors.size() > 256 || colors.empty()) return;
    std::sort(colors.begin(), colors.end());
    const int bits = colors.size() <= 2 ? 1 : colors.size() <= 16 ? 4 : 8;
    const int w = bitmap.Width(), h = bitmap.Height();
    // The indexes are collected first, because the bitmap is emptied and rebuilt in its new format
    // before they are written.
    std::vector<Byte> indexes(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y) {
        const auto* row = static_cast<const Byte*>(bitmap.ScanLine(y));
        for (int x = 0; x < w; ++x)
            indexes[std::size_t(y) * std::size_t(w) + std::size_t(x)] =
                Byte(std::lower_bound(colors.begin(), colors.end(), PixelNumber(row + 3 * x)) - colors.begin());
    }
    std::vector<RGBQUAD> palette(std::size_t(1) << bits, RGBQUAD{0, 0, 0, 0});
    for (std::size_t i = 0; i < colors.size(); ++i) palette[i] = QuadOfNumber(colors[i]);
    bitmap.SetSize(0, 0);
    bitmap.SetPixelFormat(bits == 1 ? TPixelFormat::pf1bit : bits == 4 ? TPixelFormat::pf4bit : TPixelFormat::pf8bit);
    bitmap.SetSize(w, h);
    bitmap.SetPalette(palette);
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<Byte*>(bitmap.ScanLine(y));
        // The rows must be cleared, because the 4- and 1-bit cases only OR bits in: pixel 10 of a
        // 1-bit row sets 0x80 >> 2 = 0x20 in byte 1.
        std::memset(row, 0, std::size_t(bitmap.RowBytes()));
        for (int x = 0; x < w; ++x) {
            const Byte v = indexes[std::size_t(y) * std::size_t(w) + std::size_t(x)];
            if (bits == 8)
                row[x] = v;
            else if (bits == 4)
                row[x / 2] |= Byte(x % 2 == 0 ? v << 4 : v);
            else if (v)
                row[x / 8] |= Byte(0x80 >> (x % 8));
        }
    }
}

// For n below 4 it counts each colour, ranks them by count and maps every pixel to the nearest of
// at most 16 places by full search. When a 257th colour with the same blue value turns up, the
// counts are dropped and QuantizeBitmap takes over.
std::unique_ptr<TBitmap> ReduceBitmapColors(TBitmap& bitmap, int n) {
    using namespace qrv;
    bitmap.SetPixelFormat(TPixelFormat::pf24bit);
    if (n >= 4) return QuantizeBitmap(bitmap, n);
    const int w = bitmap.Width(), h = bitmap.Height();

    // Exact counting in one bucket per blue value, each sorted by number.
    struct Bucket {
        std::vector<LongWord> colors;
        std::vector<LongWord> counts;
    };
    std::vector<Bucket> buckets(256);
    for (int y = h - 1; y >= 0; --y) {
        const auto* row = static_cast<const Byte*>(bitmap.ScanLine(y));
        for (int x = w - 1; x >= 0; --x) {
            const LongWord c = PixelNumber(row + 3 * x);
            Bucket& b = buckets[c & 0xFF];
            auto at = std::lower_bound(b.colors.begin(), b.colors.end(), c);
            const std::size_t i = std::size_t(at - b.colors.begin());
            if (at != b.colors.end() && *at == c) {
                ++b.counts[i];
                continue;
            }
            if (b.colors.size() == 256) return QuantizeBitmap(bitmap, n);
            b.colors.insert(at, c);
            // A new colour starts at 0, so the counts are occurrences less one; their ranking is
            // the same.
            b.counts.insert(b.counts.begin() + long(i), 0);
        }
        SetProgress(h - y);
    }
    std::vector<std::pair<LongWord, LongWord>> all;  // count, colour
    for (const Bucket& b : buckets)
        for (std::size_t i = 0; i < b.colors.size(); ++i) all.emplace_back(b.counts[i], b.colors[i]);
    // Equal counts keep the bucket order: lower blue first, then the lower colour number.
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

    // Places beyond the picture's colours stay black.
    const std::size_t size = std::size_t(PaletteSize(n));
    std::vector<LongWord> places(size, 0);
    for (std::size_t i = 0; i < size && i < all.size(); ++i) places[i] = all[i].second;
    if (n == 0) places[0] = 0, places[1] = 0xFFFFFF;
    std::vector<RGBQUAD> palette;
    for (LongWord c : places) palette.push_back(QuadOfNumber(c));

    auto result = MakeBitmap(w, h, TPixelFormat::pf8bit, palette);
    for (int y = 0; y < h; ++y) {
        const auto* src = static_cast<const Byte*>(bitmap.ScanLine(y));
        auto* dst = static_cast<Byte*>(result->ScanLine(y));
        for (int x = 0; x < w; ++x) {
            const Byte* p = src + 3 * x;
            // Searching from the last place down with a strict comparison gives ties to the higher
            // index.
            int best = int(size) - 1, bestDistance = 0x7FFFFFFF;
            for (int i = int(size) - 1; i >= 0; --i) {
                const RGBQUAD& q = palette[std::size_t(i)];
                const int d = std::abs(q.rgbBlue - p[0]) + std::abs(q.rgbGreen - p[1]) + std::abs(q.rgbRed - p[2]);
                if (d < bestDistance) bestDistance = d, best = i;
            }
            dst[x] = Byte(best);
        }
        // Carries the progress on from h to 2h - 1, after 1 to h during counting.
        SetProgress(h + y);
    }
    return result;
}

std::unique_ptr<TBitmap> QuantizeBitmap(TBitmap& bitmap, int n) {
    using namespace qrv;
    bitmap.SetPixelFormat(TPixelFormat::pf24bit);
    const int w = bitmap.Width(), h = bitmap.Height();
    const std::size_t size = std::size_t(PaletteSize(n));
    std::vector<RGBQUAD> palette;
    if (n <= 0) {
        palette = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    } else {
        TColorQuantizer tree{int(size)};
        for (int y = h - 1; y >= 0; --y) {
            const auto* row = static_cast<const Byte*>(bitmap.ScanLine(y));
            for (int x = 0; x < w; ++x) tree.Add(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
        }
        tree.Palette(palette);
    }
    // The tree can yield fewer colours than asked for; black fills the remaining places.
    palette.resize(size, RGBQUAD{0, 0, 0, 0});

    auto result = MakeBitmap(w, h, TPixelFormat::pf8bit, palette);
    // The lookup refers to this vector of size entries, not to the copy that MakeBitmap pads to
    // 256, so it never returns an index of size or more.
    TColorLookup lookup(palette);
    TDitherer ditherer(w, lookup, n >= 5);
    for (int y = 0; y < h; ++y) {
        const auto* src = static_cast<const Byte*>(bitmap.ScanLine(y));
        auto* dst = static_cast<Byte*>(result->ScanLine(y));
        for (int k = 0; k < w; ++k) {
            // Column has to be read before Next, which moves it. k only counts the pixels; on
            // leftward rows x runs from w - 1 down to 0.
            const int x = ditherer.Column();
            const Byte* p = src + 3 * x;
            dst[x] = Byte(ditherer.Next(p[2], p[1], p[0]));
        }
        SetProgress(y + 1);
        ditherer.NextRow();
    }
    return result;
}

// Ranges from 0 for equal colours to 765 between black and white; the high byte plays no part.
Integer ColorDistance(COLORREF a, COLORREF b) {
    return std::abs(int(GetRValue(a)) - int(GetRValue(b))) + std::abs(int(GetGValue(a)) - int(GetGValue(b))) +
           std::abs(int(GetBValue(a)) - int(GetBValue(b)));
}

void RotateBitmap90(std::unique_ptr<TBitmap>& bitmap) {
    using namespace qrv;
    TBitmap& src = *bitmap;
    const int w = src.Width(), h = src.Height();
    const TPixelFormat format = src.PixelFormat();
    auto turned = MakeBitmap(h, w, format, src.Palette());
    const int bytes = format == TPixelFormat::pf8bit ? 1 : format == TPixelFormat::pf24bit ? 3 : 0;
    if (bytes > 0) {
        for (int y = 0; y < h; ++y) {
            const auto* row = static_cast<const Byte*>(src.ScanLine(y));
            // Pixel (x, y) goes to column y of row w - 1 - x: in a picture 4 wide, the top right
            // pixel (3, 0) becomes the top left one.
            for (int x = 0; x < w; ++x)
                std::memcpy(static_cast<Byte*>(turned->ScanLine(w - 1 - x)) + y * bytes, row + x * bytes,
                            std::size_t(bytes));
        }
    }
    // src refers to the old bitmap, which this assignment destroys, so it has to come last.
    bitmap = std::move(turned);
}

// Green and the high byte stay in place: 0x00123456 becomes 0x00563412.
COLORREF SwapRedBlue(COLORREF color) {
    return (color & 0xFF00FF00u) | ((color & 0xFF) << 16) | ((color >> 16) & 0xFF);
}

// The division cuts to whole numbers: 100 becomes 100 + 1085 / 10 = 208, 0 becomes 178 and 255
// stays.
COLORREF LightenColor(COLORREF color) {
    auto up = [](unsigned c) { return c + 7 * (255 - c) / 10; };
    return RGB(up(GetRValue(color)), up(GetGValue(color)), up(GetBValue(color)));
}

// Factors from 0 (no change) to 10 (white) keep the sum within a byte: with 5, the byte 55 becomes
// 55 + 1000 / 10 = 155.
void LightenBitmap(TBitmap& bitmap, int factor) {
    bitmap.SetPixelFormat(TPixelFormat::pf24bit);
    for (int y = 0; y < bitmap.Height(); ++y) {
        auto* row = static_cast<Byte*>(bitmap.ScanLine(y));
        for (int i = 0; i < bitmap.Width() * 3; ++i) row[i] = Byte(row[i] + factor * (255 - row[i]) / 10);
    }
}
