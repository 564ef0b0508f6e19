// The preview hint of a combo list: placed beside the open list (left of
// the combo box near the screen's right edge), following the highlight from
// the idle steps while the list is open, and leaving the idle chain in the
// reverse order of joining.

#include <gtest/gtest.h>

#include <memory>

#include "foundation/controls/AdvComboBox.h"
#include "foundation/app/App.h"
#include "foundation/controls/ComboBoxHint.h"
#include "platform/gui/Form.h"

namespace {

class ComboBoxHintTest : public testing::Test {
protected:
    void SetUp() override { app = std::make_unique<TApp>(); }
    void TearDown() override { app.reset(); }
    std::unique_ptr<TApp> app;
};

TEST_F(ComboBoxHintTest, PlacedBesideTheListOrLeftOfTheBox) {
    const int screen = GetSystemMetrics(SM_CXSCREEN);
    struct Case {
        int FormLeft;
        bool LeftOfBox;
    };
    const Case cases[] = {{20, false}, {screen - 150, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.FormLeft);
        TForm form;
        form.SetBounds(c.FormLeft, 100, 140, 60);
        TAdvComboBox combo;
        combo.SetParent(&form);
        combo.SetBounds(5, 5, 100, 21);
        combo.AddItem("Arial");
        form.Show();
        app->ProcessMessages();
        TComboBoxHint hint(combo, nullptr, 80, 200);
        combo.SetDroppedDown(true);
        const POINT origin = combo.ClientToScreen(POINT{0, 0});
        EXPECT_TRUE(hint.Visible());
        EXPECT_EQ(hint.Left(), c.LeftOfBox ? origin.x - 200 : origin.x + combo.DropDownWidth());
        EXPECT_EQ(hint.Top(), origin.y + combo.Height());
        EXPECT_EQ(hint.Width(), 200);
        combo.SetDroppedDown(false);
        EXPECT_FALSE(hint.Visible());
        form.Hide();
    }
}

TEST_F(ComboBoxHintTest, FollowsTheHighlightWhileOpenInTheIdleChain) {
    int idles = 0;
    app->OnIdle = [&] { ++idles; };
    TAdvComboBox first, second;
    for (TAdvComboBox* c : {&first, &second}) {
        c->AddItem("a");
        c->AddItem("b");
    }
    TComboBoxHint a(first, nullptr, 50, 50);
    TComboBoxHint b(second, nullptr, 50, 50);
    first.SetDroppedDown(true);
    second.SetDroppedDown(true);
    first.Perform(WM_KEYDOWN, VK_DOWN, 0);
    app->OnIdle();
    EXPECT_EQ(a.LastIndex, 0);
    EXPECT_EQ(b.LastIndex, -1);
    EXPECT_EQ(idles, 1);  // the handler that was there before still runs
    second.Perform(WM_KEYDOWN, VK_DOWN, 0);
    second.Perform(WM_KEYDOWN, VK_DOWN, 0);
    app->OnIdle();
    EXPECT_EQ(b.LastIndex, 1);
    second.SetDroppedDown(false);
    first.SetDroppedDown(false);
    app->OnIdle();
    EXPECT_EQ(idles, 3);
    EXPECT_EQ(a.LastIndex, 0);
}

}  // namespace
