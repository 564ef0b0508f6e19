// The arithmetic of the object drags: the frame a picture handle gives for
// a mouse point (limits, kept proportion), the scales it leaves, and the
// cell edges a dragged column border or row bottom gives, by mode, and
// the rows a vertically merged cell takes along.

#include <gtest/gtest.h>

#include <vector>

#include "shell/dragging/ObjectDragMath.h"

// Table-driven checks of plain integer drag arithmetic, with no window or document involved. The
// picture tests go from the press offset to the tracked rectangle and then to a percentage. The
// column tests build rows from a left edge and right edges, ask for limits, move an edge and read
// the edges back as a list. The merge tests share one four-row table and cover which rows join a
// drag and when its mode drops to plain. This printer lets a failed rectangle comparison show its
// four coordinates.
static std::ostream& operator<<(std::ostream& out, const RECT& r) {
    return out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace {

// The grip is the grabbed edge minus the press point. With the press at (105, 205), the left edge
// gives 100 - 105 = -5 and the right edge 300 - 105 = 195. An axis the handle does not move gives
// 0, as y does for handles 4 and 5.
TEST(ObjectDragMath, TheGripLeadsFromThePressToTheGrabbedEdges) {
    const RECT r{100, 200, 300, 400};
    struct TCase {
        Byte Handle;
        POINT Grip;
    } cases[] = {
        {1, {-5, -5}}, {2, {0, -5}}, {3, {195, -5}}, {4, {-5, 0}},
        {5, {195, 0}}, {6, {-5, 195}}, {7, {0, 195}}, {8, {195, 195}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Handle));
        const POINT grip = ResizeGrip(c.Handle, r, POINT{105, 205});
        EXPECT_EQ(grip.x, c.Grip.x);
        EXPECT_EQ(grip.y, c.Grip.y);
    }
}

// An aspect of 0 leaves both axes free; otherwise it is width divided by height and applies to
// corner handles. The edges opposite the handle stay fixed, so limits are measured from them: the
// left edge stops at 300 - 10 = 290.
TEST(ObjectDragMath, AHandleMovesItsEdgesWithinTheLimitsAndCornersKeepTheProportion) {
    // A 200 x 100 picture at (100, 100); sizes 10 x 5 to 2000 x 1000.
    const RECT start{100, 100, 300, 200};
    // With the proportion kept, the axis pulled further out decides. For top left at (0, 90) the
    // mouse asks for 300 x 110; a width of 300 needs a height of 150, so the top goes to 200 - 150
    // = 50 rather than 90. At the largest size both axes stop together, at 2000 x 1000.
    struct TCase {
        const char* Why;
        Byte Handle;
        POINT Point;
        double Aspect;
        RECT Want;
    } cases[] = {
        {"the right edge follows the mouse", 5, {350, 150}, 0, {100, 100, 350, 200}},
        {"the bottom edge alone", 7, {999, 260}, 0, {100, 100, 300, 260}},
        {"top left moves both of its edges", 1, {80, 90}, 0, {80, 90, 300, 200}},
        {"not past the smallest size", 5, {50, 150}, 0, {100, 100, 110, 200}},
        {"not past the largest size", 8, {5000, 5000}, 0, {100, 100, 2100, 1100}},
        {"the left edge stops at the smallest size", 4, {400, 150}, 0, {290, 100, 300, 200}},
        {"outward along x only: the height follows", 8, {500, 200}, 2.0, {100, 100, 500, 300}},
        {"outward along y only: the width follows", 8, {300, 300}, 2.0, {100, 100, 500, 300}},
        {"top left with the proportion", 1, {0, 90}, 2.0, {0, 50, 300, 200}},
        {"a side handle ignores the proportion", 5, {500, 150}, 2.0, {100, 100, 500, 200}},
        {"the proportion stops at the largest size", 8, {2500, 400}, 2.0, {100, 100, 2100, 1100}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        const TResizeTrack track{c.Handle, start, SIZE{10, 5}, SIZE{2000, 1000}, c.Aspect};
        EXPECT_EQ(TrackResizeRect(track, c.Point), c.Want);
    }
}

// The scale is shown size over own size in percent, held to 5 to 1000: 10 of 1500 is below one
// percent and gives 5, while 30000 of 1500 would be 2000 and gives 1000. An own size of 0 cannot
// be divided by and gives 100.
TEST(ObjectDragMath, ScalesStayBetweenFiveAndAThousandPercent) {
    struct TCase {
        Integer Shown, Own, Want;
    } cases[] = {
        {1500, 1500, 100}, {3000, 1500, 200}, {750, 1500, 50}, {10, 1500, 5}, {30000, 1500, 1000}, {100, 0, 100},
    };
    for (const TCase& c : cases) EXPECT_EQ(PictureScalePercent(c.Shown, c.Own), c.Want) << c.Shown << " / " << c.Own;
}

// A row of cells whose right edges are given, starting at left.
TRowRecord Row(Integer left, std::vector<Integer> rights) {
    TRowRecord row;
    row.Left = left;
    row.CellCount = static_cast<Integer>(rights.size());
    for (std::size_t i = 0; i < rights.size(); ++i) row.Cells[i].Right = rights[i];
    return row;
}

// Puts the left edge first, so a row of n used cells gives n + 1 edges and a moved left edge shows
// up in the comparison too.
std::vector<Integer> Edges(const TRowRecord& row) {
    std::vector<Integer> edges{row.Left};
    for (Integer i = 0; i < row.UsedCells(); ++i) edges.push_back(row.Cells[i].Right);
    return edges;
}

// Left and Right are the indexes of the cells on either side of the edge, with -1 where the row
// ends. A distance of 3 still hits (1997 for 2000) and 4 misses (1004 for 1000).
TEST(ObjectDragMath, AColumnEdgeIsFoundWithinItsTolerance) {
    const TRowRecord row = Row(0, {1000, 2000, 3000});
    struct TCase {
        Integer X, Left, Right;
        bool Found;
    } cases[] = {
        {0, -1, 0, true}, {1002, 0, 1, true}, {1997, 1, 2, true}, {3000, 2, -1, true}, {1500, -1, -1, false},
        {1004, -1, -1, false},
    };
    for (const TCase& c : cases) {
        // Starting at 7, which no case expects, shows that both indexes are written even when no
        // edge is found.
        Integer left = 7, right = 7;
        EXPECT_EQ(FindColumnEdge(row, c.X, left, right), c.Found) << c.X;
        EXPECT_EQ(left, c.Left) << c.X;
        EXPECT_EQ(right, c.Right) << c.X;
    }
}

// Limits are positions of the edge, not distances. Under Ctrl the right side is 2000 wide with
// cells of 1000, so it may shrink to 2000 * 180 / 1000 = 360, which puts the upper limit at 3000 -
// 360 = 2640. Moving by 500 leaves 1500 for those two cells, 750 each, hence 2250.
TEST(ObjectDragMath, AColumnBorderMovesByItsModeWithinItsLimits) {
    struct TCase {
        const char* Why;
        Integer Edge;
        TEdgeMode Mode;
        Integer Delta;
        TEdgeLimits Limits;
        std::vector<Integer> Want;
    } cases[] = {
        {"plain: only the edge moves, both neighbours keep 180", 1000, TEdgeMode::Plain, 500, {180, 1820},
         {0, 1500, 2000, 3000}},
        {"Shift: the cells on the right keep their widths", 1000, TEdgeMode::Shift, 500, {180, 9000},
         {0, 1500, 2500, 3500}},
        {"Ctrl: both sides rescale, the outer edges stay", 1000, TEdgeMode::Proportional, 500, {180, 2640},
         {0, 1500, 2250, 3000}},
        {"plain at the row's right edge: up to the far right", 3000, TEdgeMode::Plain, 400, {2180, 9000},
         {0, 1000, 2000, 3400}},
        {"plain at the row's left edge", 0, TEdgeMode::Plain, -300, {-5000, 820}, {-300, 1000, 2000, 3000}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        TRowRecord row = Row(0, {1000, 2000, 3000});
        // The limits have to be taken before the move, because c.Edge names the old position and
        // the row no longer has an edge there afterwards.
        const TEdgeLimits limits = ColumnEdgeLimits({&row}, c.Edge, c.Mode, -5000, 9000);
        EXPECT_EQ(limits.Low, c.Limits.Low);
        EXPECT_EQ(limits.High, c.Limits.High);
        ASSERT_TRUE(MoveColumnEdge(row, c.Edge, c.Delta, c.Mode));
        EXPECT_EQ(Edges(row), c.Want);
    }
}

// The tightest row wins on each side: the lower limit is the larger of 0 + 180 and 400 + 180, the
// upper one the smaller of 2000 - 180 and 1300 - 180.
TEST(ObjectDragMath, LimitsComeFromTheClosestNeighboursOfAllRowsAndNarrowCellsStayPut) {
    const TRowRecord a = Row(0, {1000, 2000});
    const TRowRecord b = Row(0, {400, 1000, 1300});
    const TEdgeLimits plain = ColumnEdgeLimits({&a, &b}, 1000, TEdgeMode::Plain, -5000, 9000);
    EXPECT_EQ(plain.Low, 580) << "b's left neighbour edge lies further right";
    EXPECT_EQ(plain.High, 1120) << "b's right neighbour edge lies nearer";
    // Ctrl: b's narrowest left cell (400) lets its left side (1000) shrink
    // by 1000 - 1000 * 180 / 400 = 550.
    const TEdgeLimits scaled = ColumnEdgeLimits({&a, &b}, 1000, TEdgeMode::Proportional, -5000, 9000);
    EXPECT_EQ(scaled.Low, 450);
    // A cell already below the minimum keeps the edge where it stands.
    const TRowRecord narrow = Row(0, {100, 1000});
    // The usual lower limit would be 0 + 180 = 180, right of the edge at 100, and would push the
    // edge outward before any drag. The limit is therefore held at the edge itself.
    const TEdgeLimits stuck = ColumnEdgeLimits({&narrow}, 100, TEdgeMode::Plain, -5000, 9000);
    EXPECT_EQ(stuck.Low, 100);
    // Rows not sharing their outer edges fall back to the plain mode.
    EXPECT_EQ(EffectiveEdgeMode({&a, &b}, TEdgeMode::Proportional), TEdgeMode::Plain);
    EXPECT_EQ(EffectiveEdgeMode({&a, &a}, TEdgeMode::Proportional), TEdgeMode::Proportional);
    EXPECT_EQ(EffectiveEdgeMode({&a, &b}, TEdgeMode::Shift), TEdgeMode::Shift);
    TRowRecord moved = a;
    EXPECT_FALSE(MoveColumnEdge(moved, 1500, 100, TEdgeMode::Plain)) << "no edge there";
    EXPECT_EQ(Edges(moved), Edges(a));
}

// Four rows of cells at 1000, 2000, 3000; the first cell of rows 0 and 1
// is merged down, and so is the last cell of rows 1 to 3.
std::vector<TRowRecord> MergedTable() {
    std::vector<TRowRecord> rows(4, Row(0, {1000, 2000, 3000}));
    rows[0].Cells[0].Merged = rows[0].Cells[0].MergeFirst = true;
    rows[1].Cells[0].Merged = true;
    rows[1].Cells[2].Merged = rows[1].Cells[2].MergeFirst = true;
    rows[2].Cells[2].Merged = rows[3].Cells[2].Merged = true;
    return rows;
}

// Both cells touching the edge count, and a merge is followed up and down from the picked row. Row
// 2 at 2000 touches the last cell, merged over rows 1 to 3, so all three come back in ascending
// order; at 1000 it touches no merged cell and stays alone.
TEST(ObjectDragMath, AColumnEdgeBesideAMergedCellTakesTheMergedRowsAlong) {
    const std::vector<TRowRecord> rows = MergedTable();
    std::vector<const TRowRecord*> table;
    // The loop variable must be a reference: the table holds addresses into rows, and a copy would
    // leave them dangling.
    for (const TRowRecord& row : rows) table.push_back(&row);
    struct TCase {
        const char* Why;
        Integer Edge;
        std::vector<std::size_t> Picked, Want;
    } cases[] = {
        {"the merge's top row brings its continuation", 1000, {0}, {0, 1}},
        {"a continuation brings the rows above", 1000, {1}, {0, 1}},
        {"a row outside the merge stays alone", 1000, {2}, {2}},
        {"the middle of a longer merge brings all of it", 2000, {2}, {1, 2, 3}},
        {"an edge away from the merged cells", 2000, {0}, {0}},
        {"the row's left edge beside the merged first cell", 0, {1}, {0, 1}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        EXPECT_EQ(RowsMergedAtEdge(table, c.Picked, c.Edge), c.Want);
    }
}

// Shift moves the cells right of the edge and Ctrl rescales those on both sides, so a merged cell
// away from the edge can be affected as well. If its merge reaches a row that is not dragged, its
// parts would no longer line up, and the mode becomes Plain.
TEST(ObjectDragMath, ShiftAndCtrlDragsFallBackToPlainWhenAMovedMergedCellLeavesTheDraggedRows) {
    const std::vector<TRowRecord> rows = MergedTable();
    std::vector<const TRowRecord*> table;
    for (const TRowRecord& row : rows) table.push_back(&row);
    struct TCase {
        const char* Why;
        Integer Edge;
        std::vector<std::size_t> Dragged;
        TEdgeMode Wanted, Want;
        // An empty span leaves the whole row in play. For row 0, {1, 3} starts after the merged
        // first cell, so Ctrl stays; {0, 2} includes that cell while row 1 is not dragged, so Ctrl
        // becomes Plain.
        TEdgeSpan Span;
    } cases[] = {
        {"Shift moves the merged last cell of row 1 without rows 2 and 3", 1000, {0, 1}, TEdgeMode::Shift,
         TEdgeMode::Plain, {}},
        {"Shift with the whole merge dragged", 1000, {0, 1, 2, 3}, TEdgeMode::Shift, TEdgeMode::Shift, {}},
        {"Shift left of no merged cell", 2000, {0}, TEdgeMode::Shift, TEdgeMode::Shift, {}},
        {"Ctrl scales the merged first cell of row 1 without row 0", 2000, {1, 2, 3}, TEdgeMode::Proportional,
         TEdgeMode::Plain, {}},
        {"Ctrl within a span that leaves the merged cell out", 2000, {0}, TEdgeMode::Proportional,
         TEdgeMode::Proportional, {1, 3}},
        {"Ctrl within a span that holds it", 1000, {0}, TEdgeMode::Proportional, TEdgeMode::Plain, {0, 2}},
        {"plain stays plain", 1000, {1}, TEdgeMode::Plain, TEdgeMode::Plain, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        EXPECT_EQ(MergeSafeEdgeMode(table, c.Dragged, c.Edge, c.Wanted, c.Span), c.Want);
    }
}

// The sign of the recorded height carries its kind: negative is exact, positive is a minimum, 0 is
// automatic. An automatic row is judged against its laid-out height: 700 over 400 is stored as a
// minimum, 200 under 400 leaves 0. With Merged set, 60 is raised to 180.
TEST(ObjectDragMath, ADraggedRowBottomKeepsTheKindOfItsHeight) {
    struct TCase {
        const char* Why;
        Integer Record, LaidOut, New;
        bool Merged;
        Integer Want;
    } cases[] = {
        {"exact stays exact", -400, 400, 700, false, -700},
        {"at least stays at least", 300, 400, 700, false, 700},
        {"automatic dragged down becomes a minimum", 0, 400, 700, false, 700},
        {"automatic dragged up stays automatic", 0, 400, 200, false, 0},
        {"merged cells alone keep 180", 300, 400, 60, true, 180},
    };
    for (const TCase& c : cases) EXPECT_EQ(DraggedRowHeight(c.Record, c.LaidOut, c.New, c.Merged), c.Want) << c.Why;
}

}  // namespace
