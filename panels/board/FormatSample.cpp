#include "panels/board/FormatSample.h"

#include <algorithm>

#include "foundation/fonts/FontManager.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/text/CodePages.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/User.h"

namespace {

// The sample's size in half-points: at least 8, at most 28.
constexpr Integer SmallestSample = 8;
constexpr Integer LargestSample = 28;
constexpr Integer DefaultSample = 22;

}  // namespace

void DrawFormatSample(HDC dc, const RECT& rect, const TCharFormat& f, const AnsiString& name, bool selected) {
    TCanvas canvas(dc);
    TCanvasFont& font = canvas.Font;
    if (FontManager && f[csFont] != UndefinedAttr)
        font.Name = FontManager->Entry(f[csFont]).GetName(FontManager->Families());
    const Integer size = f[csSize] == UndefinedAttr ? DefaultSample : std::clamp(f[csSize], SmallestSample, LargestSample);
    font.Height = HalfPointsToFontHeight(size);
    font.Weight = f[csBold] == 1 ? FW_BOLD : FW_NORMAL;
    font.Italic = f[csItalic] == 1;
    font.Underline = f[csUnderline] != UndefinedAttr && f[csUnderline] > 0;
    font.StrikeOut = f[csStrike] == 1;
    font.Color = selected ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                 : f[csColor] == UndefinedAttr || f[csColor] == AutoColor ? GetSysColor(COLOR_WINDOWTEXT)
                                                                            : COLORREF(f[csColor]);
    canvas.Brush.Style = BS_NULL;
    const WideString text = Utf8ToWide(name);
    const SIZE extent = canvas.TextExtentW(text);
    canvas.TextOutW(rect.left + ScaleByDpi(FormatSampleIndent), rect.top + (rect.bottom - rect.top - extent.cy) / 2, text);
}
