#include "panels/board/SelectionPage.h"

#include <algorithm>

#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/fields/Field.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/text/CodePages.h"
#include "panels/board/BoardDocState.h"
#include "panels/board/BoardListBox.h"
#include "panels/board/BoardPageTable.h"
#include "panels/board/BoardShell.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/User.h"
#include "platform/rtl/Format.h"

namespace {

constexpr std::size_t MaxRowText = 100;

// The range's text within its first paragraph, at most 100 characters.
AnsiString RowText(const TDoc& doc, const TDocRange& range) {
    TDocRange first = range;
    if (first.End.Par != first.Start.Par || first.End.Offset > doc.GetParLength(first.Start.Par) - 1) {
        first.End.Par = first.Start.Par;
        first.End.Offset = std::max(first.Start.Offset, doc.GetParLength(first.Start.Par) - 1);
    }
    WideString text = doc.GetRangeTextW(first, 0);
    if (text.size() > MaxRowText) text.resize(MaxRowText);
    for (WideChar& c : text) {
        if (c < 32) c = u' ';
    }
    return WideToUtf8(text);
}

}  // namespace

std::vector<Integer>& HighlightedLockRows(TDoc& doc) {
    return BoardStateOf(doc).HighlightedLockRows;
}

std::vector<TField*> HighlightedLockedFragments(const TDoc& doc) {
    std::vector<TField*> fragments;
    if (!doc.BoardState) return fragments;
    const std::vector<Integer>& rows = static_cast<const TBoardDocState&>(*doc.BoardState).HighlightedLockRows;
    for (Integer row = 0; row < doc.LockMarkerList.Count(); ++row) {
        if (std::find(rows.begin(), rows.end(), row) != rows.end()) fragments.push_back(doc.LockMarkerList[row]);
    }
    return fragments;
}

TSelPanel::TSelPanel() : list_(std::make_unique<TBoardListBox>()) {
    list_->SetParent(this);
    list_->ItemHeight = ScaleByDpi(22);
    list_->OnClick = [this](TListBox&) {
        if (!doc_) return;
        std::vector<Integer>& rows = HighlightedLockRows(*doc_);
        rows.clear();
        if (doc_->LockMarkerList.Count() > 0 && list_->ItemIndex() >= 0) rows.push_back(list_->ItemIndex());
        BoardRequestUIUpdate();
    };
    list_->OnActivate = [this](TBoardListBox&) { GoToSelected(); };
}

TSelPanel::~TSelPanel() = default;

void TSelPanel::Forget() {
    doc_ = nullptr;
    state_ = nullptr;
}

void TSelPanel::StateGone(const TBoardDocState& state) {
    if (&state == state_) Forget();
}

bool TSelPanel::RangeOfRow(int row, TDocRange& range) const {
    if (!doc_ || row < 0) return false;
    const TDoc& doc = *doc_;
    if (doc.LockMarkerList.Count() > 0) {
        if (row >= doc.LockMarkerList.Count()) return false;
        range = doc.LockMarkerList[row]->Range;
        return true;
    }
    if (!doc.HasSelection() || row >= doc.Selection->GetCount()) return false;
    range = *doc.Selection->GetItem(row);
    return true;
}

void TSelPanel::Fill(TDoc& doc) {
    doc_ = &doc;
    state_ = &BoardStateOf(doc);
    doc.UpdateFieldIndex();
    const bool locked = doc.LockMarkerList.Count() > 0;
    const Integer count = locked ? doc.LockMarkerList.Count() : doc.HasSelection() ? doc.Selection->GetCount() : 0;
    std::vector<TBoardListBox::TRow> rows;
    for (Integer i = 0; i < count; ++i) {
        TDocRange range{};
        RangeOfRow(static_cast<int>(i), range);
        rows.push_back({Format("%d. ", i + 1) + RowText(doc, range), i});
    }
    const AnsiString caption = count == 0 ? AnsiString("<No selected fragments>")
                               : locked  ? Format("Locked fragments (%d):", count)
                                         : Format("Selected fragments (%d):", count);
    if (caption != caption_ || empty_ != (count == 0)) {
        caption_ = caption;
        empty_ = count == 0;
        Invalidate();
    }
    list_->SetVisible(count > 0);
    list_->SetRows(rows, AnsiString());
    // The highlighted locked fragment shows selected.
    if (locked) {
        const std::vector<Integer>& chosen = state_->HighlightedLockRows;
        const int row = chosen.empty() || chosen.front() >= count ? -1 : static_cast<int>(chosen.front());
        if (row != list_->ItemIndex()) list_->SelectRow(row);
    }
}

void TSelPanel::GoToSelected() {
    TDocRange range{};
    if (!RangeOfRow(list_->ItemIndex(), range)) return;
    TDoc& doc = *doc_;
    if (doc.PreviewActive) doc.EndSelectionPreview();
    const bool locked = doc.LockMarkerList.Count() > 0;
    if (locked && doc.EditedHeaderFooter) BoardExecute(board::HeaderFooterCommand);
    // With locked fragments the ordinary selection goes (the fragments stay
    // locked); without them the selection stays.
    if (locked && doc.HasSelection()) doc.Deselect(0);
    doc.SetCaretAt(range.Start.Par, range.Start.Offset, -1, 0);
    doc.ScrollCaretIntoView(1);
    doc.InvalidateWindow();
    doc.ActivateWindow();
    BoardRequestUIUpdate();
}

void TSelPanel::Paint(HDC dc) {
    PaintCaption(dc, caption_, empty_);
}

void TSelPanel::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_PAINT:
            PaintMessage(message, [this](HDC dc) { Paint(dc); });
            return;
        case WM_SIZE: {
            TBoardPage::WndProc(message);
            PlaceUnderCaption(*list_);
            return;
        }
        default:
            break;
    }
    TBoardPage::WndProc(message);
}
