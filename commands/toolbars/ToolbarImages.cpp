/*
 * Turns the strip resources into plain pixel blocks in memory and finds the block that belongs to
 * a command. LoadToolbarImages computes the metrics from a toolbar record, reloads the shared
 * strip when its picture size no longer fits, and applies the colours. Readers then go from a
 * command id through FindImage to a cell number and through Cell to its pixels. CopyToolbarImage
 * takes the same path, but turns to a strip kept per size when the shared one has another size.
 */
#include "commands/toolbars/ToolbarImages.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>

#include "foundation/graphics/DrawUtils.h"
#include "foundation/graphics/ScreenScaling.h"
#include "platform/gui/Bitmap.h"
#include "platform/res/Resources.h"
#include "platform/rtl/Format.h"

namespace {

// Commands that show another command's picture (one with a picture of its
// own in the strip).
struct TImageAlias {
    Integer Command;
    Integer PictureOf;
};
constexpr TImageAlias ImageAliases[] = {
    {291, 7410},      {706, 704},       {4230, 3640},     {4231, 150200},   {4232, 9340},     {4233, 15750},
    {4234, 100},      {4235, 3630},     {4236, 4540},     {4237, 4531},     {4238, 5051},     {4239, 5052},
    {4242, 15900},    {4530, 4500},     {4532, 4541},     {4533, 3200},     {4534, 3930},     {4535, 8120},
    {4536, 4540},     {4537, 4531},     {4548, 7410},     {5200, 3600},     {5205, 3200},     {5210, 4541},
    {5212, 4541},     {5213, 3340},     {5215, 640},      {5301, 5300},     {5303, 3640},     {5305, 4541},
    {5310, 3200},     {5315, 3930},     {5316, 8120},     {5320, 4500},     {5350, 4560},     {5351, 3440},
    {5352, 3590},     {5353, 3200},     {5354, 3340},     {5355, 702},      {6570, 3200},     {6571, 3460},
    {6575, 3570},     {6580, 3740},     {6581, 702},      {6582, 9120},     {6583, 9100},     {8122, 7410},
    {8128, 7410},     {9001, 9000},     {9002, 9000},     {9301, 9300},     {9302, 9300},     {9502, 9332},
    {9503, 9334},     {9504, 9335},     {9505, 9120},     {9506, 9100},     {9535, 9335},     {9560, 9334},
    {9562, 9330},     {9600, 3440},     {9601, 4541},     {9609, 9310},     {9610, 3200},     {9615, 9300},
    {9620, 3740},     {9625, 120},      {12001, 12000},   {12002, 12000},   {12441, 12440},   {12442, 12440},
    {15641, 5057},    {15642, 5058},    {15661, 3740},    {15662, 5057},    {15663, 5058},    {15664, 3200},
    {15670, 3571},    {15800, 3440},    {15810, 4541},    {15820, 3200},    {15825, 9508},    {15830, 705},
    {15835, 9300},    {17000, 12000},   {17001, 9000},    {17002, 3640},    {17005, 8125},    {90402, 90020},
    {90403, 90040},   {150230, 9340},   {150231, 4531},   {150232, 5295},   {150233, 15750},  {150234, 9300},
    {150235, 9320},   {150236, 12000},  {150237, 8050},   {150238, 3640},   {150239, 704},    {150240, 3600},
    {1000000028, 5057}, {1000000029, 5058},
};

// The bars' picture sizes at 100, 150 and 200 %, and below them those of
// the smallest picture buttons (12 pixels at 100 %: their pictures inside
// the frame are 10, 16 and 20 pixels at 100, 150 and 200 %).
constexpr int StripSizes[] = {10, 16, 20, 24, 28, 30, 36, 40, 42, 48, 56};

TToolbarMetrics currentMetrics;
TToolbarImages currentImages;

// Blends a pixel over white by its alpha and leaves the top byte zero. Black at alpha 128 gives
// 255 * 127 / 255 = 127 in each channel; alpha 0 gives pure white whatever colour lies beneath.
std::uint32_t OnWhite(std::uint32_t argb) {
    const std::uint32_t a = argb >> 24;
    auto channel = [&](int shift) {
        const std::uint32_t c = (argb >> shift) & 0xFF;
        return ((c * a + 255 * (255 - a)) / 255) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

}  // namespace

void TToolbarImages::Load(int imageSize) {
    size_ = std::max(imageSize, 1);
    ids_.clear();
    pixels_.clear();
    TResourceData idData;
    if (FindProgramResource("TOOLBARIMAGECOMMANDS", "TOOLBARIMAGECOMMANDS", idData)) {
        for (std::size_t at = 0; at + 4 <= idData.Size; at += 4) {
            const Byte* p = idData.Data + at;
            // Ids are stored lowest byte first. The top byte is widened to unsigned before the
            // shift so that it cannot run into the sign bit of an int.
            ids_.push_back(static_cast<Integer>(p[0] | p[1] << 8 | p[2] << 16 | Cardinal(p[3]) << 24));
        }
    }
    // The strip drawn at this size, else the nearest larger (or the
    // largest) one, scaled.
    int source = StripSizes[std::size(StripSizes) - 1];
    // Relies on StripSizes rising: the first size that reaches size_ is the nearest larger one. 26
    // takes the 28 strip, while 60 finds none and keeps 56, to be enlarged.
    for (int s : StripSizes) {
        if (s >= size_) {
            source = s;
            break;
        }
    }
    TBitmap strip;
    try {
        LoadPngResource(Format("TOOLBARIMAGES_%d", source), strip);
    } catch (const Exception&) {
        // With no ids CellCount is 0, so lookups find nothing and the next LoadToolbarImages tries
        // again.
        ids_.clear();
        return;
    }
    // Keeps only cells that have both an id and pixels: 100 ids with a strip 1920 wide at 20
    // pixels leave 96.
    const int cells = std::min<int>(static_cast<int>(ids_.size()), strip.Width() / source);
    ids_.resize(static_cast<std::size_t>(std::max(cells, 0)));
    // Starts white, so pixels that lie below the end of a short strip stay white.
    pixels_.assign(static_cast<std::size_t>(cells) * size_ * size_, 0xFFFFFF);
    for (int cell = 0; cell < cells; ++cell) {
        std::uint32_t* out = pixels_.data() + static_cast<std::size_t>(cell) * size_ * size_;
        for (int y = 0; y < size_; ++y) {
            for (int x = 0; x < size_; ++x) {
                // Box filter over the source pixels this pixel covers.
                const int x0 = x * source / size_, x1 = std::max(x0 + 1, (x + 1) * source / size_);
                // The max keeps at least one source pixel per target pixel when enlarging. From 20
                // to 18, target 8 covers source 8 and 9, target 0 only source 0; at equal sizes
                // each pixel is copied unchanged.
                const int y0 = y * source / size_, y1 = std::max(y0 + 1, (y + 1) * source / size_);
                std::uint32_t r = 0, g = 0, b = 0, n = 0;
                for (int sy = y0; sy < y1 && sy < strip.Height(); ++sy) {
                    const auto* row = static_cast<const std::uint32_t*>(strip.ScanLine(sy));
                    for (int sx = x0; sx < x1; ++sx) {
                        // Laid on white before averaging, so the hidden colour of transparent
                        // pixels does not tint the edges.
                        const std::uint32_t p = OnWhite(row[cell * source + sx]);
                        r += (p >> 16) & 0xFF;
                        g += (p >> 8) & 0xFF;
                        b += p & 0xFF;
                        ++n;
                    }
                }
                if (n > 0) out[y * size_ + x] = (r / n) << 16 | (g / n) << 8 | (b / n);
            }
        }
    }
}

int TToolbarImages::FindImage(Integer id) const {
    // Followed for one step only: 706 is looked up as 704, and a target that was itself an alias
    // would not be resolved further.
    for (const TImageAlias& alias : ImageAliases) {
        if (alias.Command == id) {
            id = alias.PictureOf;
            break;
        }
    }
    if (ids_.size() < 2) return -1;
    // The binary search needs the ids after cell 0 in rising order. Starting at the second entry
    // keeps the picture for commands without one from being found as a match.
    const auto it = std::lower_bound(ids_.begin() + 1, ids_.end(), id);
    return it != ids_.end() && *it == id ? static_cast<int>(it - ids_.begin()) : -1;
}

const std::uint32_t* TToolbarImages::Cell(int cell) const {
    // The pointer returned below goes into pixels_, so it holds only until the next Load.
    if (cell < 0 || cell >= CellCount() || pixels_.empty()) return nullptr;
    return pixels_.data() + static_cast<std::size_t>(cell) * size_ * size_;
}

const TToolbarMetrics& ToolbarMetrics() {
    return currentMetrics;
}

TToolbarImages& ToolbarImages() {
    return currentImages;
}

void EnsureToolbarImages(const TToolbarSettings& settings) {
    if (ToolbarMetrics().ButtonSize <= 0 || ToolbarImages().CellCount() == 0) LoadToolbarImages(settings);
}

void LoadToolbarImages(const TToolbarSettings& settings) {
    currentMetrics = ComputeToolbarMetrics(settings.ButtonSize, settings.CompactSpacing, ScreenPixelsPerInch());
    if (currentImages.ImageSize() != currentMetrics.ImageSize || currentImages.CellCount() == 0)
        currentImages.Load(currentMetrics.ImageSize);
    // Done even when the strip was kept, since colours can change while the picture size stays the
    // same.
    ApplyToolbarColors(settings);
}

bool CopyToolbarImage(Integer id, int size, TBitmap& picture) {
    if (size <= 0) return false;
    // Strips of the sizes the bars do not use, for the pictures of dialogs.
    static std::map<int, TToolbarImages> otherSizes;
    const TToolbarImages* images = &currentImages;
    if (currentImages.ImageSize() != size || currentImages.CellCount() == 0) {
        // One strip per size is loaded at its first request and then stays; map entries do not
        // move, so the pointer taken below remains good as more sizes are added.
        auto [it, added] = otherSizes.try_emplace(size);
        if (added) it->second.Load(size);
        images = &it->second;
    }
    // An unknown id gives cell -1, for which Cell returns null, so one test covers both.
    const std::uint32_t* cell = images->Cell(images->FindImage(id));
    if (cell == nullptr) return false;
    picture.SetPixelFormat(TPixelFormat::pf32bit);
    picture.SetSize(size, size);
    for (int y = 0; y < size; ++y)
        std::memcpy(picture.ScanLine(y), cell + static_cast<std::size_t>(y) * size, sizeof(std::uint32_t) * size);
    return true;
}

int ScaleToolbarPixels(int value) {
    // Never shrinks below the design size, and fractions are dropped: at 120 dpi, 5 becomes 6.
    return value * std::max<int>(ScreenPixelsPerInch(), 96) / 96;
}

int DrawnImageSizeAtMost(int pixels) {
    int size = StripSizes[0];
    // The sizes rise, so the last one that fits wins: 35 gives 30. For 8 none fits and the result
    // is 10, larger than asked.
    for (int s : StripSizes)
        if (s <= pixels) size = s;
    return size;
}

int ToolbarImageSizeWithin(int pixels) {
    const int size = ToolbarMetrics().ImageSize;
    // The bars' own size is given even if no strip is drawn at it, because pictures of that size
    // are already loaded.
    return size <= pixels ? size : DrawnImageSizeAtMost(pixels);
}
