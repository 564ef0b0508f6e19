/*
 * Tests a list of document ranges as used for a selection of several pieces: editing and comparing
 * the list, normalising it, cutting ranges out and moving it along when the text changes. A
 * fragment holds at least one range, and "nothing" is one range whose start and end are equal.
 * Normalising sorts the ranges, merges those that overlap or touch and drops the empty ones;
 * several operations rely on it or end with it. Fragments also come from a pool, and its reuse,
 * double release and growth are covered too. The random tests at the end compare the results with
 * a plain map of covered cells.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <ostream>
#include <random>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "tests/document/model/PositionTestSupport.h"

using qrv::test::P;
using qrv::test::R;
using qrv::test::Places;

namespace {

// Reduces each range to paragraph and offset. Page and Line are left out, so a test that cares
// about them has to read them from the item itself.
std::vector<Places> Ranges(const TCompoundFragment& f) {
    std::vector<Places> out;
    for (Integer i = 0; i < f.GetCount(); ++i) {
        const TDocRange& r = *f.GetItem(i);
        out.push_back({r.Start.Par, r.Start.Offset, r.End.Par, r.End.Offset});
    }
    return out;
}

// Writes the ranges in the order given and does not normalise, which lets a test begin with
// unsorted, overlapping or empty ranges.
void Fill(TCompoundFragment& f, std::initializer_list<TDocRange> ranges) {
    f.SetCount(static_cast<Integer>(ranges.size()));
    Integer i = 0;
    for (const TDocRange& r : ranges) *f.GetItem(i++) = r;
}

// Holds an acquired fragment and releases it at the end of the scope.
class Pooled {
public:
    Pooled() : f_(AcquireCompoundFragment()) {}
    ~Pooled() { ReleaseCompoundFragment(f_); }
    // A copy would release the same fragment a second time.
    Pooled(const Pooled&) = delete;
    Pooled& operator=(const Pooled&) = delete;
    TCompoundFragment& operator*() const { return *f_; }
    TCompoundFragment* operator->() const { return f_; }
    TCompoundFragment* get() const { return f_; }

private:
    TCompoundFragment* f_;
};

}  // namespace

TEST(CompoundFragment, NewAndClearedFragmentsHoldOneZeroRange) {
    TCompoundFragment f;
    EXPECT_EQ(Ranges(f), (std::vector<Places>{{0, 0, 0, 0}}));
    EXPECT_TRUE(f.IsEmpty());
    EXPECT_EQ(f.GetLast(), f.GetItem(0));

    Fill(f, {R(1, 2, 3, 4), R(5, 6, 7, 8)});
    // Page is set because Ranges does not show it: a Clear that reset just the places would
    // otherwise pass.
    f.GetItem(0)->Start.Page = 9;
    f.ColumnBlock = true;
    f.Clear();
    EXPECT_EQ(Ranges(f), (std::vector<Places>{{0, 0, 0, 0}}));
    EXPECT_EQ(f.GetItem(0)->Start.Page, 0);
    EXPECT_FALSE(f.ColumnBlock);
}

TEST(CompoundFragment, SingleRangeAndExtent) {
    TCompoundFragment f;
    f.ColumnBlock = true;
    f.SetSingleRange(2, 1, 4, 0);
    EXPECT_EQ(Ranges(f), (std::vector<Places>{{2, 1, 4, 0}}));
    EXPECT_FALSE(f.ColumnBlock);
    EXPECT_FALSE(f.IsEmpty());

    Fill(f, {R(1, 5, 1, 9), R(3, 0, 3, 2), R(6, 1, 7, 4)});
    f.GetItem(0)->Start.Line = 12;
    f.GetItem(2)->End.Page = 3;
    EXPECT_EQ(f.GetLast(), f.GetItem(2));
    TDocRange extent;
    f.GetExtent(extent);
    EXPECT_EQ(extent.Start.Par, 1);
    EXPECT_EQ(extent.Start.Offset, 5);
    EXPECT_EQ(extent.Start.Line, 12);
    EXPECT_EQ(extent.End.Par, 7);
    EXPECT_EQ(extent.End.Offset, 4);
    EXPECT_EQ(extent.End.Page, 3);
}

TEST(CompoundFragment, IsEmptyOnlyForOneEmptyRange) {
    TCompoundFragment f;
    // Two empty ranges do not count as an empty fragment until Normalize has reduced them to one,
    // here the earlier at 0:3.
    Fill(f, {R(0, 3, 0, 3), R(0, 7, 0, 7)});
    EXPECT_FALSE(f.IsEmpty());
    f.Normalize();
    EXPECT_TRUE(f.IsEmpty());
    EXPECT_EQ(Ranges(f), (std::vector<Places>{{0, 3, 0, 3}}));
}

TEST(CompoundFragment, InsertDeleteAppendAssign) {
    TCompoundFragment f;
    f.SetSingleRange(0, 0, 0, 1);
    // An index equal to the count is allowed and appends.
    f.InsertItem(1, R(2, 0, 2, 1));
    f.InsertItem(0, R(9, 0, 9, 1));
    // The argument refers to a range inside the list that is being shifted, so its value must
    // survive the shift. The list 9, 0, 2 (by paragraph) becomes 9, 2, 0, 2.
    f.InsertItem(1, *f.GetItem(2));  // a range of the fragment itself
    EXPECT_EQ(Ranges(f), (std::vector<Places>{{9, 0, 9, 1}, {2, 0, 2, 1}, {0, 0, 0, 1}, {2, 0, 2, 1}}));
    f.DeleteItem(0);
    // The index counts in the list as the first deletion left it: 2, 0, 2 loses its last range.
    f.DeleteItem(2);
    EXPECT_EQ(Ranges(f), (std::vector<Places>{{2, 0, 2, 1}, {0, 0, 0, 1}}));

    TCompoundFragment other;
    Fill(other, {R(5, 0, 5, 3), R(1, 0, 1, 1)});
    other.ColumnBlock = true;
    // AppendRanges neither sorts nor takes over the ColumnBlock flag of the other fragment,
    // whereas Assign below copies both ranges and flag.
    f.AppendRanges(other);
    EXPECT_EQ(Ranges(f), (std::vector<Places>{{2, 0, 2, 1}, {0, 0, 0, 1}, {5, 0, 5, 3}, {1, 0, 1, 1}}));
    EXPECT_FALSE(f.ColumnBlock);
    // Appending a fragment to itself must stop at the four ranges it had at the start. Index 5
    // then holds the copy of index 1.
    f.AppendRanges(f);
    EXPECT_EQ(f.GetCount(), 8);
    EXPECT_EQ(Ranges(f)[5], (Places{0, 0, 0, 1}));

    f.Assign(other);
    EXPECT_EQ(Ranges(f), Ranges(other));
    EXPECT_TRUE(f.ColumnBlock);
    EXPECT_TRUE(f.SameAs(other));
}

TEST(CompoundFragment, SameAsComparesPlacesInOrder) {
    TCompoundFragment a, b;
    Fill(a, {R(0, 1, 0, 2), R(1, 1, 1, 2)});
    Fill(b, {R(0, 1, 0, 2), R(1, 1, 1, 2)});
    // Places alone are compared, so a different Line does not matter. Order and number of the
    // ranges do.
    b.GetItem(1)->End.Line = 44;
    EXPECT_TRUE(a.SameAs(b));
    Fill(b, {R(1, 1, 1, 2), R(0, 1, 0, 2)});
    EXPECT_FALSE(a.SameAs(b));
    Fill(b, {R(0, 1, 0, 2)});
    EXPECT_FALSE(a.SameAs(b));
}

TEST(CompoundFragment, ContainingRanges) {
    TCompoundFragment f;
    Fill(f, {R(0, 0, 0, 10), R(0, 2, 0, 6), R(3, 0, 4, 0)});
    struct Case {
        TDocRange range;
        Integer index;
    };
    // Both ends belong to a range here: the empty range at 4:0 lies in 3:0 to 4:0. A range that
    // merely overlaps, such as 0:9 to 0:11, is not contained.
    const Case cases[] = {
        {R(0, 3, 0, 5), 1},  // the highest containing index wins
        {R(0, 0, 0, 10), 0},
        {R(0, 7, 0, 10), 0},
        {R(0, 9, 0, 11), -1},
        {R(3, 5, 3, 9), 2},
        {R(4, 0, 4, 0), 2},
        {R(2, 0, 2, 1), -1},
    };
    for (const Case& c : cases) EXPECT_EQ(f.IndexOfContaining(c.range), c.index);

    TCompoundFragment other;
    // Every range of the other fragment must fit into some single range of f, in whatever order
    // they stand. The first lies in index 2 and the second in index 0; the range in paragraph 1
    // added below fits nowhere.
    Fill(other, {R(3, 1, 3, 2), R(0, 4, 0, 9)});
    EXPECT_TRUE(f.ContainsFragment(other));
    other.InsertItem(1, R(1, 0, 1, 1));
    EXPECT_FALSE(f.ContainsFragment(other));
}

// The two functions differ only at the end of a range. Position 0:4 is outside 0:2 to 0:4 for the
// half-open test and inside for the inclusive one.
TEST(CompoundFragment, PositionInFragment) {
    TCompoundFragment f;
    Fill(f, {R(0, 2, 0, 4), R(1, 0, 1, 3)});
    struct Case {
        TDocPosition pos;
        bool halfOpen, inclusive;
    };
    const Case cases[] = {
        {P(0, 1), false, false}, {P(0, 2), true, true}, {P(0, 4), false, true},
        {P(1, 1), true, true},   {P(1, 3), false, true}, {P(2, 0), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsPosInFragment(c.pos, f), c.halfOpen);
        EXPECT_EQ(IsPosInFragmentInclusive(c.pos, f), c.inclusive);
    }
}

TEST(CompoundFragment, Normalize) {
    struct Case {
        std::vector<TDocRange> in;
        std::vector<Places> out;
    };
    // In the overlap case the sorted ranges are 0:8 to 2:0, 1:0 to 1:5, 1:9 to 2:4 and 3:0 to 3:1.
    // The second lies within the first, the third starts before 2:0 and carries the end on to 2:4,
    // and the fourth starts later and stays apart.
    const Case cases[] = {
        // Touching ranges and an empty one at the end merge.
        {{R(0, 5, 0, 9), R(0, 0, 0, 5), R(0, 9, 0, 9)}, {{0, 0, 0, 9}}},
        // Two empty ranges: the first in order stays.
        {{R(0, 7, 0, 7), R(0, 3, 0, 3)}, {{0, 3, 0, 3}}},
        // Empty ranges apart from the others go.
        {{R(2, 0, 2, 0), R(0, 1, 0, 2), R(1, 4, 1, 4)}, {{0, 1, 0, 2}}},
        // Overlap across paragraphs; a contained range; a separate range.
        {{R(3, 0, 3, 1), R(0, 8, 2, 0), R(1, 0, 1, 5), R(1, 9, 2, 4)}, {{0, 8, 2, 4}, {3, 0, 3, 1}}},
        // Equal starts: the longer end wins.
        {{R(0, 2, 0, 3), R(0, 2, 0, 8), R(0, 2, 0, 5)}, {{0, 2, 0, 8}}},
        // Already normal.
        {{R(0, 0, 0, 1), R(0, 2, 0, 3)}, {{0, 0, 0, 1}, {0, 2, 0, 3}}},
    };
    for (const Case& c : cases) {
        TCompoundFragment f;
        f.SetCount(static_cast<Integer>(c.in.size()));
        for (std::size_t i = 0; i < c.in.size(); ++i) *f.GetItem(static_cast<Integer>(i)) = c.in[i];
        f.Normalize();
        EXPECT_EQ(Ranges(f), c.out);
        // GetLast has to follow the count after merging has shortened the list.
        EXPECT_EQ(f.GetLast(), f.GetItem(f.GetCount() - 1));
    }
}

// The end position moves over with its Page and Line. Taking just paragraph and offset would leave
// the layout values of the old end beside the new place.
TEST(CompoundFragment, MergingCopiesTheLaterEndWhole) {
    TCompoundFragment f;
    Fill(f, {R(0, 0, 0, 5), R(0, 3, 0, 9)});
    f.GetItem(1)->End.Page = 6;
    f.GetItem(1)->End.Line = 2;
    f.Normalize();
    ASSERT_EQ(f.GetCount(), 1);
    EXPECT_EQ(f.GetItem(0)->End.Page, 6);
    EXPECT_EQ(f.GetItem(0)->End.Line, 2);
}

TEST(CompoundFragment, Subtract) {
    struct Case {
        std::vector<TDocRange> from, cut;
        std::vector<Places> out;
    };
    // When nothing remains, the list still keeps one empty range, and it stands at the end of what
    // was there: cutting all of 0:3 to 0:5 leaves 0:5 to 0:5.
    const Case cases[] = {
        // A hole in the middle splits the range.
        {{R(0, 0, 0, 10)}, {R(0, 3, 0, 5)}, {{0, 0, 0, 3}, {0, 5, 0, 10}}},
        // Covering the only range leaves one empty range.
        {{R(0, 3, 0, 5)}, {R(0, 0, 0, 10)}, {{0, 5, 0, 5}}},
        // Head and tail cuts.
        {{R(0, 0, 0, 10)}, {R(0, 0, 0, 4)}, {{0, 4, 0, 10}}},
        {{R(0, 0, 0, 10)}, {R(0, 6, 1, 0)}, {{0, 0, 0, 6}}},
        // Several holes in one range, and a cut that misses.
        {{R(0, 0, 0, 20), R(2, 0, 2, 5)},
         {R(0, 2, 0, 4), R(0, 8, 0, 9), R(0, 15, 0, 16), R(1, 0, 1, 3)},
         {{0, 0, 0, 2}, {0, 4, 0, 8}, {0, 9, 0, 15}, {0, 16, 0, 20}, {2, 0, 2, 5}}},
        // One cut over two ranges.
        {{R(0, 0, 0, 5), R(0, 8, 0, 12)}, {R(0, 3, 0, 10)}, {{0, 0, 0, 3}, {0, 10, 0, 12}}},
        // Empty cuts remove nothing.
        {{R(0, 0, 0, 5)}, {R(0, 2, 0, 2)}, {{0, 0, 0, 5}}},
    };
    for (const Case& c : cases) {
        TCompoundFragment f, cut;
        f.SetCount(static_cast<Integer>(c.from.size()));
        for (std::size_t i = 0; i < c.from.size(); ++i) *f.GetItem(static_cast<Integer>(i)) = c.from[i];
        cut.SetCount(static_cast<Integer>(c.cut.size()));
        for (std::size_t i = 0; i < c.cut.size(); ++i) *cut.GetItem(static_cast<Integer>(i)) = c.cut[i];
        f.Subtract(cut);
        EXPECT_EQ(Ranges(f), c.out);
    }
}

TEST(CompoundFragment, SubtractItselfLeavesNothing) {
    TCompoundFragment f;
    Fill(f, {R(0, 0, 0, 5), R(1, 2, 1, 4)});
    // The ranges to cut are the very ones being changed, so Subtract must not lose sight of them
    // while it works.
    f.Subtract(f);
    EXPECT_TRUE(f.IsEmpty());
}

TEST(CompoundFragment, AdjustForReplace) {
    struct Case {
        // The numbers of codes taken away and put in at the position that is passed to the call.
        Integer oldCount, newCount;
        TDocRange in;
        Places out;
    };
    // Replacements at 0:4.
    const Case cases[] = {
        // Three codes become one: inside the old span clamps to the new
        // one, beyond it shifts, at the position stays.
        {3, 1, R(0, 4, 0, 6), {0, 4, 0, 4}},
        {3, 1, R(0, 2, 0, 9), {0, 2, 0, 7}},
        {3, 1, R(0, 4, 0, 4), {0, 4, 0, 4}},
        {3, 1, R(0, 5, 0, 8), {0, 4, 0, 6}},
        // Deletion of two codes.
        {2, 0, R(0, 5, 0, 10), {0, 4, 0, 8}},
        // Growth: everything after the old span moves on.
        {1, 4, R(0, 0, 0, 5), {0, 0, 0, 8}},
        {2, 5, R(0, 5, 0, 6), {0, 5, 0, 9}},
        // Other paragraphs never move.
        {3, 1, R(1, 6, 1, 9), {1, 6, 1, 9}},
        {3, 1, R(0, 2, 1, 9), {0, 2, 1, 9}},
    };
    for (const Case& c : cases) {
        TCompoundFragment f;
        *f.GetItem(0) = c.in;
        // With three codes replaced by one at 0:4 the old span reaches to 0:7. Offsets 5 and 6 lie
        // inside it and go back to 4, while 8 and 9 lie beyond it and shift by 1 - 3 = -2 to 6 and
        // 7. With two codes replaced by five, offset 5 still lies within the new span and stays,
        // and 6 moves to 9.
        f.AdjustForReplace(P(0, 4), c.oldCount, c.newCount);
        EXPECT_EQ(Ranges(f), (std::vector<Places>{c.out})) << c.oldCount << "->" << c.newCount;
    }
}

TEST(CompoundFragment, AdjustForReplaceNormalisesUnlessTheCountsAreEqual) {
    TCompoundFragment f;
    Fill(f, {R(0, 8, 0, 9), R(0, 0, 0, 2)});
    // Equal counts move no position, and the list is left as it is, even unsorted.
    f.AdjustForReplace(P(0, 4), 2, 2);
    EXPECT_EQ(Ranges(f), (std::vector<Places>{{0, 8, 0, 9}, {0, 0, 0, 2}}));
    // Six codes go at 0:2, so the old span ends at 0:8. The range 0:8 to 0:9 becomes 0:2 to 0:3,
    // touches 0:0 to 0:2 and merges with it after sorting.
    f.AdjustForReplace(P(0, 2), 6, 0);
    EXPECT_EQ(Ranges(f), (std::vector<Places>{{0, 0, 0, 3}}));
}

TEST(CompoundFragment, AdjustForDeleteInsert) {
    struct Case {
        const char* what;
        // The inserted range is given in places as they are after the deletion, since the deletion
        // is applied first.
        TDocRange deleted, inserted, in;
        Places out;
    };
    const TDocRange none = R(0, 0, 0, 0);
    // Text inserted exactly at a start leaves the start and moves the end, so the range takes it
    // in. In "delete then insert" the end 0:7 first falls to 0:5, then moves to paragraph 1 at
    // offset 5 - 2 + 1 = 4.
    const Case cases[] = {
        {"insert at the start grows the range", none, R(0, 2, 0, 5), R(0, 2, 0, 6), {0, 2, 0, 9}},
        {"insert at the end grows the range", none, R(0, 6, 0, 8), R(0, 2, 0, 6), {0, 2, 0, 8}},
        {"insert into an empty range fills it", none, R(0, 3, 0, 7), R(0, 3, 0, 3), {0, 3, 0, 7}},
        {"insert before moves the range", none, R(0, 1, 0, 3), R(0, 2, 0, 6), {0, 4, 0, 8}},
        {"insert after leaves it", none, R(0, 7, 0, 9), R(0, 2, 0, 6), {0, 2, 0, 6}},
        {"paragraphs inserted before", none, R(0, 1, 2, 3), R(0, 4, 1, 2), {2, 6, 3, 2}},
        {"later paragraphs follow an insertion", none, R(1, 5, 3, 0), R(2, 0, 4, 1), {4, 0, 6, 1}},
        {"delete inside shrinks", R(0, 3, 0, 5), none, R(0, 1, 0, 9), {0, 1, 0, 7}},
        {"delete over the start", R(0, 0, 0, 4), none, R(0, 2, 0, 9), {0, 0, 0, 5}},
        {"delete the range itself", R(0, 2, 0, 6), none, R(0, 2, 0, 6), {0, 2, 0, 2}},
        {"delete paragraphs before", R(0, 3, 2, 1), none, R(2, 4, 5, 0), {0, 6, 3, 0}},
        {"delete then insert", R(0, 2, 0, 4), R(0, 2, 1, 1), R(0, 1, 0, 7), {0, 1, 1, 4}},
    };
    for (const Case& c : cases) {
        TCompoundFragment f;
        *f.GetItem(0) = c.in;
        // An empty deletion or insertion at 0:0 moves nothing.
        f.AdjustForDeleteInsert(c.deleted, c.inserted);
        EXPECT_EQ(Ranges(f), (std::vector<Places>{c.out})) << c.what;
    }
}

TEST(CompoundFragment, AdjustForDeleteInsertIgnoresEqualRanges) {
    TCompoundFragment f;
    Fill(f, {R(0, 3, 0, 8), R(0, 9, 0, 9)});
    // Treated as two separate steps, the deletion would pull the start from 0:3 to 0:2 and the
    // insertion would leave it there. Equal ranges therefore change nothing, and the empty range
    // at 0:9 shows that the list is not normalised either.
    f.AdjustForDeleteInsert(R(0, 2, 0, 5), R(0, 2, 0, 5));
    EXPECT_EQ(Ranges(f), (std::vector<Places>{{0, 3, 0, 8}, {0, 9, 0, 9}}));
}

TEST(CompoundFragment, PoolHandsOutTheLastReleasedFirst) {
    TCompoundFragment* a = AcquireCompoundFragment();
    TCompoundFragment* b = AcquireCompoundFragment();
    ASSERT_NE(a, b);
    // Forty ranges make the fragment grow, so that the capacity checked later is more than a new
    // fragment needs by itself.
    b->SetCount(40);
    const Integer capacity = b->Capacity();
    b->ColumnBlock = true;
    b->GetItem(0)->Start.Page = 3;
    ReleaseCompoundFragment(a);
    ReleaseCompoundFragment(b);

    TCompoundFragment* again = AcquireCompoundFragment();
    // b was released after a and so comes back first. It is cleared to one zero range without its
    // flag and page, but keeps its storage, which saves growing it again.
    EXPECT_EQ(again, b);
    EXPECT_EQ(Ranges(*again), (std::vector<Places>{{0, 0, 0, 0}}));
    EXPECT_EQ(again->GetItem(0)->Start.Page, 0);
    EXPECT_FALSE(again->ColumnBlock);
    EXPECT_EQ(again->Capacity(), capacity);
    TCompoundFragment* next = AcquireCompoundFragment();
    EXPECT_EQ(next, a);
    ReleaseCompoundFragment(next);
    ReleaseCompoundFragment(again);
}

TEST(CompoundFragment, ReleasingTwiceDoesNotShareAFragment) {
    const Integer before = CompoundFragmentPoolCount();
    TCompoundFragment* f = AcquireCompoundFragment();
    ReleaseCompoundFragment(f);
    ReleaseCompoundFragment(f);
    ReleaseCompoundFragment(nullptr);
    // With an empty pool the fragment is newly made and its release gives a count of 1; otherwise
    // it was taken from the pool and the count returns to what it was. The second release and the
    // null add nothing.
    EXPECT_EQ(CompoundFragmentPoolCount(), before == 0 ? 1 : before);

    TCompoundFragment* x = AcquireCompoundFragment();
    TCompoundFragment* y = AcquireCompoundFragment();
    // Had the second release put the fragment in twice, both calls would have returned the same
    // pointer.
    EXPECT_NE(x, y);
    ReleaseCompoundFragment(y);
    ReleaseCompoundFragment(x);
}

TEST(CompoundFragment, PoolListDoublesWhenFull) {
    // Read and not assumed, because earlier tests in the same run may have enlarged the list.
    const Integer startCapacity = CompoundFragmentPoolCapacity();
    EXPECT_GE(startCapacity, 16384);
    std::vector<TCompoundFragment*> held;
    // One more than the list can hold. Taking that many empties the pool whatever it held before,
    // and giving them all back makes the last release exceed the capacity, which doubles.
    const Integer wanted = startCapacity + 1;
    for (Integer i = 0; i < wanted; ++i) held.push_back(AcquireCompoundFragment());
    EXPECT_EQ(CompoundFragmentPoolCount(), 0);
    for (TCompoundFragment* f : held) ReleaseCompoundFragment(f);
    EXPECT_EQ(CompoundFragmentPoolCount(), wanted);
    EXPECT_EQ(CompoundFragmentPoolCapacity(), 2 * startCapacity);
    // The most recently released comes back first.
    Pooled last;
    EXPECT_EQ(last.get(), held.back());
}

// An owner that outlives the pool at the end of the program (made before
// the pool, so destroyed after it) still releases its fragment safely.
TEST(CompoundFragmentDeathTest, ReleaseAfterThePoolIsGoneAtExit) {
    // In this style the child process starts the program anew and runs this test alone. A plain
    // fork would inherit a pool already made by earlier tests, and then the order of construction
    // that matters here would not arise.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct LateOwner {
        TCompoundFragment* Fragment = nullptr;
        // Runs during std::exit, which destroys static objects in the reverse order of their
        // construction. The release must cope with the pool being gone by then.
        ~LateOwner() { ReleaseCompoundFragment(Fragment); }
    };
    EXPECT_EXIT(
        {
            static LateOwner owner;
            owner.Fragment = AcquireCompoundFragment();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

// Seeded random checks against a model of covered cells: places p:o map to
// the key 100 p + o (offsets stay below 100), a range covers the cells
// [start key, end key).
namespace {

// Four paragraphs of 100 offsets each. Places run from 0:0 to 3:99, so the highest key is 399.
constexpr int Cells = 400;

// Keeps the order of positions as long as offsets stay below 100; 1:0 gives 100, just after 0:99.
Integer Key(const TDocPosition& p) { return p.Par * 100 + p.Offset; }

// Overlapping ranges mark the same cells again and empty ones mark none, so the result does not
// depend on order or merging.
std::vector<bool> Cover(const TCompoundFragment& f) {
    std::vector<bool> cells(Cells, false);
    for (Integer i = 0; i < f.GetCount(); ++i)
        for (Integer k = Key(f.GetItem(i)->Start); k < Key(f.GetItem(i)->End); ++k) cells[k] = true;
    return cells;
}

TDocRange RandomRange(std::mt19937& rng) {
    // A length of 0 is possible on purpose, so that empty ranges occur too.
    std::uniform_int_distribution<int> par(0, 3), offset(0, 99), len(0, 30), cross(0, 5);
    const Integer sp = par(rng), so = offset(rng);
    Integer ep = sp, eo = so + len(rng);
    // About one range in six runs into the next paragraph, unless it starts in the last one. Its
    // end offset may then be anything, as the later paragraph already puts it after the start.
    if (cross(rng) == 0 && sp < 3) {
        ep = sp + 1;
        eo = offset(rng);
    } else if (eo > 99) {
        // An offset of 100 or more would have the key of a place in the next paragraph. A start at
        // 90 with length 20 would reach 110 and is cut to 99.
        eo = 99;
    }
    return R(sp, so, ep, eo);
}

// Sorted, every range non-empty unless it is the only one, and a gap
// between neighbours (touching ranges would have merged).
void ExpectNormal(const TCompoundFragment& f, bool anyCover) {
    // A failure here leaves just this helper, not the test that called it.
    ASSERT_GE(f.GetCount(), 1);
    if (!anyCover) {
        EXPECT_EQ(f.GetCount(), 1);
        EXPECT_TRUE(f.IsEmpty());
        return;
    }
    for (Integer i = 0; i < f.GetCount(); ++i) {
        EXPECT_LT(CompareDocPositions(f.GetItem(i)->Start, f.GetItem(i)->End), 0) << "range " << i;
        if (i > 0) {
            // Strictly less, so that touching neighbours fail as well as overlapping ones.
            EXPECT_LT(CompareDocPositions(f.GetItem(i - 1)->End, f.GetItem(i)->Start), 0) << "range " << i;
        }
    }
}

bool Any(const std::vector<bool>& cells) {
    for (bool c : cells)
        if (c) return true;
    return false;
}

}  // namespace

TEST(CompoundFragment, RandomInsertionsNormaliseToTheirCover) {
    for (unsigned seed = 1; seed <= 200; ++seed) {
        // Names the seed in a failure message, so that the run can be repeated with it.
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        // An acquired fragment begins with the empty range at 0:0. It covers no cell, so it agrees
        // with the blank model, and Normalize has to get rid of it once other ranges exist.
        Pooled f;
        std::vector<bool> model(Cells, false);
        const int steps = std::uniform_int_distribution<int>(1, 25)(rng);
        for (int step = 0; step < steps; ++step) {
            const TDocRange r = RandomRange(rng);
            // The upper bound is the count itself, which makes insertion at the very end one of
            // the possible places.
            const Integer at = std::uniform_int_distribution<Integer>(0, f->GetCount())(rng);
            f->InsertItem(at, r);
            for (Integer k = Key(r.Start); k < Key(r.End); ++k) model[k] = true;
            // Normalising now and then in between lets later insertions meet an already merged
            // list. The model needs no such step, since insertions can only add cells.
            if (rng() % 4 == 0) {
                f->Normalize();
                EXPECT_EQ(Cover(*f), model);
                ExpectNormal(*f, Any(model));
            }
        }
        f->Normalize();
        EXPECT_EQ(Cover(*f), model);
        ExpectNormal(*f, Any(model));
        // Normalising again changes nothing.
        TCompoundFragment copy;
        copy.Assign(*f);
        copy.Normalize();
        EXPECT_TRUE(copy.SameAs(*f));
        for (Integer k = 0; k < Cells; ++k) {
            // Turns a cell back into its place, the reverse of Key: 237 is 2:37. The half-open
            // test has to agree with the model for every cell, range ends included.
            const TDocPosition pos = P(k / 100, k % 100);
            EXPECT_EQ(IsPosInFragment(pos, *f), static_cast<bool>(model[k])) << k;
        }
    }
}

TEST(CompoundFragment, RandomSubtractionsLeaveTheDifference) {
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        Pooled f;
        Pooled cut;
        const int n = std::uniform_int_distribution<int>(1, 12)(rng);
        const int m = std::uniform_int_distribution<int>(1, 12)(rng);
        // Sets the number of ranges outright, so the empty range from the pool is overwritten and
        // does not take part.
        f->SetCount(n);
        for (int i = 0; i < n; ++i) *f->GetItem(i) = RandomRange(rng);
        cut->SetCount(m);
        for (int i = 0; i < m; ++i) *cut->GetItem(i) = RandomRange(rng);
        // Fragments are kept normalised; the cut may be in any order.
        f->Normalize();

        // Taken before Subtract changes f. A cell should remain if f covered it and no range of
        // the cut does.
        std::vector<bool> expected = Cover(*f);
        const std::vector<bool> removed = Cover(*cut);
        for (int k = 0; k < Cells; ++k) expected[k] = expected[k] && !removed[k];

        f->Subtract(*cut);
        EXPECT_EQ(Cover(*f), expected);
        // Checks that the result is again sorted and without touching or empty ranges, which the
        // cell comparison alone cannot show.
        ExpectNormal(*f, Any(expected));
    }
}
