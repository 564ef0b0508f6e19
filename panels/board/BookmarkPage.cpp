#include "panels/board/BookmarkPage.h"

#include "document/model/Document.h"
#include "document/model/OperationTypes.h"
#include "document/structure/Field.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "foundation/text/CodePages.h"
#include "panels/board/BoardDocState.h"
#include "panels/board/BoardListBox.h"
#include "panels/board/BoardShell.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/User.h"

TBookmarkPanel::TBookmarkPanel() : list_(std::make_unique<TBoardListBox>()) {
    list_->SetParent(this);
    list_->OnClick = [this](TListBox&) {
        if (!doc_) return;
        TBoardDocState& state = BoardStateOf(*doc_);
        state.CurrentBookmark = reinterpret_cast<TField*>(list_->SelectedObject());
        state.BookmarkCaret = doc_->Caret;
        BoardRequestUIUpdate();
    };
    list_->OnActivate = [this](TBoardListBox&) { GoToSelected(); };
    list_->OnKey = [this](TBoardListBox&, WPARAM key) {
        if (key != VK_DELETE) return false;
        DeleteSelected();
        return true;
    };
}

TBookmarkPanel::~TBookmarkPanel() = default;

void TBookmarkPanel::StateGone(const TBoardDocState& state) {
    if (&state == state_) {
        doc_ = nullptr;
        state_ = nullptr;
    }
}

void TBookmarkPanel::Fill(TDoc& doc) {
    doc_ = &doc;
    TBoardDocState& state = BoardStateOf(doc);
    state_ = &state;
    doc.UpdateFieldIndex();
    const bool byName = (Options.Internal.Flags & BookmarksByNameFlag) != 0;
    const TWideStringList& names = byName ? doc.SortedBookmarkNames : doc.BookmarkNames;
    std::vector<TBoardListBox::TRow> rows;
    rows.reserve(std::size_t(names.Count()));
    for (Integer i = 0; i < names.Count(); ++i)
        rows.push_back({WideToUtf8(names.Get(i)), reinterpret_cast<std::intptr_t>(names.GetObject(i))});
    list_->SetRows(rows, "<No bookmark in document>");
    if (rows.empty()) return;
    // The chosen bookmark while the caret stays where it was; else the last
    // one (in text order) that starts at or before the caret, else the first.
    TField* current = CompareDocPositions(state.BookmarkCaret, doc.Caret) == 0 ? state.CurrentBookmark : nullptr;
    int row = -1;
    for (std::size_t i = 0; i < rows.size() && current; ++i) {
        if (rows[i].Object == reinterpret_cast<std::intptr_t>(current)) row = static_cast<int>(i);
    }
    if (row < 0) {
        current = nullptr;
        for (Integer i = 0; i < doc.BookmarkNames.Count(); ++i) {
            auto* bookmark = static_cast<TField*>(doc.BookmarkNames.GetObject(i));
            if (CompareDocPositions(bookmark->Range.Start, doc.Caret) > 0) break;
            current = bookmark;
        }
        if (!current) current = static_cast<TField*>(doc.BookmarkNames.GetObject(0));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].Object == reinterpret_cast<std::intptr_t>(current)) row = static_cast<int>(i);
        }
    }
    if (row != list_->ItemIndex()) list_->SelectRow(row);
}

void TBookmarkPanel::GoToSelected() {
    if (!doc_ || list_->ItemIndex() < 0 || list_->SelectedObject() == 0) return;
    TDoc& doc = *doc_;
    if (doc.PreviewActive) doc.EndSelectionPreview();
    const AnsiString name = list_->Item(list_->ItemIndex());
    doc.GoToBookmark(name, false, nullptr);
    TBoardDocState& state = BoardStateOf(doc);
    state.CurrentBookmark = reinterpret_cast<TField*>(list_->SelectedObject());
    state.BookmarkCaret = doc.Caret;
    doc.InvalidateWindow();
    doc.ActivateWindow();
    BoardRequestUIUpdate();
}

void TBookmarkPanel::DeleteSelected() {
    if (!doc_ || list_->ItemIndex() < 0 || list_->SelectedObject() == 0) return;
    AnsiString name = list_->Item(list_->ItemIndex());
    doc_->PerformOperation(otRemoveBookmark, {&name});
    doc_->InvalidateWindow();
    BoardRequestUIUpdate();
}

void TBookmarkPanel::WndProc(TMessage& message) {
    if (message.Msg == WM_SIZE) {
        TBoardPage::WndProc(message);
        const int m = ScaleByDpi(2);
        list_->SetBounds(m, m, std::max(0, Width() - 2 * m), std::max(0, Height() - 2 * m));
        return;
    }
    if (message.Msg == WM_PAINT) {
        PaintMessage(message, [this](HDC dc) { FillSysColor(dc, ClientRect(), COLOR_BTNFACE); });
        return;
    }
    TBoardPage::WndProc(message);
}
