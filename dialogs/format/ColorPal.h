#pragma once
// TColorPal: the colour palette control, a grid of swatches of the
// program-wide palette colours (the options' Palette from its item 1 on),
// 8 per row, under up to two special buttons (such as "Auto" or "(None)"),
// with a swatch of its own for a selected colour the palette lacks (and a
// button that adds that colour to the palette for good), and the buttons
// "More Colors..." and "Customize..." at the bottom. A click on a special
// button or a swatch selects its colour. LayoutColorPal gives the places.
//
// Keys: the arrows move the focus mark between the parts (Left and Right
// in reading order, Up and Down to the nearest part above or below), Home
// and End to the first and last part; Enter and Space press the marked
// part; Esc ends the palette's use (OnDone). Each swatch's hint is its
// colour's name.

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
    // The highlight (704) or font colour (705) button the palette drops
    // from: its hints name the hot keys that apply a colour (the first
    // special button's its own); 0 for none.
    Integer CommandId = 0;

    // After every rebuild; a colour was chosen; the program-wide palette
    // changed; the palette is finished with and its host should take the
    // focus back; one of its dialogs ("More Colors...", "Customize...") is
    // about to open, so a popup host gets out of the way.
    std::function<void(TColorPal& sender)> OnLayout;
    std::function<void(TColorPal& sender)> OnSelect;
    std::function<void(TColorPal& sender)> OnPaletteChanged;
    std::function<void(TColorPal& sender)> OnDone;
    std::function<void(TColorPal& sender)> OnBeforeDialog;

    // Lays the control out again from the options' palette, the special
    // settings and SelectedColor, and sizes it.
    void RebuildButtons();
    const TColorPalLayout& Layout() const { return layout_; }
    // The palette colours shown (without the automatic item 0).
    const std::vector<LongWord>& Colors() const { return colors_; }
    // The part under a client point: 0 and 1 the special buttons, 2 + n
    // swatch n, -2 the custom swatch, -3 the add button, -4 "More
    // Colors...", -5 "Customize...", -1 nothing.
    int PartAt(POINT point) const;
    // The parts in reading order, as the keys walk them.
    std::vector<int> Parts() const;
    // The part the keys act on (-1 none).
    int FocusedPart() const { return focusedPart_; }
    void SetFocusedPart(int part);
    // What the hint of a part says (empty: no hint): a colour's name, with
    // the key that applies it through CommandId ("Red (Ctrl+Alt+R)").
    AnsiString PartHint(int part) const;
    // A click on a part: selects its colour, adds the custom colour to the
    // palette, or opens "More Colors..." or "Customize Colors".
    void Click(int part);

    UINT DialogCode() const override { return DLGC_WANTARROWS; }
    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    // The text of the key that applies the colour through CommandId, empty
    // when none does.
    AnsiString ColorKeyText(LongWord color) const;
    RECT PartRect(int part) const;
    bool KeyDown(int key);
    // The nearest part above (direction -1) or below (1) the focused one.
    int PartBeyond(int direction) const;
    void MoreColors();
    void Customize();
    void Done();
    void Paint(HDC dc);

    TColorPalLayout layout_;
    std::vector<LongWord> colors_;
    int labelWidth_ = 0;
    int focusedPart_ = -1;
};

// The options' palette, the automatic colour first; options never loaded
// give the default colours.
std::vector<LongWord>& ProgramPalette();

// The desktop's colour chooser on a colour, with the program's custom
// colours (the options' CustomColors, kept whatever the user answers);
// true with the chosen colour when the user accepts.
bool ExecuteColorDialog(COLORREF& color);
