// The sheet plan: page ranges, page lists, grids, booklet cell order and
// the passes of manual two-sided printing.

#include "document/layout/printing/PrintPlan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "document/layout/printing/DuplexAnswers.h"

namespace {

TEST(PageRangesTest, ItemsAreCheckedAgainstThePageCount) {
    struct TCase {
        const char* Text;
        bool Valid;
        std::vector<Integer> Pairs;
    } cases[] = {
        {"", true, {}},
        {"   ", true, {}},
        {"1,3,7-9", true, {0, 0, 2, 2, 6, 8}},
        {"2 - 4", true, {1, 3}},
        {"1;2", true, {0, 0, 1, 1}},
        {"1,1", true, {0, 0, 0, 0}},
        {"10", true, {9, 9}},   // envelope pages may be named
        {"0", false, {}},
        {"3-", false, {}},
        {"-5", false, {}},
        {"5-3", false, {}},
        {"11", false, {}},
        {"1,x", false, {}},
        {"1,,2", false, {}},
    };
    for (const TCase& c : cases) {
        std::vector<Integer> pairs;
        EXPECT_EQ(ParsePageRanges(c.Text, 10, pairs), c.Valid) << c.Text;
        // An invalid text adds nothing.
        EXPECT_EQ(pairs, c.Pairs) << c.Text;
    }
}

TEST(PageListTest, FilterAndReverseOrder) {
    EXPECT_EQ(ExpandPageList({0, 4}, pfOddPages, true), (std::vector<Integer>{4, 2, 0}));
    EXPECT_EQ(ExpandPageList({0, 4}, pfEvenPages, false), (std::vector<Integer>{1, 3}));
    EXPECT_EQ(ExpandPageList({2, 3, 0, 0, 0, 0}, pfAllPages, false), (std::vector<Integer>{2, 3, 0, 0}));
    EXPECT_TRUE(ExpandPageList({3, 1}, pfAllPages, false).empty());
}

TEST(SheetGridTest, TheLargestPagesWinAndTiesKeepThePortraitSheet) {
    // Two A4 pages per A4 sheet: side by side on a landscape sheet.
    TSheetChoice two = ChooseSheetGrid(1, 11906, 16838, 11906, 16838);
    EXPECT_EQ(two.Grid.Columns, 2);
    EXPECT_EQ(two.Grid.Rows, 1);
    EXPECT_EQ(two.Orientation, 1);
    EXPECT_EQ(two.SheetWidth, 16838);
    // Four pages: 2 x 2 on a portrait sheet (the landscape one ties).
    TSheetChoice four = ChooseSheetGrid(2, 11906, 16838, 11906, 16838);
    EXPECT_EQ(four.Orientation, 0);
    EXPECT_EQ(four.Grid.Columns, 2);
    // Square pages tie in both orientations and grids: the first is kept.
    TSheetChoice square = ChooseSheetGrid(1, 1000, 1000, 2000, 1000);
    EXPECT_EQ(square.Orientation, 0);
    EXPECT_EQ(square.Grid.Columns, 1);
    EXPECT_EQ(square.Grid.Rows, 2);
}

// Page-list positions on the sheet sides, blank cells as -1.
std::vector<std::vector<Integer>> Sides(const std::vector<Integer>& order, Integer n, Integer count) {
    std::vector<std::vector<Integer>> sides;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i % static_cast<std::size_t>(n) == 0) sides.emplace_back();
        sides.back().push_back(order[i] >= count ? -1 : order[i]);
    }
    return sides;
}

TEST(BookletTest, EightPagesTwoPerSideMakeTheSpreadsOfOneBooklet) {
    const auto sides = Sides(BookletSheetOrder(8, UnlimitedBooklet, 2, 2), 2, 8);
    // Pages 8|1, 2|7, 6|3, 4|5.
    EXPECT_EQ(sides, (std::vector<std::vector<Integer>>{{7, 0}, {1, 6}, {5, 2}, {3, 4}}));
}

