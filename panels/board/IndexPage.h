#pragma once
// The Index page of the Control Board: the document's index entries (XE
// fields) in text order, each with its entry text and what its switches
// say (cross-reference, page range, bold, italic); the current entry is the
// last one that starts at or before the caret, else the first after it. A
// double click or Enter puts the caret at the entry (command 5320);
// Ctrl+click and Shift+click select several rows; typing
// searches the entries; Delete runs command 5310; pointing at a row
// previews the entry (with hover previews on) and shows a row cut off by
// the list whole in a hint.

#include "panels/board/ListPage.h"

class TField;

class TIndexPanel : public TListPage {
public:
    TIndexPanel();

    // The selected entry (an XE field), or nullptr.
    TField* SelectedEntry() const;
    // Deletes the selected entries (one undoable step); from the focused
    // row on the first entry left, else the last one left, becomes current.
    void DeleteEntries();
    // The entry's instruction was changed from the page: it stays current.
    void EntryChanged(TField* entry);

protected:
    std::vector<TBoardListBox::TRow> RowsOf(TDoc& doc) override;
    int CaretRow(TDoc& doc, const std::vector<TBoardListBox::TRow>& rows) override;
    void Activate(TDoc& doc, std::intptr_t object) override;
};

// "text (description)" of an XE instruction as the page lists it.
AnsiString IndexEntryRowText(const WideString& instruction);
