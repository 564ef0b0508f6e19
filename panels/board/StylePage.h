#pragma once
// The Styles page of the Control Board: the document's styles by name, each
// name drawn in the style's character format. The
// current row is the style the person chose, or, once the caret moved, the
// style of the selection's paragraphs (none when they differ). A double
// click or Enter applies the style to the selection (one undoable step).

#include <memory>

#include "panels/board/BoardPage.h"

class TBoardListBox;

class TStylePanel : public TBoardPage {
public:
    TStylePanel();
    ~TStylePanel() override;

    void Fill(TDoc& doc) override;
    void Forget() override { doc_ = nullptr; }
    void StateGone(const TBoardDocState& state) override;

    TBoardListBox& List() { return *list_; }
    // Applies the selected style to the document's selection, with the
    // style's formats.
    void ApplySelected();
    // The style of the selected row (its index in the document's list), -1
    // when none is selected.
    Integer SelectedStyle() const;
    // Makes the style the page's current one, as if the person chose it.
    void HighlightStyle(Integer style);
    // The paragraphs of the text and notes whose style is the selected one
    // (row ends left out); unless only counting they become the selection.
    // Their count.
    Integer SelectStyleParagraphs(bool countOnly);

    void WndProc(TMessage& message) override;

private:
    std::unique_ptr<TBoardListBox> list_;
    TDoc* doc_ = nullptr;
    const TBoardDocState* state_ = nullptr;
};
