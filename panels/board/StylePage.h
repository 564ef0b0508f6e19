#pragma once
// The Styles page of the Control Board: the document's styles by name, or
// as the tree of base styles ("tree" and "list" above it), each name drawn
// in the style's character format; Left and Right fold and unfold a style's
// derived styles in the tree. The
// current row is the style the person chose, or, once the caret moved, the
// style of the selection's paragraphs (none when they differ). A double
// click or Enter applies the style to the selection (one undoable step).
// In the list each row is the first line of a paragraph in its style
// (StyleSample.h); in the tree a name in its character format.
// In the tree a style dragged onto another is based on it (one undoable
// step), unless the target is the style itself, its base or one of the
// styles derived from it.

#include <memory>
#include <vector>

#include "panels/board/BoardPage.h"
#include "foundation/styles/StyleTree.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/RadioButton.h"

// Bit of the internal options' flags: the Styles page shows the list
// (clear: the tree of base styles).
constexpr Integer StylesAsListFlag = 0x10000;
// Bit of the internal options' flags: the style under the pointer shows
// its description in a hint ("Popup descriptions" under the list).
constexpr Integer StylePopupDescriptionsFlag = 0x800;

class TBoardListBox;
class TStyle;
class TStyleList;

class TStylePanel : public TBoardPage {
public:
    TStylePanel();
    ~TStylePanel() override;

    void Fill(TDoc& doc) override;
    void Forget() override;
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

    TRadioButton TreeBtn, ListBtn;
    TCheckBox DescriptionsBox;

private:
    bool ShowsTree() const;
    void SetView(bool tree);
    // Folds (or unfolds) the selected style's derived styles in the tree.
    bool Fold(bool collapse);
    // Whether the dragged style may be based on the target; bases it there.
    bool CanRebase(std::intptr_t dragged, std::intptr_t target) const;
    void Rebase(Integer dragged, Integer target);


    std::unique_ptr<TBoardListBox> list_;
    TDoc* doc_ = nullptr;
    const TBoardDocState* state_ = nullptr;
    std::vector<TRadioButton*> viewGroup_;
    // Per row: its depth in the tree (0 in the list) and whether styles
    // are based on its style.
    std::vector<TStyleTreeRow> tree_;
    // The style list the rows were drawn from (only compared).
    const TStyleList* shownStyles_ = nullptr;
};
