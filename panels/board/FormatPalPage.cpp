#include "panels/board/FormatPalPage.h"

#include <algorithm>

#include "foundation/styles/FormatRecords.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/styles/Style.h"
#include "foundation/text/CodePages.h"
#include "panels/board/BoardListBox.h"
#include "panels/board/BoardShell.h"
#include "panels/palette/FormatPalette.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/User.h"

namespace {

constexpr Integer cmApplyPaletteFormat = 15835;
constexpr Integer cmDeletePaletteFormat = 15820;
constexpr int PaletteRowHeight = 28;
// The sample's size in half-points: at least 8, at most 28.
constexpr Integer SmallestSample = 8;
constexpr Integer LargestSample = 28;
constexpr Integer DefaultSample = 22;
constexpr int SampleIndent = 10;

// The row's name drawn in the format.
void DrawSample(HDC dc, const RECT& rect, const TStyle& item, bool selected) {
    TCanvas canvas(dc);
    const TCharFormat& f = item.CharFormat;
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
    const WideString name = Utf8ToWide(item.DisplayName);
    const SIZE extent = canvas.TextExtentW(name);
    canvas.TextOutW(rect.left + ScaleByDpi(SampleIndent), rect.top + (rect.bottom - rect.top - extent.cy) / 2, name);
}

}  // namespace

TFormatPalManager::TFormatPalManager() : list_(std::make_unique<TBoardListBox>()) {
    list_->SetParent(this);
    list_->ItemHeight = ScaleByDpi(PaletteRowHeight);
    list_->OnDrawItem = [this](TListBox&, HDC dc, int index, const RECT& rect, bool selected) {
        TFormatPalette& palette = GetFormatPalette();
        if (index < 0 || index >= palette.Count()) return;
        DrawSample(dc, rect, palette.Item(index + 1), selected);
    };
    list_->OnClick = [this](TListBox&) { SelectedIndex = Highlighted(); };
    list_->OnActivate = [](TBoardListBox&) { BoardExecute(cmApplyPaletteFormat); };
    list_->OnKey = [](TBoardListBox&, WPARAM key) {
        if (key != VK_DELETE) return false;
        BoardExecute(cmDeletePaletteFormat);
        return true;
    };
}

TFormatPalManager::~TFormatPalManager() = default;

void TFormatPalManager::Fill(TDoc&) { Refill(); }

void TFormatPalManager::Refill() {
    TFormatPalette& palette = GetFormatPalette();
    std::vector<TBoardListBox::TRow> rows;
    for (Integer i = 1; i <= palette.Count(); ++i) rows.push_back({palette.Item(i).DisplayName, i});
    list_->SetRows(rows, "(No formats)");
    list_->Invalidate();
    if (!rows.empty()) list_->SelectRow(static_cast<int>(std::clamp<Integer>(SelectedIndex, 1, palette.Count()) - 1));
}

Integer TFormatPalManager::Highlighted() const { return static_cast<Integer>(list_->SelectedObject()); }

void TFormatPalManager::WndProc(TMessage& message) {
    if (message.Msg == WM_SIZE) {
        TBoardPage::WndProc(message);
        PlaceUnderCaption(*list_);
        return;
    }
    if (message.Msg == WM_PAINT) {
        PaintMessage(message, [this](HDC dc) { PaintCaption(dc, "Formats:", false); });
        return;
    }
    TBoardPage::WndProc(message);
}
