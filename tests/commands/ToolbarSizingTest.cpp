// The sizing of the bars while the toolbars are customised: what a drag of
// an edge or a double click on it stores (the column's width, a bar's rows,
// a value box's width), and where a bar of a column at a side drops its
// overflow bar out (away from the window's edge, narrowed to its items).
// The edges themselves are tried with the mouse in the program's window
// tests.

#include <gtest/gtest.h>

#include <vector>

#include "commands/toolbars/CommandBar.h"
#include "commands/toolbars/CommandBarBand.h"
#include "commands/toolbars/ToolbarImages.h"
#include "commands/toolbars/ToolbarManager.h"
#include "commands/toolbars/ToolbarSettings.h"
#include "commands/toolbars/ToolbarSizing.h"
#include "foundation/settings/Options.h"
#include "tests/commands/CommandDocFixture.h"

using namespace qrv::test;

namespace {

constexpr int FontBar = 2;

struct TSizingFixture : TCommandDocFixture {
    TSizingFixture() : TCommandDocFixture({"alpha"}) {
        Bands().Reset();
        GetToolbarManager().Settings(1).Reset();
        Options.View.ToolbarStyle = 0;
        savedAlign_ = Options.View.ToolbarAlign;
    }
    ~TSizingFixture() {
        Options.View.ToolbarAlign = savedAlign_;
        Bands().Reset();
    }
    static TToolbarSettings& Bands() { return GetToolbarManager().Settings(0); }

private:
    Byte savedAlign_ = 0;
};

}  // namespace

TEST(ToolbarSizingTest, WhatTheMouseSizedIsStoredAndZeroGivesTheDefaultBack) {
    TSizingFixture f;
    TToolbarSettings& s = TSizingFixture::Bands();
    ToolBandResized(150);
    EXPECT_EQ(s.ToolBandWidth, 150);
    EXPECT_TRUE(s.Customized);
    ToolBandResized(s.DefaultToolBandWidth());
    EXPECT_EQ(s.ToolBandWidth, 0) << "the default width is stored as none";
    BarRowsChanged(FontBar, 4);
    EXPECT_EQ(s.GetBarRows(FontBar), 4);
    BarRowsChanged(FontBar, 0);
    EXPECT_EQ(s.BarRows[FontBar], 0);
    EXPECT_EQ(s.GetBarRows(FontBar), DefaultBarRows(FontBar));

    // At the top placement a box wider than its bar widens the bar to it.
    Options.View.ToolbarAlign = 0;
    const Integer defaultSize = s.GetComboWidth(FontBar, 212200);
    ComboResized(FontBar, 212200, 200);
    EXPECT_EQ(s.GetComboWidth(FontBar, 212200), 200);
    EXPECT_EQ(s.BarWidths[FontBar], s.GetMinBarWidth(FontBar));
    EXPECT_GE(s.GetBarWidth(FontBar), 200);
    ComboResized(FontBar, 212200, 0);
    EXPECT_EQ(s.GetComboWidth(FontBar, 212200), defaultSize);
    EXPECT_TRUE(s.ComboWidths.empty());
    // A narrower box leaves the bar's width alone.
    s.BarWidths[FontBar] = 0;
    ComboResized(FontBar, 212200, 50);
    EXPECT_EQ(s.BarWidths[FontBar], 0);
}

TEST(ToolbarSizingTest, AColumnsBarDropsItsOverflowOutAwayFromTheWindowsEdgeNarrowedToItsItems) {
    for (const Byte align : {Byte(1), Byte(2)}) {
        SCOPED_TRACE(align == 1 ? "at the left" : "at the right");
        TSizingFixture f;
        Options.View.ToolbarAlign = align;
        TWinControl host;
        host.SetBounds(0, 0, 1600, 900);
        TCommandBarBand band;
        band.SetParent(&host);
        const int width = ScaleToolbarPixels(TSizingFixture::Bands().GetToolBandWidth());
        band.SetBounds(align == 2 ? 1600 - width : 0, 0, width, 900);
        band.Refresh(f.doc.get());
        TCommandBar& bar = *band.Bar(FontBar);
        ASSERT_TRUE(bar.Visible());
        ASSERT_FALSE(bar.Overflow().empty()) << "the Font bar's three rows do not take all its commands";
        bar.Expand();
        ASSERT_TRUE(bar.Expanded());
        const TCommandBar& overflow = *bar.OverflowBar();
        ASSERT_TRUE(overflow.Visible());
        const int barLeft = band.Left() + bar.Left();
        if (align == 1) EXPECT_EQ(overflow.Left(), barLeft + bar.Width() - 1) << "it opens to the right";
        else EXPECT_EQ(overflow.Left() + overflow.Width() - 1, barLeft) << "it opens to the left";
        EXPECT_EQ(overflow.Top(), band.Top() + bar.Top());
        int right = 0;
        for (const auto& b : overflow.Buttons()) right = std::max(right, b->Left() + b->Width());
        EXPECT_LE(overflow.Width(), ScaleToolbarPixels(TSizingFixture::Bands().DefaultBarWidth(FontBar)));
        EXPECT_GE(overflow.Width(), right + ToolbarMetrics().Spacing + 1);
        bar.Collapse();
        band.SetParent(nullptr);
    }
}
