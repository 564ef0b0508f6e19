/*
 * Shows the ranges of a document's selection, or its locked fragments when it has some, as an
 * owner-drawn list. Fill remembers the document and its board state, builds the row texts and
 * brings the list's caption, visibility and chosen rows in line with the document. The list's
 * handlers, set in the constructor, then turn a row back into a range through RangeOfRow, to
 * preview it or to move the caret there. Row objects are the row index plus 1, so that 0 can mean
 * that the mouse is off the rows. The chosen locked rows live in the document's board state, not
 * in the page, and Forget or StateGone must drop the page's pointers before what they point to
 * goes.
 */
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
#include "platform/fonts/Fonts.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/User.h"
#include "platform/rtl/Format.h"

namespace {

constexpr std::size_t MaxRowText = 100;

// The range's text within its first paragraph, at most 100 characters.
WideString RowText(const TDoc& doc, const TDocRange& range) {
    TDocRange first = range;
    // The end is cut to one less than the paragraph's length, so its last position is left out. In
    // a paragraph of length 10, a range from offset 4 into the next paragraph ends at 9. The
    // maximum keeps the end from falling before the start: from offset 10 the range becomes empty.
    if (first.End.Par != first.Start.Par || first.End.Offset > doc.GetParLength(first.Start.Par) - 1) {
        first.End.Par = first.Start.Par;
        first.End.Offset = std::max(first.Start.Offset, doc.GetParLength(first.Start.Par) - 1);
    }
    WideString text = doc.GetRangeTextW(first, 0);
    if (text.size() > MaxRowText) text.resize(MaxRowText);
    for (WideChar& c : text) {
        // Tabs, breaks and other control characters would disturb the single line that a row
        // draws.
        if (c < 32) c = u' ';
    }
    return text;
}

// Rows twice as high as the dialog font's text.
int SelectionRowHeight() {
    TEXTMETRIC tm;
    return GetFontTextMetrics(GetDialogFont(), tm) ? 2 * tm.tmHeight : ScaleByDpi(22);
}

}  // namespace

std::vector<Integer>& HighlightedLockRows(TDoc& doc) {
    // This is the stored list itself, not a copy: the page's click handler clears and refills it
    // in place.
    return BoardStateOf(doc).HighlightedLockRows;
}

// Reads the board state straight from the const document, and a document without one has nothing
// highlighted. The loop runs over the markers, not over the stored rows, so outdated or repeated
// rows do no harm: rows {5, 2} with three markers give just the marker at index 2.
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
    list_->ItemHeight = SelectionRowHeight();
    list_->OnClick = [this](TListBox&) {
        if (!doc_) return;
        std::vector<Integer>& rows = HighlightedLockRows(*doc_);
        // Cleared before the test for locked fragments, so a click on a row of the ordinary
        // selection leaves no locked rows chosen. The loop then stores the indexes in ascending
        // order.
        rows.clear();
        if (doc_->LockMarkerList.Count() > 0) {
            for (int i = 0; i < list_->Count(); ++i) {
                if (list_->Selected(i)) rows.push_back(i);
            }
        }
        BoardRequestUIUpdate();
    };
    list_->OnActivate = [this](TBoardListBox&) { GoToSelected(); };
    list_->OnHover = [this](TBoardListBox&, std::intptr_t object) { Hover(object); };
    list_->OnDrawItem = [this](TListBox&, HDC dc, int index, const RECT& rect, bool) { DrawRow(dc, index, rect); };
}

TSelPanel::~TSelPanel() = default;

// The rows and their texts stay. The handlers that need the document test doc_ first, and DrawRow
// works from texts_ alone.
void TSelPanel::Forget() {
    doc_ = nullptr;
    state_ = nullptr;
}

void TSelPanel::StateGone(const TBoardDocState& state) {
    if (&state == state_) Forget();
}

// On failure the range is left as it was. Success also tells the caller that doc_ is set, which
// GoToSelected relies on.
bool TSelPanel::RangeOfRow(int row, TDocRange& range) const {
    if (!doc_ || row < 0) return false;
    const TDoc& doc = *doc_;
    if (doc.LockMarkerList.Count() > 0) {
        if (row >= doc.LockMarkerList.Count()) return false;
        range = doc.LockMarkerList[row]->Range;
        return true;
    }
    // While a preview runs, the document's selection is the previewed range, so rows are looked up
    // in the selection kept aside.
    const TCompoundFragment* selection = doc.PreviewActive ? doc.SelectionPreview[1] : doc.Selection;
    if (!selection || row >= selection->GetCount()) return false;
    range = *selection->GetItem(row);
    return true;
}

void TSelPanel::Hover(std::intptr_t object) {
    if (!doc_) return;
    TDoc& doc = *doc_;
    TDocRange range{};
    const bool locked = doc.LockMarkerList.Count() > 0;
    // Any of these conditions ends a running preview instead of starting one. RangeOfRow is asked
    // last and fills the range as it checks the row: object 3 asks for row 2.
    if (object == 0 || !list_->Enabled() || !HoverPreviewsWanted() || (locked && doc.EditedHeaderFooter) ||
        !RangeOfRow(static_cast<int>(object - 1), range)) {
        if (doc.PreviewActive) doc.CancelSelectionPreview();
        return;
    }
    PreviewRange(doc, range);
}

