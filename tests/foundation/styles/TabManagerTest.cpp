/*
 * Checks how tab tables are stored and how the working tab stops of a paragraph are derived.
 * GetTableIndex files a table and returns the index that a paragraph format carries in psTabTable.
 * PrepareTabs combines that table with the right indent and the default interval into the work
 * table, which WorkTable and NextTabStop then read, so it has to run before them. The expected
 * positions are put together with Steps and Join.
 */
#include <gtest/gtest.h>

#include <vector>

#include "document/model/Document.h"
#include "document/model/Par.h"
#include "foundation/styles/TabManager.h"
#include "tests/foundation/styles/TabTestSupport.h"

namespace {

using qrv::test::TabPositions;

// Stops are added as given and not sorted, because their order matters to GetTableIndex. Each
// number is a stop packed by MakeTabStop from position, kind and leader.
TTabTable TableOf(const std::vector<Cardinal>& stops) {
    TTabTable t;
    for (const Cardinal s : stops) t.AddTab(s);
    return t;
}

// Every step from first to last inclusive.
std::vector<Integer> Steps(Integer first, Integer step, Integer last) {
    // The last value is included only when a step lands on it: with steps of 720 and a last value
    // of 21680 the list ends at 21600.
    std::vector<Integer> p;
    for (Integer x = first; x <= last; x += step) p.push_back(x);
    return p;
}

std::vector<Integer> Join(std::vector<Integer> a, const std::vector<Integer>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class TabManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        par.Format = DefaultParFormat;
        par.Owner = &doc;
    }

    // Sets all three inputs on each call, so none carries over between cases. The result refers to
    // the manager's own work table, whose content changes with the next call.
    const TTabTable& Prepare(Integer tabTable, Integer rightIndent, Integer interval) {
        par.Format[psTabTable] = tabTable;
        par.Format[psRightIndent] = rightIndent;
        doc.DefaultTabInterval = interval;
        tabs.PrepareTabs(par.Format, par.Owner->DefaultTabInterval);
        return tabs.WorkTable();
    }

    // The paragraph points to the document, which is declared first and so destroyed last.
    TDoc doc{true};
    TTabManager tabs;
    TPar par;
};

TEST_F(TabManagerTest, EqualStopsShareOneIndex) {
    const TTabTable a = TableOf({MakeTabStop(1000, tkLeft, 0), MakeTabStop(2000, tkRight, 1)});
    const TTabTable reversed = TableOf({MakeTabStop(2000, tkRight, 1), MakeTabStop(1000, tkLeft, 0)});
    // An empty table is not stored and gets -1, so the first table with stops still gets index 0.
    EXPECT_EQ(tabs.GetTableIndex(TTabTable()), -1);
    const Integer ia = tabs.GetTableIndex(a);
    EXPECT_EQ(ia, 0);
    EXPECT_EQ(tabs.GetTableIndex(TableOf(a.Stops())), ia);
    TTabTable sorted = reversed;
    EXPECT_EQ(tabs.GetTableIndex(reversed), 1) << "another order is another table";
    sorted.Sort();
    EXPECT_EQ(tabs.GetTableIndex(sorted), ia);
    EXPECT_EQ(tabs.GetTableIndex(TableOf({MakeTabStop(1000, tkLeft, 0)})), 2) << "a prefix is another table";
    EXPECT_EQ(tabs.TableCount(), 3);
    EXPECT_EQ(tabs.Table(-1), nullptr);
    EXPECT_EQ(tabs.Table(3), nullptr);
}

