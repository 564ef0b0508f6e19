// The scroll bar with page size: arrows, track and a thumb dragged past
// what 16 bits hold.

#include <gtest/gtest.h>

#include "foundation/controls/ScrollBar95.h"
#include "platform/gui/Form.h"
#include "platform/gui/TestHooks.h"
#include "tests/common/MessagePump.h"

using qrv::test::PumpWideMessages;

namespace {

// Drives a horizontal bar with a range of 0 to 100000, far beyond 16 bits, by clicks and a thumb
// drag. Input is pumped before each position check, because the bar reacts to queued messages.
class ScrollBar95Test : public testing::Test {
protected:
    void SetUp() override {
        form.SetBounds(0, 0, 300, 100);
        bar.SetParent(&form);
        bar.SetBounds(0, 0, 217, 17);  // a 183-pixel track
        bar.SetParams(0, 0, 100000);
        bar.SmallChange = 3;
        bar.LargeChange = 500;
        form.Show();
        PumpWideMessages();
    }
    void Click(int x) {
        InjectMouseDown(bar.Handle(), 0, x, 8);
        InjectMouseUp(bar.Handle(), 0, x, 8);
        PumpWideMessages();
    }
    TForm form;
    TScrollBar95 bar;
};

TEST_F(ScrollBar95Test, ArrowsAndTrack) {
    EXPECT_EQ(bar.PageSize(), 18);
    Click(205);
    EXPECT_EQ(bar.Position(), 3);
    // x 150 is on the track beyond the thumb, so the position grows by LargeChange: 3 + 500 = 503.
    Click(150);
    EXPECT_EQ(bar.Position(), 503);
    Click(5);
    EXPECT_EQ(bar.Position(), 500);
}

TEST_F(ScrollBar95Test, ThumbDraggedPast32767ReportsTheFullPosition) {
    bar.SetPageSize(20000);
    EXPECT_EQ(bar.GetScrollInfo().nPage, 20000);
    // A page of 20000 makes the thumb about a fifth of the track, so x 20, just past the arrow,
    // grabs it.
    InjectMouseDown(bar.Handle(), 0, 20, 8);
    InjectMouseMove(bar.Handle(), 190, 8);
    PumpWideMessages();
    EXPECT_GT(bar.Position(), 65536);
    InjectMouseUp(bar.Handle(), 0, 190, 8);
    PumpWideMessages();
    EXPECT_EQ(bar.Position(), bar.GetScrollInfo().nTrackPos);
    EXPECT_GT(bar.Position(), 65536);
}

}  // namespace
