/*
 * Lists a document's bookmarks and runs the go to, rename, delete and link actions on them. Rows
 * carry TField pointers, so an action finds its bookmark without relying on row numbers. The
 * document's board state remembers the chosen bookmark together with the caret at that moment, and
 * Fill keeps the choice only while the caret is still there. Actions therefore end a preview,
 * change the document, call MakeCurrent and then ask for a UI update. Fill has to come first,
 * because it sets doc_.
 */
#include "panels/board/BookmarkPage.h"

#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/FieldInstructions.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/forms/StrEdit.h"
#include "foundation/graphics/DrawUtils.h"
#include "foundation/graphics/GuiColors.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "foundation/text/CodePages.h"
#include "panels/board/BoardDocState.h"
#include "panels/board/BoardListBox.h"
#include "panels/board/BoardPageTable.h"
#include "panels/board/BoardShell.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/User.h"
#include "platform/rtl/TextCompare.h"
#include "panels/bookmarks/BookmarkNames.h"

namespace {

// The rename prompt takes at most this many characters.
constexpr Integer BookmarkNameLength = 40;
// Optional message 45: the links to a renamed bookmark follow it?
constexpr Byte RenamedBookmarkLinksQuestion = 45;
constexpr Word ResultYes = 6;
// The operation kind "format hyperlinks".
constexpr Byte FormatHyperlinksKind = 44;

}  // namespace

TBookmarkPanel::TBookmarkPanel() : list_(std::make_unique<TBoardListBox>()) {
    list_->SetParent(this);
    list_->MultiSelect = true;
    list_->UseArialRows();
    // A click only records the choice with the present caret; the caret itself moves in
    // GoToSelected.
    list_->OnClick = [this](TListBox&) {
        if (!doc_) return;
        TBoardDocState& state = BoardStateOf(*doc_);
        state.CurrentBookmark = reinterpret_cast<TField*>(list_->SelectedObject());
        state.BookmarkCaret = doc_->Caret;
        BoardRequestUIUpdate();
    };
    list_->TypeAhead = true;
    list_->OnActivate = [this](TBoardListBox&) { GoToSelected(); };
    // An object of 0 becomes nullptr, which makes PreviewMarkedObject end a running preview.
    list_->OnHover = [this](TBoardListBox& list, std::intptr_t object) {
        if (doc_) PreviewMarkedObject(*doc_, reinterpret_cast<TField*>(object), list.Enabled(), false);
    };
    list_->Hint = " ";
    list_->CutOffHints = true;
    list_->OnKey = [](TBoardListBox&, WPARAM key) {
        if (key != VK_DELETE) return false;
        BoardExecute(board::DeleteBookmarkCommand);
        return true;
    };
}

TBookmarkPanel::~TBookmarkPanel() = default;

// state_ stays set here, so a later StateGone for the same state still matches.
void TBookmarkPanel::Forget() {
    list_->KeepTopRowIn(nullptr);
    doc_ = nullptr;
}

void TBookmarkPanel::StateGone(const TBoardDocState& state) {
    // States are compared by address, so another document's closing leaves this page alone. The
    // list was given a pointer into the state's TopRows and must let go of it before the state is
    // gone.
    if (&state == state_) {
        list_->KeepTopRowIn(nullptr);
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
    // The slot lies inside the document's state and is keyed by the list, so each document keeps
    // its own top row.
    list_->KeepTopRowIn(&state.TopRows[list_.get()]);
    if (rows.empty()) return;
    // The chosen bookmark while the caret stays where it was; else the last
    // one (in text order) that starts at or before the caret, else the first.
    TField* current = CompareDocPositions(state.BookmarkCaret, doc.Caret) == 0 ? state.CurrentBookmark : nullptr;
    int row = -1;
    // A remembered bookmark that is no longer among the rows leaves row at -1, and the caret
    // decides instead.
    for (std::size_t i = 0; i < rows.size() && current; ++i) {
        if (rows[i].Object == reinterpret_cast<std::intptr_t>(current)) row = static_cast<int>(i);
    }
    if (row < 0) {
        current = nullptr;
        // This walks the text order even when the rows are sorted by name, which is what makes the
        // early break valid. With starts at 5, 20 and 40 in one paragraph and the caret at 25, the
        // one at 20 is taken; with the caret at 2 none is found and the first is used.
        for (Integer i = 0; i < doc.BookmarkNames.Count(); ++i) {
            auto* bookmark = static_cast<TField*>(doc.BookmarkNames.GetObject(i));
            if (CompareDocPositions(bookmark->Range.Start, doc.Caret) > 0) break;
            current = bookmark;
        }
        if (!current) current = static_cast<TField*>(doc.BookmarkNames.GetObject(0));
        // An index in BookmarkNames need not be the row number when the rows are sorted by name,
        // so the row is found by its object.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].Object == reinterpret_cast<std::intptr_t>(current)) row = static_cast<int>(i);
        }
    }
    // A refresh that ends on the row already current does not select it again.
    if (row != list_->ItemIndex()) list_->SelectRow(row);
}

