#pragma once
// The Sections page of the Control Board: "Section %d" per section of the
// document, the caret's section current; a double click or Enter puts the
// caret at the section's start.

#include "panels/board/ListPage.h"

class TSectionPanel : public TListPage {
public:
    TSectionPanel();

protected:
    std::vector<TBoardListBox::TRow> RowsOf(TDoc& doc) override;
    int CaretRow(TDoc& doc, const std::vector<TBoardListBox::TRow>& rows) override;
    void Activate(TDoc& doc, std::intptr_t object) override;
};
