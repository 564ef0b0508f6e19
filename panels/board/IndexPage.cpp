#include "panels/board/IndexPage.h"

#include "document/model/Document.h"
#include "document/structure/Field.h"
#include "document/structure/FieldInstructions.h"
#include "foundation/text/CodePages.h"
#include "panels/board/BoardPageTable.h"
#include "panels/board/BoardShell.h"
#include "platform/rtl/Format.h"

AnsiString IndexEntryRowText(const WideString& instruction) {
    TXEOptions xe;
    ParseXEInstruction(instruction, xe);
    AnsiString description;
    if (!xe.CrossReference.empty()) description = Format("cross-reference: \"%s\"", WideToUtf8(xe.CrossReference));
    else if (!xe.Bookmark.empty()) description = Format("page range - bookmark \"%s\"", xe.Bookmark);
    const char* emphasis = xe.Bold && xe.Italic ? "bold & italic" : xe.Bold ? "bold" : xe.Italic ? "italic" : "";
    if (*emphasis) description += (description.empty() ? "" : ", ") + AnsiString(emphasis);
    const AnsiString text = WideToUtf8(xe.Text);
    return description.empty() ? text : text + " (" + description + ")";
}

TIndexPanel::TIndexPanel() : TListPage("Index entries:", "<No index entries in document>") {}

std::vector<TBoardListBox::TRow> TIndexPanel::RowsOf(TDoc& doc) {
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
    doc.SetCaretAt(entry->Range.Start.Par, entry->Range.Start.Offset, -1, 0);
    doc.ScrollCaretIntoView(1);
}