TEST_F(TabManagerTest, EffectiveStops) {
    const Integer explicit1000 = tabs.GetTableIndex(TableOf({MakeTabStop(1000, tkLeft, 0)}));
    const Integer withBar = tabs.GetTableIndex(
        TableOf({MakeTabStop(300, tkBar, 0), MakeTabStop(1000, tkRight, 2), MakeTabStop(5000, tkCentre, 0)}));
    const Integer beyond = tabs.GetTableIndex(TableOf({MakeTabStop(31000, tkLeft, 0), MakeTabStop(31500, tkLeft, 0)}));
    struct TCase {
        const char* Name;
        Integer Table, RightIndent, Distance;
        std::vector<Integer> Want;
    };
    // The limit is 31680 minus the right indent. Defaults are multiples of the interval beyond the
    // last explicit stop: 1440 follows 1000, and 5040 follows 5000. With an indent of 1000 the
    // limit is 30680, so 31000 stays as the one stop beyond it and 31500 is dropped. An interval
    // of 5 starts at the minimum of 15 and goes on with 20.
    const std::vector<TCase> cases = {
        {"defaults only", -1, 0, 720, Steps(720, 720, 31680)},
        {"explicit then defaults", explicit1000, 0, 720, Join({1000}, Steps(1440, 720, 31680))},
        {"bar tabs are no stops", withBar, 0, 720, Join({1000, 5000}, Steps(5040, 720, 31680))},
        {"right indent lowers the limit", -1, 10000, 720, Steps(720, 720, 21680)},
        {"negative right indent raises it", -1, -720, 720, Steps(720, 720, 32400)},
        {"only the first stop beyond the limit survives", beyond, 1000, 720, {31000}},
        {"no stop within the limit still gives one", -1, 31680, 720, {720}},
        {"distance 0 counts as 720", -1, 0, 0, Steps(720, 720, 31680)},
        {"negative distance counts as 720", -1, 0, -5, Steps(720, 720, 31680)},
        {"an unknown table is none", 77, 0, 720, Steps(720, 720, 31680)},
        {"undefined right indent counts as 0", -1, UndefinedAttr, 1440, Steps(1440, 1440, 31680)},
        {"tiny distances raise to the minimum once", -1, 31600, 5, Join({15}, Steps(20, 5, 80))},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(TabPositions(Prepare(c.Table, c.RightIndent, c.Distance)), c.Want) << c.Name;
    }
    // The bar at 300 is gone, so stop 0 is the one at 1000, with its kind and leader kept.
    EXPECT_EQ(TabStopKind(Prepare(withBar, 0, 720).Stop(0)), tkRight);
    EXPECT_EQ(TabStopLeader(Prepare(withBar, 0, 720).Stop(0)), 2);
    // This reads the work table left by the last Prepare call. The stop at 1000 itself does not
    // count, so the answer is the one at 5000.
    EXPECT_EQ(tabs.NextTabStop(1000, false), MakeTabStop(5000, tkCentre, 0));
}

TEST_F(TabManagerTest, WorkTableIsRebuiltWhenTableDistanceOrRightIndentChange) {
    Prepare(-1, 0, 720);
    EXPECT_EQ(TabStopPosition(tabs.WorkTable().Stops().back()), 31680);
    Prepare(-1, 0, 1440);
    EXPECT_EQ(TabStopPosition(tabs.WorkTable().Stop(0)), 1440);
    // The last stop depends on the right indent, so the same table and
    // distance with another indent is another work table.
    Prepare(-1, 1440, 1440);
    // 31680 - 1440 = 30240, which is also a multiple of 1440.
    EXPECT_EQ(TabStopPosition(tabs.WorkTable().Stops().back()), 30240);
    const Integer table = tabs.GetTableIndex(TableOf({MakeTabStop(100, tkLeft, 0)}));
    Prepare(table, 1440, 1440);
    EXPECT_EQ(TabStopPosition(tabs.WorkTable().Stop(0)), 100);
}

TEST_F(TabManagerTest, ParagraphWithoutDocumentGetsTheStandardInterval) {
    // Without a document there is no interval to pass, and the 0 given instead counts as 720.
    tabs.PrepareTabs(par.Format, 0);
    EXPECT_EQ(TabPositions(tabs.WorkTable()), Steps(720, 720, 31680));
}

TEST_F(TabManagerTest, DefaultStopsFromTinyDistanceStayLinear) {
    const TTabTable& work = Prepare(-1, 0, 1);
    // The stops run from the minimum of 15 up to 31680 in steps of 1, which makes 31666 of them.
    EXPECT_EQ(work.Count(), 31680 - 15 + 1);
    EXPECT_EQ(TabStopPosition(work.Stops().back()), 31680);
}

}  // namespace
