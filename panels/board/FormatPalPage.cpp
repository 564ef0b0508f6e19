/*
 * Shows the formats of the shared format palette as an owner-drawn list and turns clicks, keys and
 * buttons into palette moves, brush loads and board commands. Each row carries its format's
 * palette number, counted from 1, as its object, and drawing and hints look the format up in the
 * palette again by number, so Refill has to run after the palette's order or length changes.
 * SelectedIndex carries the highlight from one refill to the next: Clicked and MoveFormat set it,
 * and Refill applies it.
 */
#include "panels/board/FormatPalPage.h"

#include <algorithm>

#include "document/model/Document.h"
#include "document/model/formatting/FormatBrush.h"
#include "foundation/graphics/DrawUtils.h"
#include "foundation/graphics/GuiColors.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/graphics/ToolbarImage.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/Style.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/KeyCodes.h"
#include "panels/board/BoardListBox.h"
#include "panels/board/BoardShell.h"
#include "panels/board/FormatSample.h"
#include "panels/palette/FormatPalette.h"
#include "platform/gui/Button.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/User.h"

namespace {

constexpr Integer cmLoadPaletteFormat = 15830;
constexpr Integer cmApplyPaletteFormat = 15835;
constexpr Integer cmDeletePaletteFormat = 15820;
// "Internal" "Flags": the rows' hints describe their formats.
constexpr Integer PopupDescriptionsFlag = 0x400;
constexpr int PageMargin = 2;
constexpr int MoveButtonSide = 20;
// The move buttons' pictures, smaller than the buttons by this much.
constexpr int MoveButtonPictureInset = 5;
constexpr Integer MoveUpPicture = 1000000028;
constexpr Integer MoveDownPicture = 1000000029;
constexpr int DescriptionsBoxHeight = 17;

void FocusPaletteDocument() {
    if (TDoc* doc = BoardActiveDoc()) doc->ActivateWindow();
}

}  // namespace

