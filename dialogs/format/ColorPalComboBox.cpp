// The colour combo box.

#include "dialogs/format/ColorPalComboBox.h"

#include "dialogs/format/ColorPalForm.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/User.h"

// Turns the state of a colour palette into what a closed combo box shows, and paints it.
// ColorPalComboFace decides swatch, caption and geometry without a device context; PaintFace then
// draws that result inside the frame. The popup form owns the palette, so the box keeps no colour
// of its own and repaints when OnSelect fires. For an item of 0,0,100,20 the side is 18: the
// swatch spans 1 to 19 with a caption at 26, or reaches 99 for an ordinary colour.
TColorPalComboFace ColorPalComboFace(const TColorPal& palette, const RECT& item) {
    TColorPalComboFace face;
    const LongWord color = palette.SelectedColor;
    if (color == kColorPalMixed) return face;
    int special = -1;
    if (palette.ShowSpecial1 && color == palette.SpecialColors[0]) special = 0;
    else if (palette.ShowSpecial2 && color == palette.SpecialColors[1]) special = 1;
    const int side = item.bottom - item.top - 2;
    face.SwatchRect = RECT{item.left + 1, item.top + 1, item.left + 1 + side, item.top + 1 + side};
    face.CaptionLeft = item.left + 1;
    if (special >= 0) {
        face.Caption = palette.SpecialCaptions[special];
        face.Swatch = color != kColorPalNoSwatch && palette.SpecialSwatches[special] != kColorPalNoSwatch;
        face.SwatchColor = palette.SpecialSwatches[special] & 0xFFFFFF;
        if (face.Swatch) face.CaptionLeft = face.SwatchRect.right + 7;
        return face;
    }
    face.Swatch = color != kColorPalNoSwatch;
    face.SwatchColor = color & 0xFFFFFF;
    face.SwatchRect.right = item.right - 1;
    return face;
}

TColorPalComboBox::TColorPalComboBox() : form_(std::make_unique<TColorPalForm>(this)) {
    Style = TComboBoxStyle::csDropDownList;
    // The popup goes first, so code run by Change finds it already hidden and the new colour in
    // the palette.
    form_->Palette.OnSelect = [this](TColorPal&) {
        form_->HidePopup();
        Invalidate();
        Change();
    };
}

// Defined here because unique_ptr needs the complete TColorPalForm to delete it, and the header
// just declares that class.
TColorPalComboBox::~TColorPalComboBox() = default;

TColorPal& TColorPalComboBox::Palette() { return form_->Palette; }

const TColorPal& TColorPalComboBox::Palette() const { return form_->Palette; }

TDropDownForm& TColorPalComboBox::DropDownForm() { return *form_; }

void TColorPalComboBox::PaintFace(HDC dc) {
    const RECT item = PaintFrame(dc);
    const TColorPalComboFace face = ColorPalComboFace(Palette(), item);
    if (face.Swatch) {
        HBRUSH fill = CreateSolidBrush(face.SwatchColor);
        FillRect(dc, face.SwatchRect, fill);
        // A GDI brush lives until it is deleted, so one left behind here would leak on each
        // repaint.
        DeleteObject(fill);
        HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
        FrameRect(dc, face.SwatchRect, frame);
        DeleteObject(frame);
    }
    if (!face.Caption.empty()) {
        SetTextColor(dc, GetSysColor(Enabled() ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        SIZE size{};
        GetTextExtentPoint32(dc, face.Caption.c_str(), static_cast<int>(face.Caption.size()), size);
        TextOut(dc, face.CaptionLeft, item.top + (item.bottom - item.top - static_cast<int>(size.cy)) / 2,
                face.Caption.c_str(), static_cast<int>(face.Caption.size()));
    }
    // While the popup is down the focus may be in it, so its visibility also keeps the mark on.
    if (Focused() || form_->Visible()) {
        HBRUSH mark = CreateSolidBrush(GetSysColor(COLOR_WINDOWTEXT));
        FrameRect(dc, item, mark);
        DeleteObject(mark);
    }
}
