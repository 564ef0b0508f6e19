/*
 * Checks a tab stop packed into one number and the table that holds such stops. The packing test
 * sends position, kind and leader through MakeTabStop and UnpackTabStop. The table tests fill a
 * TTabTable with AddTab, then read it back by index, by position or through the search for the
 * next stop. Each test builds its own table, so no stops carry over.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/styles/TabTable.h"
#include "tests/foundation/styles/TabTestSupport.h"

namespace {

using qrv::test::TabPositions;

TEST(TabStopTest, PackAndUnpack) {
    struct TCase {
        Integer Position, Kind, Leader;
        Integer WantPosition, WantKind, WantLeader;
    };
    // Positions below 15 come back as 15. For -40 this needs the signed value to be raised before
    // the cut to 24 bits, which would otherwise make it 0xFFFFD8.
    const std::vector<TCase> cases = {
        {0, tkLeft, 0, 15, tkLeft, 0},
        {15, tkLeft, 0, 15, tkLeft, 0},
        {16, tkCentre, 2, 16, tkCentre, 2},
        {-40, tkRight, 1, 15, tkRight, 1},
        {0xFFFFFF, tkBar, 15, 0xFFFFFF, tkBar, 15},
        {0x1000010, tkDecimal, 0, 0x10, tkDecimal, 0},  // only the low 24 bits
        {1000, 0x13, 0, 1000, 3, 0},                    // the kind keeps 4 bits
    };
    for (const TCase& c : cases) {
        Integer position, kind, leader;
        UnpackTabStop(MakeTabStop(c.Position, c.Kind, c.Leader), position, kind, leader);
        EXPECT_EQ(position, c.WantPosition) << c.Position;
        EXPECT_EQ(kind, c.WantKind) << c.Position;
        EXPECT_EQ(leader, c.WantLeader) << c.Position;
    }
}

TEST(TabTableTest, AddKeepsOneOfEachPackedValue) {
    TTabTable t;
    t.AddTab(MakeTabStop(720, tkLeft, 0));
    t.AddTab(MakeTabStop(720, tkLeft, 0));
    t.AddTab(MakeTabStop(720, tkRight, 0));
    t.AddTab(MakeTabStop(720, tkRight, 1));
    EXPECT_EQ(t.Count(), 3);
    EXPECT_EQ(t.IndexOfPosition(720), 2) << "the last stop at the position";
    EXPECT_TRUE(t.HasTabAt(720));
    EXPECT_FALSE(t.HasTabAt(721));
    // One call takes out one stop, though three share the position.
    t.DeleteTabAt(720);
    EXPECT_EQ(t.Count(), 2);
    EXPECT_EQ(TabStopKind(t.Stop(1)), tkRight);
    t.DeleteTabAt(5000);
    EXPECT_EQ(t.Count(), 2);
}

TEST(TabTableTest, AddRaisesSmallPositionsKeepingKindAndLeader) {
    TTabTable t;
    // Packed by hand, since MakeTabStop would raise the 3 to 15 itself; this way AddTab has to do
    // it, and before it looks for duplicates.
    t.AddTab(3u | (tkDecimal << 24) | (2u << 28));
    ASSERT_EQ(t.Count(), 1);
    EXPECT_EQ(t.Stop(0), MakeTabStop(15, tkDecimal, 2));
    t.AddTab(3u | (tkDecimal << 24) | (2u << 28));
    t.AddTab(MakeTabStop(0, tkDecimal, 2));
    EXPECT_EQ(t.Count(), 1) << "the same stop once raised";
}

TEST(TabTableTest, FiftyFirstStopIsIgnored) {
    TTabTable t;
    for (Integer i = 1; i <= MaxTabStopsPerTable + 1; ++i) t.AddTab(MakeTabStop(i * 100, tkLeft, 0));
    EXPECT_EQ(t.Count(), MaxTabStopsPerTable);
    EXPECT_FALSE(t.HasTabAt((MaxTabStopsPerTable + 1) * 100));
}

TEST(TabTableTest, SortOrdersByPositionKeepingTheOrderAtOnePosition) {
    TTabTable t;
    t.AddTab(MakeTabStop(2000, tkLeft, 0));
    t.AddTab(MakeTabStop(500, tkRight, 0));
    t.AddTab(MakeTabStop(500, tkLeft, 0));
    t.AddTab(MakeTabStop(1000, tkLeft, 0));
    t.Sort();
    EXPECT_EQ(TabPositions(t), (std::vector<Integer>{500, 500, 1000, 2000}));
    EXPECT_EQ(TabStopKind(t.Stop(0)), tkRight);
}

TEST(TabTableTest, NextStopSkipsBarTabsAndFollowsTableOrder) {
    TTabTable t;
    t.AddTab(MakeTabStop(1000, tkBar, 0));
    t.AddTab(MakeTabStop(1500, tkRight, 0));
    t.AddTab(MakeTabStop(1200, tkLeft, 0));
    // 1500 wins over the nearer 1200 because it was added first; a caller who wants the nearest
    // stop must sort before asking.
    EXPECT_EQ(t.NextTabStop(0, false), MakeTabStop(1500, tkRight, 0));
    EXPECT_EQ(t.NextTabStop(1500, false), MakeTabStop(NoTabPosition, tkLeft, 0));
    // The flag lets a stop exactly at the given position count.
    EXPECT_EQ(t.NextTabStop(1500, true), MakeTabStop(1500, tkRight, 0));
    EXPECT_EQ(TabStopPosition(TTabTable().NextTabStop(0, true)), NoTabPosition);
}

}  // namespace
