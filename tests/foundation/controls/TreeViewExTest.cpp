// The tree view on the hyperlink box: rows through expanded nodes, the
// selected node and its ancestors, toggling, selecting, scrolling a node
// into view; the nodes' search.

#include <gtest/gtest.h>

#include "foundation/controls/ScrollBarEx.h"
#include "foundation/controls/TreeViewEx.h"

namespace {

// A (1) > B (2) > C (3), A > D (4), E (5).
void Fill(TTreeNodeEx& roots) {
    TTreeNodeEx& a = roots.Add("A", 1);
    TTreeNodeEx& b = a.Add("B", 2);
    b.Add("C", 3);
    a.Add("D", 4);
    roots.Add("E", 5);
}

// The rendered line of a row.
WideString Row(const TTreeViewEx& tree, int row) {
    const THyperBoxLine& line = *tree.Box.Lines[static_cast<std::size_t>(row)];
    return tree.Box.Text.substr(static_cast<std::size_t>(line.Start), static_cast<std::size_t>(line.Length));
}

THyperBoxHLink LinkTo(Integer id) {
    THyperBoxHLink l;
    l.Id = id;
    return l;
}

class TreeViewExTest : public testing::Test {
protected:
    void SetUp() override {
        tree.SetBounds(0, 0, 200, 100);
        tree.MaxHeight = 400;
        Fill(tree.Roots);
        tree.Rebuild();
    }
    TTreeViewEx tree;
};

TEST_F(TreeViewExTest, NodesFoundLastFirstAndParentsExpanded) {
    TTreeNodeEx* c = tree.Roots.FindNode(3);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Caption, "C");
    EXPECT_EQ(tree.Roots.FindNode(9), nullptr);
    c->Parent->Collapsed = true;
    c->Parent->Parent->Collapsed = true;
    c->ExpandParents();
    EXPECT_FALSE(tree.Roots.FindNode(1)->Collapsed);
    EXPECT_FALSE(tree.Roots.FindNode(2)->Collapsed);
}

TEST_F(TreeViewExTest, RowsFollowExpandedNodes) {
    EXPECT_EQ(tree.Box.LineCount(), 5);
    const std::pair<Integer, int> expanded[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {9, -1}};
    for (auto [id, row] : expanded) EXPECT_EQ(tree.VisibleIndexOf(id), row) << id;
    tree.Roots.FindNode(2)->Collapsed = true;
    tree.Rebuild();
    EXPECT_EQ(tree.Box.LineCount(), 4);
    EXPECT_EQ(tree.VisibleIndexOf(3), -1);
    EXPECT_EQ(tree.VisibleIndexOf(4), 2);
    // A leaf has no tree box link, a parent one with the complemented id.
    EXPECT_EQ(Row(tree, 3).substr(0, 4), u" \x0B \1");  // E, a leaf
    EXPECT_NE(Row(tree, 1).find(u"\1\2-3\3\x07\1"), WideString::npos);
    EXPECT_NE(Row(tree, 0).find(u"\1\2-2\3\x06\1"), WideString::npos);
}

TEST_F(TreeViewExTest, SelectedNodeHighlightedAndItsAncestorsBold) {
    std::vector<POINT> changes;
    int selects = 0;
    tree.OnSelectionChange = [&](TTreeViewEx&, POINT pt) { changes.push_back(pt); };
    tree.OnSelect = [&](TTreeViewEx&) { ++selects; };
    tree.LinkClick(LinkTo(3), POINT{7, 8}, false);
    tree.LinkClick(LinkTo(3), POINT{7, 8}, true);
    EXPECT_EQ(tree.SelectedId, 3);
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_EQ(selects, 1);
    for (int row : {0, 1}) EXPECT_NE(Row(tree, row).find(u'\x0C'), WideString::npos) << row;
    for (int row : {2, 3, 4}) EXPECT_EQ(Row(tree, row).find(u'\x0C'), WideString::npos) << row;
    EXPECT_EQ(Row(tree, 2).substr(0, 1), u"\x10");  // the selection background
    EXPECT_EQ(Row(tree, 1).back(), u'\r');  // a row ends with its line break
}

TEST_F(TreeViewExTest, CollapsingTheSelectionsAncestorSelectsIt) {
    int toggles = 0;
    tree.OnToggle = [&](TTreeViewEx&) { ++toggles; };
    tree.SelectedId = 3;
    tree.LinkClick(LinkTo(~1), POINT{0, 0}, false);
    EXPECT_TRUE(tree.Roots.FindNode(1)->Collapsed);
    EXPECT_EQ(tree.SelectedId, 1);
    EXPECT_EQ(tree.Box.LineCount(), 2);
    // Collapsing a node beside the selection keeps it.
    tree.LinkClick(LinkTo(~1), POINT{0, 0}, false);
    tree.SelectedId = 5;
    tree.LinkClick(LinkTo(~2), POINT{0, 0}, false);
    EXPECT_EQ(tree.SelectedId, 5);
    EXPECT_EQ(toggles, 3);
}

TEST_F(TreeViewExTest, GrowsToMaxHeightThenScrollsNodesIntoView) {
    const int h = tree.Box.GetLineHeight();
    EXPECT_FALSE(tree.VScrollBar->Visible());
    EXPECT_EQ(tree.Height(), 5 * h + 2 * tree.Box.Margin + 2);
    tree.MaxHeight = 2 * h + 2 * tree.Box.Margin + 2;
    int top = 0;
    tree.TopLineHolder = &top;
    tree.Rebuild();
    EXPECT_EQ(tree.VisibleRows(), 2);
    EXPECT_TRUE(tree.VScrollBar->Visible());
    EXPECT_EQ(tree.VScrollBar->Max, 5);
    tree.ScrollNodeIntoView(4);
    EXPECT_EQ(top, 2);  // row 3 is the last visible one
    tree.ScrollNodeIntoView(1);
    EXPECT_EQ(top, 0);
    tree.VScrollBar->SetPosition(3);
    EXPECT_EQ(top, 3);
}

}  // namespace
