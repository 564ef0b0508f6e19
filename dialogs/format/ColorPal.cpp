// The colour palette control.

#include "dialogs/format/ColorPal.h"

#include <algorithm>

#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/User.h"

namespace {

const char kCustomCaption[] = "Custom color:";
const char kMoreCaption[] = "More Colors...";
const char kCustomizeCaption[] = "Customize...";

RECT At(int x, int y, int width, int height) { return RECT{x, y, x + width, y + height}; }

bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

TColorPalLayout LayoutColorPal(const std::vector<LongWord>& colors, LongWord selected, const bool show[2],
                               const LongWord special[2], int d, int labelWidth) {
    TColorPalLayout l;
    const int count = static_cast<int>(colors.size());
    l.HasCustom = selected != kColorPalMixed && std::find(colors.begin(), colors.end(), selected) == colors.end() &&
                  !(show[0] && selected == special[0]) && !(show[1] && selected == special[1]);
    const int s = (show[0] ? 1 : 0) + (show[1] ? 1 : 0);
    const int rows = (count + 7) / 8;
    const int c = l.HasCustom ? 1 : 0;
    l.Width = 8 * d + 14;
    l.Height = s * (d + 4) + c * (2 * d / 3) + d * (rows + c + 1) + 18;
    int line = 0;
    for (int i = 0; i < 2; ++i) {
        l.SpecialShown[i] = show[i];
        if (!show[i]) continue;
        l.Special[i] = At(7, (d + 4) * line + 7, 8 * d, d + 4);
        ++line;
    }
    const int top = 7 + s * (d + 4);
    for (int n = 0; n < count; ++n) l.Swatches.push_back(At(7 + (n % 8) * d, top + (n / 8) * d, d, d));
    if (l.HasCustom) {
        const int x = 7 + (labelWidth + 14 + d - 1) / d * d;
        const int y = top + rows * d + d / 2;
        l.Custom = At(x, y, d, d);
        l.Separator = At(7, y - (d / 4 + 1), l.Width - 14, 2);
        l.Label = At(14, y, labelWidth, d);
        l.Add = At(x + d, y, d, d);
    }
    const int half = (l.Width - 14) / 2;
    const int y = l.Height - (d + 4) - 7;
    l.More = At(7, y, half, d + 4);
    l.Customize = At(half + 7, y, half, d + 4);
    return l;
}

TColorPal::TColorPal() {
    TabStop = false;
    HDC dc = GetDC(0);
    HGDIOBJ old = SelectObject(dc, GetDialogFont());
    SIZE size{};
    GetTextExtentPoint32(dc, kCustomCaption, static_cast<int>(sizeof kCustomCaption) - 1, size);
    SelectObject(dc, old);
    ReleaseDC(0, dc);
    labelWidth_ = static_cast<int>(size.cx);
}

void TColorPal::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TColorPal";
}

void TColorPal::RebuildButtons() {
    const std::vector<LongWord>& palette = GetOptionsHolder().Palette;
    colors_.assign(palette.begin() + (palette.empty() ? 0 : 1), palette.end());
    const bool show[2] = {ShowSpecial1, ShowSpecial2};
    layout_ = LayoutColorPal(colors_, SelectedColor, show, SpecialColors, ScaleByDpi(21), labelWidth_);
    SetBounds(Left(), Top(), layout_.Width, layout_.Height);
    Invalidate();
    if (OnLayout) OnLayout(*this);
}

int TColorPal::PartAt(POINT point) const {
    for (int i = 0; i < 2; ++i)
        if (layout_.SpecialShown[i] && Inside(layout_.Special[i], point)) return i;
    for (std::size_t n = 0; n < layout_.Swatches.size(); ++n)
        if (Inside(layout_.Swatches[n], point)) return 2 + static_cast<int>(n);
    if (layout_.HasCustom) {
        if (Inside(layout_.Custom, point)) return -2;
        if (Inside(layout_.Add, point)) return -3;
    }
    return -1;
}

