/*
 * Holds two palettes and a pointer to the active one, and turns colour values into display names.
 * The default palette is built on first request, while the scheme palette exists from construction
 * but gets its colours from ApplyScheme. Both objects keep their address until the manager goes,
 * so switching only moves the pointer.
 */
#include "foundation/graphics/ColorManager.h"

#include <cstdio>

#include "foundation/graphics/ColorScheme.h"
#include "foundation/settings/Options.h"
#include "foundation/tables/ResConst.h"

TColorManager* ColorManager = nullptr;

namespace {

// The fixed scheme of the default palette; unset elements take the
// element defaults.
TColorScheme DefaultPaletteScheme() {
    static constexpr Integer colors[TColorScheme::ElementCount] = {
        0x000000, 0xF1CDA8, 0x000000, 0xFFFFFF, 0xB0B0B0, 0x808080, 0x000000, -1, -1, -1, -1, -1, -1, -1,
    };
    TColorScheme scheme;
    for (int i = 0; i < TColorScheme::ElementCount; ++i) scheme.Colors[i] = colors[i];
    return scheme;
}

}  // namespace

// scheme_ is declared before active_, so it is already made when its pointer is taken.
TColorManager::TColorManager() : scheme_(std::make_unique<TColorPalette>()), active_(scheme_.get()) {}

TColorManager::~TColorManager() {
    if (ColorManager == this) ColorManager = nullptr;
}

TColorPalette& TColorManager::GetDefaultPalette() {
    if (!default_) {
        default_ = std::make_unique<TColorPalette>();
        default_->LoadScheme(DefaultPaletteScheme());
    }
    return *default_;
}

void TColorManager::ApplyScheme() {
    TColorScheme scheme;
    scheme.LoadFromText(Options.ColorSchemeText);
    scheme_->LoadScheme(scheme);
    // Reloaded in place rather than made anew, so that the active palette
    // (and any palette a painter holds) stays valid.
    if (default_) default_->LoadScheme(DefaultPaletteScheme());
}

// Stored values are compared, so an unset -1 differs from an explicit colour that would look the
// same.
bool TColorManager::SchemesEqual(const TColorScheme& a, const TColorScheme& b) {
    for (int i = 0; i < TColorScheme::ElementCount; ++i)
        if (a.Colors[i] != b.Colors[i]) return false;
    return true;
}

// The binary search needs PredefinedColors in ascending order of Value.
AnsiString TColorManager::GetColorName(LongWord color) {
    if (color == 0xFF000000u) return "Auto";
    int low = 0;
    int high = PredefinedColorCount - 1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        const LongWord value = PredefinedColors[mid].Value;
        if (value == color) return PredefinedColors[mid].Name;
        if (value < color) low = mid + 1;
        else high = mid - 1;
    }
    char text[48];
    // Red is the lowest byte: 0xC08040, if it has no name, gives "RGB(64,128,192)".
    std::snprintf(text, sizeof text, "RGB(%u,%u,%u)", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    return text;
}
