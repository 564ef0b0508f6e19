#pragma once
// The Lists page of the Control Board: one row per automatic list of the
// document, "List %d (kind)", in the order the paragraphs first use them
// and then the lists only styles carry; the list of the selection's
// paragraphs (when they share one) current. A double click or Enter
// selects the list's paragraphs of the main text. The box beside the
// caption shows one kind of list or all ("View" "LstMan_ShowLists": 0
// simple bulleted, 1 simple numbered, 2 outline, 3 all); only with all
// shown does a row name its kind.

#include <memory>

#include "panels/board/ListPage.h"

class TAutoList;
class TComboBox;
class TCompoundFragment;

class TListsPanel : public TListPage {
public:
    TListsPanel();
    ~TListsPanel() override;

    TComboBox& Filter() { return *filter_; }

    // The paragraphs of the main text that belong to the list, each as a
    // range over the whole paragraph; false when there are none.
    static bool CollectListParagraphs(TDoc& doc, const TAutoList& list, TCompoundFragment& out);

protected:
    std::vector<TBoardListBox::TRow> RowsOf(TDoc& doc) override;
    int CaretRow(TDoc& doc, const std::vector<TBoardListBox::TRow>& rows) override;
    void Activate(TDoc& doc, std::intptr_t object) override;
    void Arrange() override;

private:
    void FilterChosen();

    std::unique_ptr<TComboBox> filter_;
};
