/*
 * Lists the document's index entry fields as rows whose objects are the TField pointers
 * themselves, and deletes, previews or goes to them. The list page base calls RowsOf for the rows,
 * CaretRow for the current one and Activate when a row is activated. After a change to the
 * entries, DeleteEntries and EntryChanged pick the entry that is to stay current and then ask the
 * board for an update.
 */
#include "panels/board/IndexPage.h"

#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/FieldInstructions.h"
#include "foundation/text/CodePages.h"
#include "panels/board/BoardPageTable.h"
#include "panels/board/BoardShell.h"
#include "platform/gui/User.h"
#include "platform/rtl/Format.h"

AnsiString IndexEntryRowText(const WideString& instruction) {
    TXEOptions xe;
    ParseXEInstruction(instruction, xe);
    AnsiString description;
    // A cross-reference hides a bookmark, while emphasis is added to either: a bold entry "Cats"
    // that refers to "Dogs" reads Cats (cross-reference: "Dogs", bold).
    if (!xe.CrossReference.empty()) description = Format("cross-reference: \"%s\"", WideToUtf8(xe.CrossReference));
    else if (!xe.Bookmark.empty()) description = Format("page range - bookmark \"%s\"", xe.Bookmark);
    const char* emphasis = xe.Bold && xe.Italic ? "bold & italic" : xe.Bold ? "bold" : xe.Italic ? "italic" : "";
    if (*emphasis) description += (description.empty() ? "" : ", ") + AnsiString(emphasis);
    const AnsiString text = WideToUtf8(xe.Text);
    return description.empty() ? text : text + " (" + description + ")";
}

TIndexPanel::TIndexPanel() : TListPage("Index entries:", "<No index entries in document>") {
    List().UseArialRows();
    List().TypeAhead = true;
    List().MultiSelect = true;
    List().OnKey = [](TBoardListBox&, WPARAM key) {
        if (key != VK_DELETE) return false;
        BoardExecute(board::DeleteIndexEntryCommand);
        return true;
    };
    List().OnHover = [this](TBoardListBox& list, std::intptr_t object) {
        if (Doc()) PreviewMarkedObject(*Doc(), reinterpret_cast<TField*>(object), list.Enabled(), true);
    };
    List().Hint = " ";
    List().CutOffHints = true;
}

TField* TIndexPanel::SelectedEntry() const {
    if (!Doc() || List().ItemIndex() < 0) return nullptr;
    return reinterpret_cast<TField*>(List().SelectedObject());
}

void TIndexPanel::DeleteEntries() {
    if (!Doc()) return;
    TList<TField> gone;
    for (std::intptr_t object : List().SelectedObjects()) gone.Add(reinterpret_cast<TField*>(object));
    if (gone.Count() == 0) return;
    TDoc& doc = *Doc();
    // The page is not filled again while a preview shows.
    if (doc.PreviewActive) doc.CancelSelectionPreview();
    // Taken before the removal, while the rows and their selection still describe the old entries.
    const std::intptr_t kept = List().KeptObject();
    doc.PerformOperation(otRemoveFields, {&gone});
    Pick(kept);
    doc.InvalidateWindow();
    BoardRequestUIUpdate();
}

void TIndexPanel::EntryChanged(TField* entry) {
    Pick(reinterpret_cast<std::intptr_t>(entry));
    if (Doc()) Doc()->InvalidateWindow();
    BoardRequestUIUpdate();
}

std::vector<TBoardListBox::TRow> TIndexPanel::RowsOf(TDoc& doc) {
    // The entry list is brought up to date first, since the rows take their pointers straight from
    // it.
    doc.UpdateIndexEntryList();
    std::vector<TBoardListBox::TRow> rows;
    for (TField* entry : doc.IndexEntryList)
        rows.push_back({IndexEntryRowText(entry->Instruction), reinterpret_cast<std::intptr_t>(entry)});
    return rows;
}

int TIndexPanel::CaretRow(TDoc& doc, const std::vector<TBoardListBox::TRow>& rows) {
    int found = -1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto* entry = reinterpret_cast<const TField*>(rows[i].Object);
        // Relies on the entries being in text order: with entries in paragraphs 2, 5 and 9, a
        // caret in paragraph 6 gives row 1, and a caret in paragraph 0 gives row 0, as nothing
        // starts before it.
        if (CompareDocPositions(entry->Range.Start, doc.Caret) > 0) return found >= 0 ? found : static_cast<int>(i);
        found = static_cast<int>(i);
    }
    return found;
}

void TIndexPanel::Activate(TDoc& doc, std::intptr_t object) {
    const auto* entry = reinterpret_cast<const TField*>(object);
    if (entry == nullptr) return;
    if (doc.EditedHeaderFooter) BoardExecute(board::HeaderFooterCommand);
    if (doc.HasSelection()) doc.Deselect(0);
    // The caret is set only after the header or footer command and the deselection, so that
    // neither of them can move it away from the entry again.
    doc.SetCaretAt(entry->Range.Start.Par, entry->Range.Start.Offset, -1, 0);
    doc.ScrollCaretIntoView(1);
}