void TColorPal::Click(int part) {
    if (part == -3) {
        // The custom colour joins the palette for good.
        GetOptionsHolder().Palette.push_back(SelectedColor);
        RebuildButtons();
        if (OnPaletteChanged) OnPaletteChanged(*this);
        return;
    }
    if (part == -1) return;
    if (part == 0 || part == 1) SelectedColor = SpecialColors[part];
    else if (part >= 2) SelectedColor = colors_[static_cast<std::size_t>(part - 2)];
    Invalidate();
    if (OnSelect) OnSelect(*this);
}

namespace {

void Swatch(HDC dc, const RECT& r, LongWord color, bool pressed) {
    FillSysColor(dc, r, pressed ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
    const RECT inner{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
    HBRUSH fill = CreateSolidBrush(static_cast<COLORREF>(color & 0xFFFFFF));
    FillRect(dc, inner, fill);
    DeleteObject(fill);
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    FrameRect(dc, inner, frame);
    DeleteObject(frame);
}

void Button(HDC dc, const RECT& r, bool pressed, bool enabled) {
    FillSysColor(dc, r, pressed ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    FrameRect(dc, r, frame);
    DeleteObject(frame);
    SetTextColor(dc, GetSysColor(!enabled ? COLOR_GRAYTEXT : pressed ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT));
}

void Centred(HDC dc, const RECT& r, const AnsiString& text) {
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), size);
    TextOut(dc, r.left + (r.right - r.left - static_cast<int>(size.cx)) / 2,
            r.top + (r.bottom - r.top - static_cast<int>(size.cy)) / 2, text.c_str(), static_cast<int>(text.size()));
}

}  // namespace

void TColorPal::Paint(HDC dc) {
    FillSysColor(dc, ClientRect(), COLOR_BTNFACE);
    HGDIOBJ oldFont = SelectObject(dc, GetDialogFont());
    SetBkMode(dc, TRANSPARENT);
    const int d = layout_.Swatches.empty() ? ScaleByDpi(21) : layout_.Swatches[0].right - layout_.Swatches[0].left;
    for (int i = 0; i < 2; ++i) {
        if (!layout_.SpecialShown[i]) continue;
        const RECT& r = layout_.Special[i];
        Button(dc, r, SelectedColor == SpecialColors[i], true);
        RECT text = r;
        if (SpecialSwatches[i] != kColorPalNoSwatch) {
            Swatch(dc, At(r.left + 2, r.top + 2, d, d), SpecialSwatches[i], SelectedColor == SpecialColors[i]);
            text.left += d;
        }
        Centred(dc, text, SpecialCaptions[i]);
    }
    for (std::size_t n = 0; n < colors_.size(); ++n)
        Swatch(dc, layout_.Swatches[n], colors_[n], colors_[n] == SelectedColor);
    if (layout_.HasCustom) {
        FillSysColor(dc, layout_.Separator, COLOR_BTNSHADOW);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        SIZE size{};
        GetTextExtentPoint32(dc, kCustomCaption, static_cast<int>(sizeof kCustomCaption) - 1, size);
        TextOut(dc, layout_.Label.left, layout_.Label.top + (d - static_cast<int>(size.cy)) / 2, kCustomCaption,
                static_cast<int>(sizeof kCustomCaption) - 1);
        Swatch(dc, layout_.Custom, SelectedColor, true);
        Button(dc, layout_.Add, false, true);
        // A downward arrow.
        const int cx = (layout_.Add.left + layout_.Add.right) / 2;
        const int cy = (layout_.Add.top + layout_.Add.bottom) / 2 - 2;
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        for (int k = 0; k < 4; ++k) {
            MoveToEx(dc, cx - 3 + k, cy + k, nullptr);
            LineTo(dc, cx + 4 - k, cy + k);
        }
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    }
    // The system colour dialog and Customize Colors are not there yet.
    Button(dc, layout_.More, false, false);
    Centred(dc, layout_.More, kMoreCaption);
    Button(dc, layout_.Customize, false, false);
    Centred(dc, layout_.Customize, kCustomizeCaption);
    SelectObject(dc, oldFont);
}

void TColorPal::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_ERASEBKGND: message.Result = 1; return;
        case WM_PAINT: PaintMessage(message, [this](HDC dc) { Paint(dc); }); return;
        case WM_LBUTTONDOWN: Click(PartAt(POINT{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)})); return;
        default: break;
    }
    TWinControl::WndProc(message);
}
