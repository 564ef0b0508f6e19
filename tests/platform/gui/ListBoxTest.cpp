// The list box in columns: the rows laid out top to bottom, then column by
// column, a click choosing the row under it, Left and Right a column over,
// scrolling a whole column into view and drawing each row in its place;
// Space choosing a row.

#include <gtest/gtest.h>

#include <vector>

#include "platform/gui/ListBox.h"
#include "platform/gui/ScrollBar.h"
#include "platform/gui/User.h"

namespace {

void Key(TListBox& box, int vk) { box.Perform(WM_KEYDOWN, static_cast<WPARAM>(vk), 0); }
void Click(TListBox& box, int x, int y) {
    box.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    box.Perform(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// Four columns 100 pixels wide of two 50-pixel rows each, ten rows.
struct TColumnBox {
    TListBox box;
    TColumnBox() {
        box.Columns = 4;
        box.ItemHeight = 50;
        box.SetBounds(0, 0, 400, 100);
        for (int i = 0; i < 10; ++i) box.AddItem("row " + std::to_string(i), i);
    }
};

TEST(ListBoxTest, RowsInColumnsAreWhereTheyShowAndTheClickGoes) {
    TColumnBox c;
    ASSERT_EQ(c.box.Rows(), 2);
    EXPECT_EQ(c.box.VisibleItems(), 8);
    const RECT third = c.box.ItemRect(3);
    EXPECT_EQ(third.left, 100);
    EXPECT_EQ(third.top, 50);
    EXPECT_EQ(third.right, 200);
    const struct {
        int X, Y, Row;
    } clicks[] = {{10, 10, 0}, {10, 60, 1}, {150, 10, 2}, {390, 90, 7}, {390, 110, -1}};
    for (const auto& k : clicks) {
        SCOPED_TRACE(k.Row);
        EXPECT_EQ(c.box.ItemAt(k.X, k.Y), k.Row);
    }
    Click(c.box, 250, 60);
    EXPECT_EQ(c.box.ItemIndex(), 5);
}

// Space chooses the selected row again, or the first when none is, as a
// click on it would.
TEST(ListBoxTest, SpaceChoosesTheSelectedRowOrTheFirst) {
    TColumnBox c;
    std::vector<int> clicked;
    c.box.OnClick = [&clicked](TListBox& box) { clicked.push_back(box.ItemIndex()); };
    Key(c.box, VK_SPACE);
    c.box.SetItemIndex(5);
    Key(c.box, VK_SPACE);
    EXPECT_EQ(clicked, (std::vector<int>{0, 5}));
}

TEST(ListBoxTest, ColumnsScrollAWholeColumnAtATime) {
    TColumnBox c;
    c.box.SetItemIndex(1);
    Key(c.box, VK_RIGHT);
    EXPECT_EQ(c.box.ItemIndex(), 3) << "a column over";
    Key(c.box, VK_LEFT);
    EXPECT_EQ(c.box.ItemIndex(), 1);
    Key(c.box, VK_LEFT);
    EXPECT_EQ(c.box.ItemIndex(), 1) << "no column before the first";
    c.box.SetItemIndex(8);
    EXPECT_EQ(c.box.TopIndex(), 2) << "the ninth row's column comes into view";
    EXPECT_EQ(c.box.ItemAt(10, 10), 2);
    EXPECT_EQ(c.box.ItemRect(1).right, 0) << "scrolled out";
    c.box.SetTopIndex(1);
    EXPECT_EQ(c.box.TopIndex(), 0) << "a column starts at its first row";
    std::vector<RECT> drawn;
    c.box.OnDrawItem = [&](TListBox&, HDC, int, const RECT& rect, bool) { drawn.push_back(rect); };
    c.box.Perform(WM_PAINT, 0, 0);
    ASSERT_EQ(drawn.size(), 8u) << "the rows that fit";
    EXPECT_EQ(drawn[7].left, 300);
    EXPECT_EQ(drawn[7].top, 50);
}

// With the column bar: it shows only while there are more columns than fit,
// the rows fit above it, it follows the box's scrolling and scrolls it.
TEST(ListBoxTest, TheColumnBarShowsForColumnsBeyondTheBoxAndScrollsThem) {
    TListBox box;
    box.Columns = 4;
    box.ColumnScrollBar = true;
    box.ItemHeight = 30;
    const int bar = GetSystemMetrics(SM_CYHSCROLL);
    box.SetBounds(0, 0, 400, 60 + bar);
    for (int i = 0; i < 8; ++i) box.AddItem("row " + std::to_string(i), i);
    EXPECT_EQ(box.ColumnBar(), nullptr) << "eight rows fill the four columns of two rows";
    EXPECT_EQ(box.Rows(), 2);
    box.AddItem("row 8", 8);
    box.AddItem("row 9", 9);
    TScrollBar* shown = box.ColumnBar();
    ASSERT_NE(shown, nullptr) << "a fifth column";
    EXPECT_EQ(box.Rows(), 2) << "the rows above the bar";
    EXPECT_EQ(shown->Top(), 60);
    EXPECT_EQ(shown->Width(), 400);
    EXPECT_EQ(shown->Max(), 1) << "one column to scroll";
    EXPECT_EQ(box.ItemAt(10, 65), -1) << "the bar is no row";
    box.SetItemIndex(9);
    EXPECT_EQ(box.TopIndex(), 2);
    EXPECT_EQ(shown->Position(), 1) << "the bar follows the box";
    shown->SetPosition(0);
    EXPECT_EQ(box.TopIndex(), 0) << "and the box the bar";
    box.Clear();
    EXPECT_EQ(box.ColumnBar(), nullptr);
}

}  // namespace
