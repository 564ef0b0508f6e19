/*
 * Draws a button into a caller's buffer of 0x00RRGGBB pixels in layers: white face, picture or
 * separator line, a tint over the pixels, then the colour bar, the Format Brush marking and the
 * frame. The tint reads back what the first layers wrote, so they must come before it. The later
 * layers come after it and so keep their exact colours.
 */
#include "commands/toolbars/CommandBarButton.h"

#include <algorithm>

#include "commands/CommandManager.h"
#include "commands/toolbars/ToolbarImages.h"
#include "foundation/graphics/GuiColors.h"

namespace {

struct TRgb {
    int R, G, B;
};

TRgb Split(std::uint32_t c) {
    return {static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF)};
}

// Clamps before packing: the lift for dark backgrounds can push a channel past 255, which would
// otherwise spill into its neighbour.
std::uint32_t Join(const TRgb& c) {
    auto clamp = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
    return clamp(c.R) << 16 | clamp(c.G) << 8 | clamp(c.B);
}

// Swaps red and blue, from 0x00BBGGRR to 0x00RRGGBB: 0x0000FF becomes 0xFF0000. The top byte is
// dropped.
std::uint32_t RgbOfColorRef(Integer ref) {
    const auto c = static_cast<std::uint32_t>(ref);
    return (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

}  // namespace

void TButtonLook::TakeColors(const TGuiColors& colors) {
    HotFrame = RgbOfColorRef(static_cast<Integer>(colors.HotFrame));
    PressedFrame = RgbOfColorRef(static_cast<Integer>(colors.Pressed));
    Edge = RgbOfColorRef(static_cast<Integer>(colors.Edge));
}

TCommandBarButton::TCommandBarButton() = default;

void TCommandBarButton::Paint(std::uint32_t* pixels, int stride, int bufferHeight, const TButtonLook& look) const {
    const int w = Width(), h = Height();
    const int left = Left(), top = Top();
    if (w <= 0 || h <= 0) return;
    // Gives nullptr for a pixel outside the buffer, which clips a button partly off it. The stride
    // counts pixels and is the right-hand limit too.
    auto at = [&](int x, int y) -> std::uint32_t* {
        const int px = left + x, py = top + y;
        if (px < 0 || py < 0 || px >= stride || py >= bufferHeight) return nullptr;
        return pixels + static_cast<std::ptrdiff_t>(py) * stride + px;
    };
    const bool enabledLook = Enabled() || look.AllEnabled;
    const TToolbarImages& images = Images != nullptr ? *Images : ToolbarImages();
    const int size = images.ImageSize();
    // White face, then the picture centred.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (std::uint32_t* p = at(x, y)) *p = 0xFFFFFF;
    if (IsSeparator || IsRowBreak) {
        // A thin upright line in the middle.
        const int x = w / 2;
        for (int y = 3; y < h - 3; ++y)
            if (std::uint32_t* p = at(x, y)) *p = 0xB0B0B0;
    } else if (const std::uint32_t* cell = images.Cell(ImageCell)) {
        // A narrower picture is cut from the middle of its cell: with 24-pixel cells and
        // ImageWidth 12, columns 6 to 17 are shown.
        const int shown = std::min(ImageWidth > 0 ? ImageWidth : size, size);
        const int ox = (w - shown) / 2, oy = (h - size) / 2;
        const int from = (size - shown) / 2;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < shown; ++x)
                if (std::uint32_t* p = at(ox + x, oy + y)) *p = cell[y * size + from + x];
    }
    // The tint: checked and mixed marks, the disabled grey, the icon
    // brightness and the blend toward the band's background.
    const TRgb bg = Split(look.Background);
    const double darkness = 1.0 - (bg.R + bg.G + bg.B) / 765.0;
    // Tenths of the way to white: at Brightness 1 an enabled picture moves 3 tenths (black becomes
    // 76), a disabled one 6 tenths (black becomes 153).
    const int k = (enabledLook ? 4 : 7) - look.Brightness;
    const TRgb mark = enabledLook ? TRgb{200, 223, 247} : TRgb{180, 200, 222};
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            std::uint32_t* p = at(x, y);
            if (p == nullptr) continue;
            TRgb c = Split(*p);
            const bool marked = !look.Customizing && (State == bsDown || (State == bsMixed && (x + y) % 4 < 2));
            // Has to be worked out before the tint changes c, but is added only after the blend,
            // which would otherwise pull it toward the dark background.
            int lift = 0;
            if (look.DarkBackground && marked)
                lift = ((765 - c.R - c.G - c.B) / (enabledLook ? 4 : 12)) * 10 / (k + 6) + 48;
            c.R += k * (255 - c.R) / 10;
            c.G += k * (255 - c.G) / 10;
            c.B += k * (255 - c.B) / 10;
            if (marked) {
                // White takes the mark's own colour and darker pixels fall below it, so the
                // picture still shows: at 76 red becomes 200 - 119 = 81.
                c.R = std::max(0, mark.R - 2 * (255 - c.R) / 3);
                c.G = std::max(0, mark.G - 2 * (255 - c.G) / 3);
                c.B = std::max(0, mark.B - 2 * (255 - c.B) / 3);
            }
            const int s = c.R + c.G + c.B;
            // The share of background grows with the pixel's brightness and the background's
            // darkness: white on black turns black, while on a white background o is 0 and nothing
            // is blended.
            const double o = darkness * s / 765.0;
            if (!enabledLook) {
                // The mean of the channels, raised a third of the way to white or more: 153 with o
                // at 0 gives 153 + 34 = 187.
                const int t = s / 3 + static_cast<int>((255 - s / 3) / (3 - o));
                c = {t, t, t};
            }
            if (!Framed && enabledLook && Hot) {
                // A frameless button shows the mouse in its face: 180 brightens to 200 when hot,
                // 155 darkens to 105 when pressed, and white stays white.
                auto step = [&](int& v) { v = Pressed ? std::max(0, v - (255 - v) / 2) : std::min(255, v * 10 / 9); };
                step(c.R), step(c.G), step(c.B);
            }
            c.R = static_cast<int>(o * bg.R + (1 - o) * c.R);
            c.G = static_cast<int>(o * bg.G + (1 - o) * c.G);
            c.B = static_cast<int>(o * bg.B + (1 - o) * c.B);
            if (look.DarkBackground) c.R += lift, c.G += lift, c.B += lift;
            *p = Join(c);
        }
    }
    // The colour bar of the highlight and font colour buttons.
    if (ColorBar != -1 && !IsDropDownPart && enabledLook && !look.Customizing) {
        // The bar is laid out on a 24-pixel grid and scaled to the picture: at size 24 it covers
        // columns 2 to 22 and rows 18 to 22, ends included.
        const int hOff = (w - size) / 2;
        const int x0 = 2 * size / 24 + hOff, x1 = 22 * size / 24 + hOff;
        const int y0 = 18 * size / 24 + (h - size) / 2, y1 = 22 * size / 24 + (h - size) / 2;
        // Tested apart because the conversion drops the top byte and would turn the mixed value
        // into black.
        const bool mixed = ColorBar == static_cast<Integer>(0x80000000);
        const std::uint32_t color = RgbOfColorRef(ColorBar);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (std::uint32_t* p = at(x, y)) *p = mixed ? ((x + y) % 4 < 2 ? 0xC8DFF7 : 0xFFFFFF) : color;
        for (int x = x0 - 1; x <= x1 + 1; ++x) {
            if (std::uint32_t* p = at(x, y0 - 1)) *p = 0xE2E2E2;
            if (std::uint32_t* p = at(x, y1 + 1)) *p = 0xE2E2E2;
        }
        for (int y = y0; y <= y1; ++y) {
            if (std::uint32_t* p = at(x0 - 1, y)) *p = 0xE2E2E2;
            if (std::uint32_t* p = at(x1 + 1, y)) *p = 0xE2E2E2;
        }
    }
    auto outline = [&](int inset, std::uint32_t color) {
        for (int x = inset; x < w - inset; ++x) {
            if (std::uint32_t* p = at(x, inset)) *p = color;
            if (std::uint32_t* p = at(x, h - 1 - inset)) *p = color;
        }
        for (int y = inset; y < h - inset; ++y) {
            if (std::uint32_t* p = at(inset, y)) *p = color;
            if (std::uint32_t* p = at(w - 1 - inset, y)) *p = color;
        }
    };
    // The commands the Format Brush carries: two red frames, at the edge
    // and one pixel inside.
    const bool brushMarked = look.FormatBrush && !look.Customizing && !IsDropDownPart &&
                             TCommandManager::IsFormatBrushCommand(Tag);
    // Two frames, so that the inner one still shows when the hot frame below overwrites the outer
    // one.
    if (brushMarked) {
        outline(0, 0xFF0000);
        outline(1, 0xFF0000);
    }
    // The frame: dark blue while pressed, the hot colour under the mouse,
    // else the background, light grey on a dialog (none over the Format
    // Brush's marking).
    if (!Framed) return;
    std::uint32_t frame = DialogFrame ? 0xB0B0B0 : look.Background;
    if (Pressed) frame = 0x00008B;
    else if (enabledLook && Hot) frame = look.HotFrame;
    else if (brushMarked) return;
    outline(0, frame);
    if (Pressed && Hot) outline(1, look.PressedFrame);
}