// A non-null result also means that doc_ is set, which the actions rely on when they dereference
// it.
TField* TBookmarkPanel::Selected() const {
    if (!doc_ || list_->ItemIndex() < 0) return nullptr;
    return reinterpret_cast<TField*>(list_->SelectedObject());
}

// Needs doc_ set, and must run after any caret move, because Fill later compares the caret
// recorded here.
void TBookmarkPanel::MakeCurrent(TField* bookmark) {
    TBoardDocState& state = BoardStateOf(*doc_);
    state.CurrentBookmark = bookmark;
    state.BookmarkCaret = doc_->Caret;
}

void TBookmarkPanel::GoToSelected() {
    TField* bookmark = Selected();
    if (!bookmark) return;
    TDoc& doc = *doc_;
    if (doc.PreviewActive) doc.EndSelectionPreview();
    // The jump comes before MakeCurrent, so the new caret is recorded and Fill keeps this bookmark
    // even if another one starts at the same place.
    doc.GoToBookmark(WideToUtf8(bookmark->Instruction), false, nullptr);
    MakeCurrent(bookmark);
    doc.InvalidateWindow();
    doc.ActivateWindow();
    BoardRequestUIUpdate();
}

void TBookmarkPanel::RenameSelected() {
    TField* bookmark = Selected();
    if (!bookmark) return;
    TDoc& doc = *doc_;
    if (doc.PreviewActive) doc.CancelSelectionPreview();
    // A copy, because the operation below replaces the instruction while the old name is still
    // needed to find the links.
    const WideString oldName = bookmark->Instruction;
    std::vector<WideString> others;
    // The bookmark itself is left out, so its present name is not among those the new name is
    // checked against.
    for (const TBoardListBox::TRow& row : list_->RowData()) {
        if (row.Object != reinterpret_cast<std::intptr_t>(bookmark)) others.push_back(Utf8ToWide(row.Text));
    }
    AnsiString name = WideToUtf8(oldName);
    // The limit is shared state outside this class. It is put back before the early return, so a
    // cancelled prompt restores it too.
    const Integer savedLimit = StrEditMaxLength;
    StrEditMaxLength = BookmarkNameLength;
    const bool chosen = ExecuteStrEditDialog(name, "Rename bookmark", [&others](const AnsiString& text) {
        const AnsiString problem = BookmarkRenameProblem(text, others);
        if (!problem.empty()) ShowInfoMessage(problem);
        return problem.empty();
    });
    StrEditMaxLength = savedLimit;
    // An unchanged name ends here, before any operation is performed.
    if (!chosen || Utf8ToWide(name) == oldName) return;
    WideString newName = WithBookmarkNameCharacters(Utf8ToWide(name));
    doc.PerformOperation(otSetFieldInstruction, {bookmark, &newName});
    doc.UpdateFieldIndex();
    MakeCurrent(bookmark);

    // The hyperlinks within the document that led to the old name.
    std::vector<TField*> links;
    for (Integer i = 0; i < doc.Fields.Count(); ++i) {
        TField* field = doc.Fields[i];
        if (field->Kind != fkField || field->FieldType != ftHYPERLINK) continue;
        AnsiString target, mark;
        WideString tooltip;
        ParseHyperlinkInstruction(field->Instruction, target, mark, tooltip);
        // An empty target means a link inside this document. SameText ignores case, so a link to
        // "intro" counts for a bookmark named "Intro".
        if (target.empty() && SameText(mark, WideToUtf8(oldName))) links.push_back(field);
    }
    if (!links.empty() &&
        ShowOptionalMessageDlg(OptionalMessageTable[RenamedBookmarkLinksQuestion].Text, mtConfirmation,
                               RenamedBookmarkLinksQuestion) == ResultYes) {
        doc.BeginSensitiveOperation();
        doc.RunOperation(FormatHyperlinksKind, false, [&] {
            // Each link is parsed again to get its own tooltip, which is carried over while the
            // mark changes.
            for (TField* link : links) {
                AnsiString target, mark;
                WideString tooltip;
                ParseHyperlinkInstruction(link->Instruction, target, mark, tooltip);
                doc.SetFieldInstruction(link, BuildHyperlinkInstruction(AnsiString(), WideToUtf8(newName), tooltip));
            }
        });
        doc.EndSensitiveOperation();
    }
    // Links left without their bookmark are offered for selecting.
    doc.CheckBrokenHyperlinks();
    doc.InvalidateWindow();
    BoardRequestUIUpdate();
}

