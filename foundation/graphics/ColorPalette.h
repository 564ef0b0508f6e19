#pragma once
// A palette of the 14 interface colours, each with a solid brush made on
// first use and kept until the colour changes.

#include <array>

#include "platform/gui/WinTypes.h"
#include "platform/rtl/SysTypes.h"

class TColorScheme;

class TPaletteColor {
public:
    TPaletteColor() = default;
    ~TPaletteColor();
    TPaletteColor(const TPaletteColor&) = delete;
    TPaletteColor& operator=(const TPaletteColor&) = delete;

    COLORREF Color() const { return color_; }
    // Drops the brush; the next GetBrush makes one of the new colour.
    void SetColor(COLORREF color);
    HBRUSH GetBrush();

private:
    HBRUSH brush_ = 0;
    COLORREF color_ = 0;
};

class TColorPalette {
public:
    TPaletteColor& operator[](int element) { return colors_[static_cast<std::size_t>(element)]; }
    const TPaletteColor& operator[](int element) const { return colors_[static_cast<std::size_t>(element)]; }
    // Takes every element's colour from the scheme (defaults included).
    void LoadScheme(const TColorScheme& scheme);

private:
    std::array<TPaletteColor, 14> colors_;
};
