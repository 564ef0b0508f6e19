#pragma once
// TColorPalComboBox: a combo box that shows a colour (the selected colour
// of its palette) and drops the colour palette popup down instead of a
// list: on a click, Alt+Down, Alt+Up or F4. A colour picked there hides
// the popup and runs OnChange. The box shows a mixed colour as an empty
// field; a special colour as its swatch (none for 0xFE000000) and its
// caption; any other colour as a swatch over the whole width.

#include <memory>

#include "dialogs/format/ColorPal.h"
#include "foundation/forms/DropDownComboBox.h"

class TColorPalForm;

// What the box shows for its palette in the item rectangle.
struct TColorPalComboFace {
    bool Swatch = false;
    RECT SwatchRect{};
    COLORREF SwatchColor = 0;
    AnsiString Caption;  // a special colour's
    int CaptionLeft = 0;
};
TColorPalComboFace ColorPalComboFace(const TColorPal& palette, const RECT& item);

class TColorPalComboBox : public TDropDownComboBox {
public:
    TColorPalComboBox();
    ~TColorPalComboBox() override;

    // The palette of the popup; its SelectedColor is the box's colour.
    TColorPal& Palette();
    const TColorPal& Palette() const;
    TColorPalForm& PopupForm() { return *form_; }
    // Shows the palette's colour again after a change made in code.
    void ColorChanged() { Invalidate(); }

protected:
    TDropDownForm& DropDownForm() override;
    void PaintFace(HDC dc) override;

private:
    std::unique_ptr<TColorPalForm> form_;
};