void TBookmarkPanel::DeleteSelected() {
    if (!doc_) return;
    std::vector<AnsiString> names;
    // The names are copied out before the first removal, since each removal works by name and the
    // loop must not read a field already removed.
    for (std::intptr_t object : list_->SelectedObjects())
        names.push_back(WideToUtf8(reinterpret_cast<TField*>(object)->Instruction));
    if (names.empty()) return;
    TDoc& doc = *doc_;
    // The page is not filled again while a preview shows: the preview of
    // the row pointed at ends, so that the deleted rows go.
    if (doc.PreviewActive) doc.CancelSelectionPreview();
    // Asked before the removals, while the list still holds the old rows.
    TField* next = reinterpret_cast<TField*>(list_->KeptObject());
    // One step of undo for all of them.
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Three names make three operations; chaining starts with the second, so a single deletion
        // needs none.
        doc.PerformOperation(otRemoveBookmark, {&names[i]});
        if (i > 0) doc.ChainFollowUp();
    }
    doc.UpdateFieldIndex();
    // If next is nullptr, Fill chooses the row by the caret.
    MakeCurrent(next);
    // Links left without their bookmark are offered for selecting.
    doc.CheckBrokenHyperlinks();
    doc.InvalidateWindow();
    BoardRequestUIUpdate();
}

void TBookmarkPanel::LinkSelectionToBookmark() {
    TField* bookmark = Selected();
    if (!bookmark) return;
    TDoc& doc = *doc_;
    // The link goes over the person's selection, not over a previewed one.
    if (doc.PreviewActive) doc.CancelSelectionPreview();
    if (!doc.HasSelection()) return;
    WideString instruction = BuildHyperlinkInstruction(AnsiString(), WideToUtf8(bookmark->Instruction), WideString());
    WideString shown;
    // The kind is meant for the next operation, so no other operation may come between these two
    // lines.
    doc.NextOperationKind = FormatHyperlinksKind;
    doc.PerformOperation(otInsertHyperlinkField, {&instruction, &shown});
    MakeCurrent(bookmark);
    doc.InvalidateWindow();
    BoardRequestUIUpdate();
}

void TBookmarkPanel::WndProc(TMessage& message) {
    if (message.Msg == WM_SIZE) {
        TBoardPage::WndProc(message);
        const int m = ScaleByDpi(2);
        // The list fills the page but for a margin: at a scale of 1, a page of 200 by 300 gives it
        // 196 by 296.
        list_->SetBounds(m, m, std::max(0, Width() - 2 * m), std::max(0, Height() - 2 * m));
        return;
    }
    if (message.Msg == WM_PAINT) {
        // Only the background is painted here, and the message does not go on to the base class.
        PaintMessage(message, [this](HDC dc) { FillRectColor(dc, ClientRect(), GuiColors().PanelFace); });
        return;
    }
    TBoardPage::WndProc(message);
}
