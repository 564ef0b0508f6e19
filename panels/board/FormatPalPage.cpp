#include "panels/board/FormatPalPage.h"

#include <algorithm>

#include "foundation/graphics/ScreenScaling.h"
#include "foundation/styles/Style.h"
#include "panels/board/BoardListBox.h"
#include "panels/board/BoardShell.h"
#include "panels/board/FormatSample.h"
#include "panels/palette/FormatPalette.h"
#include "platform/gui/User.h"

namespace {

constexpr Integer cmApplyPaletteFormat = 15835;
constexpr Integer cmDeletePaletteFormat = 15820;

}  // namespace

TFormatPalManager::TFormatPalManager() : list_(std::make_unique<TBoardListBox>()) {
    list_->SetParent(this);
    list_->ItemHeight = ScaleByDpi(FormatSampleRowHeight);
    list_->OnDrawItem = [this](TListBox&, HDC dc, int index, const RECT& rect, bool selected) {
        TFormatPalette& palette = GetFormatPalette();
        if (index < 0 || index >= palette.Count()) return;
        const TStyle& item = palette.Item(index + 1);
        DrawFormatSample(dc, rect, item.CharFormat, item.DisplayName, selected);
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
