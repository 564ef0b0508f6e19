// List boxes with the drawn scroll bar: when the bar shows, where it lies,
// scrolling through it, and erasing only below the items; a double click
// on a list box.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/controls/ListBoxEx.h"
#include "foundation/controls/NonFlickListBox.h"
#include "platform/gui/Form.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/TestHooks.h"
#include "tests/common/MessagePump.h"

using qrv::test::PumpWideMessages;

namespace {

// Runs list boxes on a real form and checks them through injected mouse input, scroll positions
// and pixels read back. The fixture's filling step gives the list its parent, shows the form and
// pumps messages, so windows exist and have painted before a test asks for bar state or colours.
// Injected input takes effect when messages are pumped, so tests inject, pump and then check. The
// lists are locals and the form outlives them.
class ListBoxExTest : public testing::Test {
protected:
    void Fill(TListBox& list, int count) {
        list.SetParent(&form);
        list.SetBounds(10, 10, 120, 80);  // 5 rows of 16
        for (int i = 0; i < count; ++i) list.AddItem("item " + std::to_string(i));
        form.SetBounds(0, 0, 200, 150);
        form.Show();
        PumpWideMessages();
    }
    TForm form;
};

TEST_F(ListBoxExTest, ADoubleClickSelectsAsAClickDoesThenRunsItsOwnEvent) {
    TListBox list;
    Fill(list, 4);
    std::vector<std::string> events;
    list.OnClick = [&](TListBox& box) { events.push_back("click " + std::to_string(box.ItemIndex())); };
    list.OnDblClick = [&](TListBox& box) { events.push_back("double " + std::to_string(box.ItemIndex())); };
    InjectDoubleClick(list.Handle(), 0, 5, 2 * 16 + 4);
    PumpWideMessages();
    // The first press and the second each count as a click, so OnClick runs twice before
    // OnDblClick; y 36 lies in row 2, which spans 32 to 47.
    EXPECT_EQ(events, (std::vector<std::string>{"click 2", "click 2", "double 2"}));
    events.clear();
    InjectDoubleClick(list.Handle(), 0, 5, 70);  // below the last item
    PumpWideMessages();
    EXPECT_TRUE(events.empty());
}

TEST_F(ListBoxExTest, BarOnlyWhenItemsDoNotFit) {
    struct Case {
        int Count;
        bool Shown;
    };
    // The 80-pixel list holds exactly five rows of 16, so five items still fit and the sixth
    // brings the bar.
    for (const Case c : {Case{5, false}, Case{6, true}, Case{0, false}}) {
        TForm f;
        TListBoxEx list;
        list.SetParent(&f);
        list.SetBounds(10, 10, 120, 80);
        for (int i = 0; i < c.Count; ++i) list.AddItem("x");
        f.SetBounds(0, 0, 200, 150);
        f.Show();
        PumpWideMessages();
        EXPECT_EQ(list.NeedsScrollBar(), c.Shown) << c.Count;
        EXPECT_EQ(list.ScrollBar().Visible(), c.Shown) << c.Count;
    }
}

TEST_F(ListBoxExTest, BarScrollsTheList) {
    TListBoxEx list;
    Fill(list, 12);
    TScrollBarEx& bar = list.ScrollBar();
    ASSERT_TRUE(bar.Visible());
    EXPECT_EQ(bar.Parent(), &form);
    EXPECT_EQ(bar.Left(), 10 + 120 - 17);
    EXPECT_EQ(bar.Top(), 10);
    EXPECT_EQ(bar.Height(), 80);
    EXPECT_EQ(bar.Max, 12);
    EXPECT_EQ(bar.PageSize, 5);
    // A page step is one row short of the page of 5, so one row stays in view as a landmark.
    EXPECT_EQ(bar.LargeChange, 4);

    const RECT down = bar.PartRect(3);
    InjectMouseMove(bar.Handle(), 5, down.top + 3);
    InjectMouseDown(bar.Handle(), 0, 5, down.top + 3);
    InjectMouseUp(bar.Handle(), 0, 5, down.top + 3);
    PumpWideMessages();
    EXPECT_EQ(list.TopIndex(), 1);
    // The last position shows the last item in the last row.
    bar.SetPosition(100);
    EXPECT_EQ(list.TopIndex(), 7);
    // The wheel moves the list, and the bar follows on the next paint.
    list.SetTopIndex(2);
    PumpWideMessages();
    EXPECT_EQ(bar.Position(), 2);
    // One notch towards the user moves three rows, from 2 to 5.
    InjectWheel(list.Handle(), -WHEEL_DELTA, 5, 5);
    PumpWideMessages();
    EXPECT_EQ(list.TopIndex(), 5);
    EXPECT_EQ(bar.Position(), 5);

    list.SetVisible(false);
    EXPECT_FALSE(bar.Visible());
}

TEST_F(ListBoxExTest, NonFlickErasesOnlyBelowTheItems) {
    TNonFlickListBox list;
    list.BackgroundColor = RGB(10, 20, 30);
    Fill(list, 3);
    HDC dc = GetDC(list.Handle());
    // Three rows cover y 0 to 47, so y 53 is in the empty part.
    EXPECT_EQ(GetPixel(dc, 60, 3 * 16 + 5), RGB(10, 20, 30));
    EXPECT_EQ(GetPixel(dc, 100, 5), GetSysColor(COLOR_WINDOW));  // an item row
    ReleaseDC(list.Handle(), dc);
}

}  // namespace
