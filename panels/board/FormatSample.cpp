/*
 * Draws a format's name in its own font for the board's lists and measures the same text.
 * SetSampleFont turns the format's attributes into a canvas font for both drawing and measuring,
 * so the two work with the same font. Attributes left at UndefinedAttr fall back to plain values.
 */
#include "panels/board/FormatSample.h"

#include <algorithm>

#include "foundation/fonts/FontManager.h"
#include "foundation/graphics/GuiColors.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/styles/Style.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/KeyCodes.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/User.h"

namespace {

// The sample's size in half-points: at least 8, at most 28.
constexpr Integer SmallestSample = 8;
constexpr Integer LargestSample = 28;
constexpr Integer DefaultSample = 22;
// A COLORREF keeps red in its low byte, so this is pure red.
constexpr COLORREF BrushFrameColor = 0x0000FF;


// The sample's font: the format's face, size, weight, slant, underline and
// strike-out.
void SetSampleFont(TCanvasFont& font, const TCharFormat& f) {
    // Without a font manager or a defined face the canvas font keeps the face it came with.
    if (FontManager && f[csFont] != UndefinedAttr)
        font.Name = FontManager->Entry(f[csFont]).GetName(FontManager->Families());
    // Half-points: a 24-point format has 48 and is drawn at 28, which is 14 points; an undefined
    // size becomes 22, or 11 points.
    const Integer size = f[csSize] == UndefinedAttr ? DefaultSample : std::clamp(f[csSize], SmallestSample, LargestSample);
    font.Height = HalfPointsToFontHeight(size);
    font.Weight = f[csBold] == 1 ? FW_BOLD : FW_NORMAL;
    font.Italic = f[csItalic] == 1;
    font.Underline = f[csUnderline] != UndefinedAttr && f[csUnderline] > 0;
    font.StrikeOut = f[csStrike] == 1;
}

}  // namespace

void DrawFormatSample(HDC dc, const RECT& rect, const TCharFormat& f, const AnsiString& name, bool selected) {
    TCanvas canvas(dc);
    TCanvasFont& font = canvas.Font;
    SetSampleFont(font, f);
    font.Color = selected ? GuiColors().SelectedText
                 : f[csColor] == UndefinedAttr || f[csColor] == AutoColor ? GuiColors().Text
                                                                            : COLORREF(f[csColor]);
    canvas.Brush.Style = BS_NULL;
    const WideString text = Utf8ToWide(name);
    const SIZE extent = canvas.TextExtentW(text);
    // In a row 28 high, a text 16 high starts 6 below the top.
    canvas.TextOutW(rect.left + ScaleByDpi(FormatSampleIndent), rect.top + (rect.bottom - rect.top - extent.cy) / 2, text);
}

int FormatSampleWidth(HDC dc, const TCharFormat& f, const AnsiString& name) {
    TCanvas canvas(dc);
    SetSampleFont(canvas.Font, f);
    return static_cast<int>(canvas.TextExtentW(Utf8ToWide(name)).cx) + 2 * ScaleByDpi(FormatSampleIndent);
}

AnsiString StyleHotKeySuffix(const TStyle& style) {
    return style.HotKey != 0 ? " (" + KeyCodeToText(style.HotKey) + ")" : AnsiString();
}

void FrameBrushFormat(HDC dc, const RECT& rect) {
    HBRUSH red = CreateSolidBrush(BrushFrameColor);
    // FrameRect draws a border one unit wide, so the insets 0, 1 and 2 add up to a border of 3.
    for (int inset = 0; inset < 3; ++inset)
        FrameRect(dc, RECT{rect.left + inset, rect.top + inset, rect.right - inset, rect.bottom - inset}, red);
    DeleteObject(red);
}