TEST(BookletTest, EveryPageIsPrintedOnceInEveryLayout) {
    struct TCase {
        Integer Pages, Size, N, Columns;
    } cases[] = {{36, UnlimitedBooklet, 16, 4}, {36, 8, 4, 2}, {5, UnlimitedBooklet, 2, 2}, {1, 4, 2, 2},
                 {17, 12, 8, 4},           {64, 16, 16, 8}, {3, 4, 4, 2}};
    for (const TCase& c : cases) {
        const std::vector<Integer> order = BookletSheetOrder(c.Pages, c.Size, c.N, c.Columns);
        EXPECT_EQ(order.size() % static_cast<std::size_t>(2 * c.N), 0u);
        std::map<Integer, int> seen;
        for (Integer p : order)
            if (p < c.Pages) ++seen[p];
        EXPECT_EQ(static_cast<Integer>(seen.size()), c.Pages) << c.Pages << " pages, n " << c.N;
        for (const auto& [page, times] : seen) EXPECT_EQ(times, 1) << "page " << page;
    }
}

TEST(BookletTest, FoldedSheetsOfOneBookletReadInOrder) {
    // Two pages per side: each sheet folded in the middle; putting the
    // sheets of a booklet inside one another must give pages 1, 2, 3 ...
    const Integer pages = 12;
    const std::vector<Integer> order = BookletSheetOrder(pages, UnlimitedBooklet, 2, 2);
    const auto sides = Sides(order, 2, pages);
    // Sheet k (front 2k, back 2k + 1) carries, from outside in, the pages
    // k, k + 1 on its left halves and their mirror on the right.
    for (std::size_t sheet = 0; sheet * 2 + 1 < sides.size(); ++sheet) {
        const auto& front = sides[sheet * 2];
        const auto& back = sides[sheet * 2 + 1];
        const Integer k = static_cast<Integer>(sheet);
        EXPECT_EQ(front[1], 2 * k) << "sheet " << sheet;
        EXPECT_EQ(back[0], 2 * k + 1) << "sheet " << sheet;
        EXPECT_EQ(back[1], pages - 2 - 2 * k) << "sheet " << sheet;
        EXPECT_EQ(front[0], pages - 1 - 2 * k) << "sheet " << sheet;
    }
}

TEST(TwoSidedPassTest, FaceCodesOrderTheSides) {
    struct TCase {
        Byte Face;
        std::vector<Integer> First, Second;
        bool BlankBefore;
    } cases[] = {
        {0, {4, 2, 0}, {3, 1}, true},
        {1, {0, 2, 4}, {3, 1}, false},
        {2, {1, 3}, {4, 2, 0}, false},
        {3, {3, 1}, {4, 2, 0}, true},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(TwoSidedPassSides(5, c.Face, 0), c.First) << int(c.Face);
        EXPECT_EQ(TwoSidedPassSides(5, c.Face, 1), c.Second) << int(c.Face);
        EXPECT_EQ(BlankBeforeFirstPass(c.Face), c.BlankBefore) << int(c.Face);
    }
}

TEST(DuplexAnswersTest, RecordsAndTheStoredList) {
    EXPECT_EQ(EncodeDuplexAnswers(TDuplexAnswers{1, 0, 3}), "103");
    const TDuplexAnswers shortText = DecodeDuplexAnswers("1");
    EXPECT_EQ(shortText.Duplex, 0);
    EXPECT_EQ(shortText.FaceCode, 0);
    TStringList list;
    LoadDuplexAnswerList("Laser||013||Inkjet||100||", list);
    TDuplexAnswers found;
    // Names are compared without regard to case.
    ASSERT_TRUE(FindDuplexAnswers(list, "INKJET", found));
    EXPECT_EQ(found.Duplex, 1);
    EXPECT_FALSE(FindDuplexAnswers(list, "013", found)) << "a record line is no printer name";
    // Editing a known printer moves its two lines to the top.
    StoreDuplexAnswers(list, "inkjet", TDuplexAnswers{0, 1, 2});
    EXPECT_EQ(SaveDuplexAnswerList(list), "inkjet||012||Laser||013||");
    StoreDuplexAnswers(list, "New", TDuplexAnswers{});
    EXPECT_EQ(list.Strings(0), "New");
    EXPECT_EQ(list.Strings(1), "000");
    EXPECT_EQ(list.Count(), 6);
}

}  // namespace
