/*
 * Runs the cycle shared by the board's list pages: Fill asks the subclass for rows, shows them and
 * selects either the row last picked or the one CaretRow names. A pick is the row's object plus
 * the caret's position at that moment, and it lapses once the caret is elsewhere or another
 * document is filled in. Fill has to run before clicks, picks or activation have an effect, as
 * they all need doc_.
 */
#include "panels/board/ListPage.h"

#include <algorithm>

#include "document/model/Document.h"
#include "foundation/graphics/ScreenScaling.h"
#include "panels/board/BoardDocState.h"
#include "panels/board/BoardShell.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/User.h"

TListPage::TListPage(const AnsiString& caption, const AnsiString& placeholder)
    : list_(std::make_unique<TBoardListBox>()), caption_(caption), placeholder_(placeholder) {
    list_->SetParent(this);
    list_->OnClick = [this](TListBox&) {
        if (!doc_) return;
        picked_ = list_->SelectedObject();
        hasPicked_ = list_->ItemIndex() >= 0;
        pickedCaret_ = doc_->Caret;
        BoardRequestUIUpdate();
    };
    list_->OnActivate = [this](TBoardListBox&) { ActivateSelected(); };
}

TListPage::~TListPage() = default;

void TListPage::Forget() {
    // The list holds a pointer into the document's state, so it must let go of it when that state
    // goes away.
    list_->KeepTopRowIn(nullptr);
    doc_ = nullptr;
    state_ = nullptr;
    hasPicked_ = false;
}

void TListPage::StateGone(const TBoardDocState& state) {
    if (&state == state_) Forget();
}

void TListPage::Fill(TDoc& doc) {
    if (doc_ != &doc) hasPicked_ = false;
    doc_ = &doc;
    state_ = &BoardStateOf(doc);
    const std::vector<TBoardListBox::TRow> rows = RowsOf(doc);
    list_->SetRows(rows, placeholder_);
    list_->KeepTopRowIn(&BoardStateOf(doc).TopRows[list_.get()]);
    if (rows.empty()) return;
    int row = -1;
    if (hasPicked_ && CompareDocPositions(pickedCaret_, doc.Caret) == 0) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // The object is only compared here, not followed, so it may belong to something
            // already deleted; without a match CaretRow decides.
            if (rows[i].Object == picked_) row = static_cast<int>(i);
        }
    }
    if (row < 0) {
        hasPicked_ = false;
        row = CaretRow(doc, rows);
    }
    if (row != list_->ItemIndex()) list_->SelectRow(row);
}

void TListPage::Pick(std::intptr_t object) {
    if (!doc_) return;
    picked_ = object;
    hasPicked_ = object != 0;
    pickedCaret_ = doc_->Caret;
}

void TListPage::ActivateSelected() {
    if (!doc_ || list_->ItemIndex() < 0 || list_->RowData().empty()) return;
    TDoc& doc = *doc_;
    if (doc.PreviewActive) doc.EndSelectionPreview();
    Activate(doc, list_->SelectedObject());
    // Comes after Activate because Pick stores the caret: activation may move it, and a pick made
    // earlier would then lapse at the next Fill.
    Pick(list_->SelectedObject());
    doc.InvalidateWindow();
    doc.ActivateWindow();
    BoardRequestUIUpdate();
}

void TListPage::Paint(HDC dc) {
    PaintCaption(dc, caption_, false);
}

void TListPage::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_PAINT:
            PaintMessage(message, [this](HDC dc) { Paint(dc); });
            return;
        case WM_SIZE: {
            TBoardPage::WndProc(message);
            // The base handles the new size before the list is placed by it.
            Arrange();
            return;
        }
        default:
            break;
    }
    TBoardPage::WndProc(message);
}