// The number in the normal face, then the text in bold, shortened to the
// row with "..." when it does not fit.
void TSelPanel::DrawRow(HDC dc, int index, const RECT& rect) {
    if (index < 0 || static_cast<std::size_t>(index) >= texts_.size()) return;
    const WideString number = Utf8ToWide(Format("%d. ", index + 1));
    SelectObject(dc, GetDialogFont());
    TEXTMETRIC tm;
    GetTextMetrics(dc, tm);
    // Centres the text in the row: with a row 32 high and a font 16 high it starts 8 below the
    // top.
    const int y = rect.top + (rect.bottom - rect.top - tm.tmHeight) / 2;
    const int x = rect.left + ScaleByDpi(3);
    ExtTextOutW(dc, x, y, ETO_CLIPPED, &rect, number.data(), static_cast<int>(number.size()), nullptr);
    // Measured while the normal font is still selected, since the number was drawn in it.
    // Selecting the bold font earlier would put the text at the wrong place.
    const int textLeft = x + TextWidthW(dc, number);
    SelectObject(dc, GetBoldDialogFont());
    const int room = rect.right - ScaleByDpi(3) - textLeft;
    WideString text = texts_[std::size_t(index)];
    // The whole text is tried first, so one that just fits gets no dots. If not even the dots fit,
    // the loop stops at an empty text and the dots are clipped to the row.
    if (TextWidthW(dc, text) > room) {
        static const WideString ellipsis = u"...";
        while (!text.empty() && TextWidthW(dc, text + ellipsis) > room) text.pop_back();
        text += ellipsis;
    }
    ExtTextOutW(dc, textLeft, y, ETO_CLIPPED, &rect, text.data(), static_cast<int>(text.size()), nullptr);
}

void TSelPanel::Fill(TDoc& doc) {
    doc_ = &doc;
    state_ = &BoardStateOf(doc);
    doc.UpdateFieldIndex();
    const bool locked = doc.LockMarkerList.Count() > 0;
    // Locked fragments take precedence: while there are any, the ordinary selection is not listed.
    const Integer count = locked ? doc.LockMarkerList.Count() : doc.HasSelection() ? doc.Selection->GetCount() : 0;
    std::vector<TBoardListBox::TRow> rows;
    texts_.clear();
    for (Integer i = 0; i < count; ++i) {
        TDocRange range{};
        RangeOfRow(static_cast<int>(i), range);
        texts_.push_back(RowText(doc, range));
        // The list gets the number and the text together, while texts_ keeps the bare text that
        // DrawRow sets in bold.
        rows.push_back({Format("%d. ", i + 1) + WideToUtf8(texts_.back()), i + 1});
    }
    const AnsiString caption = count == 0 ? AnsiString("<No selected fragments>")
                               : locked  ? Format("Locked fragments (%d):", count)
                                         : Format("Selected fragments (%d):", count);
    // The page is repainted only when the caption or its greyed state changes, so repeated fills
    // with the same result cause no redraw here.
    if (caption != caption_ || empty_ != (count == 0)) {
        caption_ = caption;
        empty_ = count == 0;
        Invalidate();
    }
    list_->SetVisible(count > 0);
    // Several locked fragments may be chosen at once, one range of the
    // selection at a time.
    list_->MultiSelect = locked;
    const bool rebuilt = list_->SetRows(rows, AnsiString());
    // The highlighted locked fragments show selected.
    if (locked) {
        const std::vector<Integer>& chosen = state_->HighlightedLockRows;
        // Rebuilt rows need their selection set again. Otherwise the list is compared with the
        // stored rows first, and left alone when they agree.
        bool same = !rebuilt;
        for (int i = 0; i < list_->Count() && same; ++i)
            same = list_->Selected(i) == (std::find(chosen.begin(), chosen.end(), i) != chosen.end());
        if (!same) {
            for (int i = 0; i < list_->Count(); ++i)
                list_->SetSelected(i, std::find(chosen.begin(), chosen.end(), i) != chosen.end());
            // The first stored row may lie past the end when fragments have gone since it was
            // chosen.
            if (!chosen.empty() && chosen.front() < count) list_->SetItemIndex(static_cast<int>(chosen.front()));
            list_->Invalidate();
        }
    }
}

void TSelPanel::GoToSelected() {
    TDocRange range{};
    // The range is a copy, so it stays valid when the preview is cancelled and the selection
    // dropped below.
    if (!RangeOfRow(list_->ItemIndex(), range)) return;
    TDoc& doc = *doc_;
    // A row's preview ends with the caret and the selection as they were.
    if (doc.PreviewActive) {
        doc.CancelSelectionPreview();
        doc.SelectionChanged();
    }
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
    PaintCaption(dc, caption_, empty_, !empty_);
}

void TSelPanel::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_PAINT:
            PaintMessage(message, [this](HDC dc) { Paint(dc); });
            return;
        case WM_SIZE: {
            // The base class handles the new size before the list is placed by it.
            TBoardPage::WndProc(message);
            PlaceUnderCaption(*list_);
            return;
        }
        default:
            break;
    }
    TBoardPage::WndProc(message);
}