TFormatPalManager::TFormatPalManager()
    : list_(std::make_unique<TBoardListBox>()),
      up_(std::make_unique<TButton>()),
      down_(std::make_unique<TButton>()),
      descriptions_(std::make_unique<TCheckBox>()) {
    list_->SetParent(this);
    list_->ItemHeight = ScaleByDpi(FormatSampleRowHeight);
    // Rows count from 0 and palette formats from 1, so row 0 draws Item(1). The palette is read at
    // paint time, and an index outside it draws nothing. The frame comes last so that it lies over
    // the sample.
    list_->OnDrawItem = [](TListBox&, HDC dc, int index, const RECT& rect, bool selected) {
        TFormatPalette& palette = GetFormatPalette();
        if (index < 0 || index >= palette.Count()) return;
        const TStyle& item = palette.Item(index + 1);
        // While the brush is on the rows show what it carries, not the
        // highlight.
        const TFormatBrush* brush = BoardFormatBrush();
        if (brush && selected) FillRectColor(dc, rect, GuiColors().Panel);
        DrawFormatSample(dc, rect, item.CharFormat, item.DisplayName, selected && !brush);
        if (brush && palette.IsLoadedInBrush(index + 1, *brush)) FrameBrushFormat(dc, rect);
    };
    list_->OnClick = [this](TListBox&) { Clicked(); };
    list_->OnActivate = [this](TBoardListBox&) { Activated(); };
    list_->OnKey = [](TBoardListBox&, WPARAM key) {
        if (key != VK_DELETE) return false;
        BoardExecute(cmDeletePaletteFormat);
        return true;
    };
    list_->Hint = " ";
    list_->OnHint = [this](TBoardListBox&, std::intptr_t object) { return FormatHint(static_cast<Integer>(object)); };
    // The toolbar strip's arrows; without the strip, those of the Symbol
    // font (up 0xAD, down 0xAF).
    const struct {
        TButton& Button;
        Integer Picture;
        const char* Arrow;
        const char* Hint;
        int Step;
    } moves[] = {{*up_, MoveUpPicture, "\xAD", "Move highlighted format up", -1},
                 {*down_, MoveDownPicture, "\xAF", "Move highlighted format down", 1}};
    for (const auto& m : moves) {
        m.Button.SetParent(this);
        if (!SetButtonToolbarImage(m.Button, m.Picture, ScaleByDpi(MoveButtonSide - MoveButtonPictureInset))) {
            m.Button.CaptionFont = GetSymbolDialogFont();
            m.Button.SetCaption(m.Arrow);
        }
        m.Button.Hint = m.Hint;
        // The step is captured by value because m refers to an array that is gone once the
        // constructor returns.
        m.Button.OnClick = [this, step = m.Step](TButton&) { MoveFormat(step); };
    }
    descriptions_->SetParent(this);
    descriptions_->SetCaption("Popup descriptions");
    descriptions_->SetChecked((Options.Internal.Flags & PopupDescriptionsFlag) != 0);
    descriptions_->OnClick = [this](TCheckBox& box) {
        if (box.Checked()) Options.Internal.Flags |= PopupDescriptionsFlag;
        else Options.Internal.Flags &= ~PopupDescriptionsFlag;
        Layout();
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
    // The clamp keeps the highlight in range after deletions: with SelectedIndex 5 and 4 formats
    // left, format 4 is chosen, which is row 3. It needs at least one format, as a clamp from 1 to
    // 0 is undefined.
    if (!rows.empty()) list_->SelectRow(static_cast<int>(std::clamp<Integer>(SelectedIndex, 1, palette.Count()) - 1));
}

Integer TFormatPalManager::Highlighted() const { return static_cast<Integer>(list_->SelectedObject()); }

void TFormatPalManager::MoveFormat(int step) {
    const Integer index = Highlighted();
    if (GetFormatPalette().MoveFormat(index, step)) {
        SelectedIndex = index + step;
        Refill();
        BoardRequestUIUpdate();
    }
    // The list takes the focus back from the button whether or not the format moved; without a
    // window there is nothing to focus.
    if (list_->HandleAllocated()) list_->SetFocus();
}

WideString TFormatPalManager::FormatHint(Integer index) const {
    TFormatPalette& palette = GetFormatPalette();
    if ((Options.Internal.Flags & PopupDescriptionsFlag) == 0 || index < 1 || index > palette.Count()) return {};
    const TStyle& item = palette.Item(index);
    AnsiString text = item.GetDescription(false);
    if (text.empty()) return {};
    // toupper is undefined for negative values, which a plain char can hold, hence the cast to
    // unsigned char.
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (item.HotKey != 0) text += " (" + KeyCodeToText(item.HotKey) + ")";
    return Utf8ToWide(text);
}

void TFormatPalManager::Clicked() {
    SelectedIndex = Highlighted();
    // The highlight is remembered even with the brush off; only loading needs a brush and a real
    // format.
    if (BoardFormatBrush() == nullptr || SelectedIndex < 1) return;
    BoardLoadPaletteFormat(SelectedIndex);
    // The red frame is worked out while painting, so the rows must be drawn again once the brush
    // holds another format.
    list_->Invalidate();
    FocusPaletteDocument();
}

void TFormatPalManager::Activated() {
    if (Highlighted() < 1) {
        FocusPaletteDocument();
        return;
    }
    // With the brush on, loading belongs to Clicked, so activation adds nothing.
    if (BoardFormatBrush() != nullptr) return;
    const TDoc* doc = BoardActiveDoc();
    BoardExecute(doc && doc->HasSelection() ? cmApplyPaletteFormat : cmLoadPaletteFormat);
}

void TFormatPalManager::Layout() {
    const int m = ScaleByDpi(PageMargin);
    const int side = ScaleByDpi(MoveButtonSide);
    const int box = ScaleByDpi(DescriptionsBoxHeight);
    const int w = Width(), h = Height();
    // At 96 dots per inch and a width of 200, the up button starts at 156 and the down button at
    // 178, 2 pixels apart and 2 from the right edge.
    up_->SetBounds(w - 2 * (m + side), m, side, side);
    down_->SetBounds(w - (m + side), m, side, side);
    // Called for the top it gives the list; the bounds are then set again to leave room for the
    // check box.
    PlaceUnderCaption(*list_);
    const int top = list_->Top();
    // With a height of 300 the list ends at 300 - 25 = 275 and the check box spans 281 to 298. In
    // a page too low for both, the list shrinks to no height instead of a negative one.
    const int listBottom = std::max(top, h - (2 * m + box + 2 * m));
    list_->SetBounds(m, top, std::max(0, w - 2 * m), listBottom - top);
    descriptions_->SetBounds(m, listBottom + 3 * m, std::max(0, w - 2 * m), box);
    Invalidate();
}

void TFormatPalManager::WndProc(TMessage& message) {
    if (message.Msg == WM_SIZE) {
        TBoardPage::WndProc(message);
        Layout();
        return;
    }
    if (message.Msg == WM_PAINT) {
        PaintMessage(message, [this](HDC dc) { PaintCaption(dc, "Formats:", false); });
        return;
    }
    TBoardPage::WndProc(message);
}
