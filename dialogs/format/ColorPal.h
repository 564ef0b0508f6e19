#pragma once
// TColorPal: the colour palette control, a grid of swatches of the
// program-wide palette colours (the options' Palette from its item 1 on),
// 8 per row, under up to two special buttons (such as "Auto" or "(None)"),
// with a swatch of its own for a selected colour the palette lacks (and a
// button that adds that colour to the palette for good), and the buttons
// "More Colors..." and "Customize..." at the bottom. A click on a special
// button or a swatch selects its colour. LayoutColorPal gives the places.

#include <functional>
#include <vector>

#include "platform/gui/WinControl.h"
#include "platform/rtl/SysTypes.h"

constexpr LongWord kColorPalAuto = 0xFF000000u;     // the automatic colour
constexpr LongWord kColorPalNoSwatch = 0xFE000000u; // a special without swatch
constexpr LongWord kColorPalMixed = 0x80000000u;    // no colour selected

struct TColorPalLayout {
    int Width = 0;
    int Height = 0;
    bool SpecialShown[2] = {false, false};
    RECT Special[2] = {};
    std::vector<RECT> Swatches;  // one per palette colour, in order
    bool HasCustom = false;      // the selected colour is not offered
    RECT Custom{};               // the custom swatch
    RECT Separator{};
    RECT Label{};                // "Custom color:"
    RECT Add{};                  // adds the custom colour to the palette
    RECT More{};                 // "More Colors..."
    RECT Customize{};            // "Customize..."
};

// The places of the parts for the palette colours (without the automatic
// item 0), the special settings and the selected colour; d is the swatch
// size, labelWidth the width of the "Custom color:" caption.
TColorPalLayout LayoutColorPal(const std::vector<LongWord>& colors, LongWord selected, const bool show[2],
                               const LongWord special[2], int d, int labelWidth);

class TColorPal : public TWinControl {
public:
    TColorPal();

    LongWord SpecialColors[2] = {kColorPalAuto, kColorPalAuto};
    LongWord SpecialSwatches[2] = {kColorPalNoSwatch, kColorPalNoSwatch};
    AnsiString SpecialCaptions[2] = {"Auto", AnsiString()};
    bool ShowSpecial1 = true;
    bool ShowSpecial2 = false;
    LongWord SelectedColor = kColorPalMixed;

    // After every rebuild; a colour was chosen; the program-wide palette
    // changed.
    std::function<void(TColorPal& sender)> OnLayout;
    std::function<void(TColorPal& sender)> OnSelect;
    std::function<void(TColorPal& sender)> OnPaletteChanged;

    // Lays the control out again from the options' palette, the special
    // settings and SelectedColor, and sizes it.
    void RebuildButtons();
    const TColorPalLayout& Layout() const { return layout_; }
    // The palette colours shown (without the automatic item 0).
    const std::vector<LongWord>& Colors() const { return colors_; }
    // The special button or swatch under a client point: 0 and 1 the
    // special buttons, 2 + n swatch n, -2 the custom swatch, -3 the add
    // button, -1 nothing.
    int PartAt(POINT point) const;

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    void Click(int part);
    void Paint(HDC dc);

    TColorPalLayout layout_;
    std::vector<LongWord> colors_;
    int labelWidth_ = 0;
};
