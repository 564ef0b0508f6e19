#pragma once
// The program's tree view: its nodes rendered as coded lines in an embedded
// hyperlink text box, which draws them and reports the clicks. A tree box
// link (id the complement of the node's) toggles a node, a caption link
// selects it; the selected node shows in the selection colours and its
// ancestors in bold. Scroll bars appear as the size needs them; the tree
// grows up to MaxHeight.

#include <functional>
#include <memory>

#include "foundation/controls/HyperBox.h"
#include "foundation/controls/TreeNodeEx.h"

class TScrollBarEx;

class TTreeViewEx : public TWinControl {
public:
    TTreeViewEx();
    ~TTreeViewEx() override;

    std::unique_ptr<TScrollBarEx> HScrollBar;
    std::unique_ptr<TScrollBarEx> VScrollBar;
    TTreeNodeEx Roots;  // its children are the top-level nodes
    Integer SelectedId = -1;
    THyperBox Box;
    // Optional holders of the scroll state, owned by the caller (so that
    // each document keeps its own).
    int* HOffsetHolder = nullptr;
    int* TopLineHolder = nullptr;
    int MaxHeight = 200;
    // The colours of the selected node and of its ancestors' captions.
    COLORREF SelectionBackColor;
    COLORREF SelectionTextColor;
    COLORREF AncestorColor;

    std::function<void(TTreeViewEx& sender, POINT point)> OnSelectionChange;
    std::function<void(TTreeViewEx& sender)> OnSelect;
    std::function<void(TTreeViewEx& sender)> OnToggle;

    // Renders the nodes into the box, lays it out and sizes the tree and
    // its scroll bars.
    void Rebuild();
    void ScrollNodeIntoView(Integer id);
    // The row of the node with the id among the visible rows (depth first
    // through expanded nodes), or -1.
    int VisibleIndexOf(Integer id) const;
    void LinkClick(const THyperBoxHLink& link, POINT point, bool doubleClick);
    int VisibleRows() const { return visibleRows_; }
    int FirstRow() const { return *TopLine(); }

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    int* TopLine() const { return TopLineHolder != nullptr ? TopLineHolder : &ownTopLine_; }
    void Render(const TTreeNodeEx& node, int depth, const TTreeNodeEx* selected, WideString& text, bool& first) const;
    void ScrollBarChange(TScrollBarEx& bar);
    void PaintWindow(HDC dc);

    mutable int ownTopLine_ = 0;
    int visibleRows_ = 0;
    bool rebuilding_ = false;
};
