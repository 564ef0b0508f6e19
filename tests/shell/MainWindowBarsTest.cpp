// The main window's bars come from the makers the command layer sets; a
// program that set none gets a window without menu bar and toolbars that
// still builds, lays out, refreshes and closes.

#include <gtest/gtest.h>

#include "shell/Main.h"
#include "shell/MainWindowBars.h"

namespace {

class MainWindowWithoutBarsTest : public ::testing::Test {
protected:
    void SetUp() override { MainWindowBarMakers() = TMainWindowBarMakers{}; }
    void TearDown() override { MainWindowBarMakers() = savedMakers_; }
    const TMainWindowBarMakers savedMakers_ = MainWindowBarMakers();
};

TEST_F(MainWindowWithoutBarsTest, TheWindowLaysOutTheDocumentsFromItsTopAndNeverShowsABand) {
    TMainForm main;
    main.SetBounds(0, 0, 800, 560);
    main.Show();
    main.ArrangeControls();
    EXPECT_EQ(main.MenuBar(), nullptr);
    EXPECT_EQ(main.Toolbars(), nullptr);
    ASSERT_NE(main.Client(), nullptr);
    EXPECT_EQ(main.Client()->Top(), 0);
    main.UpdateUI();
    main.Idle();
    EXPECT_TRUE(main.ShouldHideBand(POINT{400, 0}));
}

}  // namespace
