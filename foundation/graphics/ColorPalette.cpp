/*
 * Creates GDI brushes on demand, one at most per colour, and deletes each when its colour changes
 * or its owner is destroyed, so callers must not delete or keep them.
 */
#include "foundation/graphics/ColorPalette.h"

#include "foundation/graphics/ColorScheme.h"
#include "platform/gui/Gdi.h"

TPaletteColor::~TPaletteColor() {
    if (brush_ != 0) DeleteObject(brush_);
}

void TPaletteColor::SetColor(COLORREF color) {
    if (brush_ != 0) DeleteObject(brush_);
    brush_ = 0;
    color_ = color;
}

HBRUSH TPaletteColor::GetBrush() {
    if (brush_ == 0) brush_ = CreateSolidBrush(color_);
    return brush_;
}

void TColorPalette::LoadScheme(const TColorScheme& scheme) {
    for (int i = 0; i < TColorScheme::ElementCount; ++i) colors_[static_cast<std::size_t>(i)].SetColor(scheme.GetColor(i));
}
