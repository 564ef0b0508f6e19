#pragma once
// The colour manager: the palette of the user's colour scheme (screen
// painting), a fixed default palette (output that must look the same for
// every user, such as printing), which of the two is active, and the names
// of colours shown to the user.

#include <memory>

#include "foundation/graphics/ColorPalette.h"
#include "platform/rtl/SysTypes.h"

class TColorScheme;

class TColorManager {
public:
    // The scheme palette is active; ApplyScheme fills it.
    TColorManager();
    ~TColorManager();
    TColorManager(const TColorManager&) = delete;
    TColorManager& operator=(const TColorManager&) = delete;

    // The palette painting code takes its brushes and colours from.
    TColorPalette& ActivePalette() const { return *active_; }
    TColorPalette& SchemePalette() const { return *scheme_; }
    // The fixed palette, made on first use.
    TColorPalette& GetDefaultPalette();

    // Loads the scheme palette from the options' colour scheme and
    // refreshes the default palette, whose defaults may follow system
    // colours that changed.
    void ApplyScheme();
    void UseSchemePalette() { active_ = scheme_.get(); }
    void UseDefaultPalette() { active_ = &GetDefaultPalette(); }

    // True when all 14 colours are equal (names are not compared).
    static bool SchemesEqual(const TColorScheme& a, const TColorScheme& b);
    // "Auto" for the automatic colour, a colour's name when it has one,
    // else "RGB(r,g,b)".
    static AnsiString GetColorName(LongWord color);

private:
    std::unique_ptr<TColorPalette> default_;
    std::unique_ptr<TColorPalette> scheme_;
    TColorPalette* active_;
};

// The program's colour manager while it exists (owned by whoever made it).
extern TColorManager* ColorManager;
