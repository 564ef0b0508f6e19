#include <gtest/gtest.h>

#include "document/layout/PageParams.h"

namespace {

TPageParams LetterPage() {
    TPageParams p;
    InitPageParams(p);
    return p;
}

TEST(PageParamsTest, ValidationClampsSizesMarginsAndDistances) {
    struct Case {
        const char* name;
        void (*set)(TPageParams&);
        void (*check)(const TPageParams&);
    };
    const Case cases[] = {
        {"page size", [](TPageParams& p) { p.PageWidth = 1000, p.PageHeight = 40000; },
         [](const TPageParams& p) {
             EXPECT_EQ(p.PageWidth, 1440);
             EXPECT_EQ(p.PageHeight, 31680);
         }},
        {"left before right", [](TPageParams& p) { p.LeftMargin = 7000, p.RightMargin = 7000; },
         [](const TPageParams& p) {
             EXPECT_EQ(p.LeftMargin, 7000);
             EXPECT_EQ(p.RightMargin, 5060);
         }},
        {"left alone too wide", [](TPageParams& p) { p.LeftMargin = 20000, p.RightMargin = -5; },
         [](const TPageParams& p) {
             EXPECT_EQ(p.LeftMargin, 12060);
             EXPECT_EQ(p.RightMargin, 0);
         }},
        {"top before bottom", [](TPageParams& p) { p.TopMargin = 15000, p.BottomMargin = 1440; },
         [](const TPageParams& p) {
             EXPECT_EQ(p.TopMargin, 15000);
             EXPECT_EQ(p.BottomMargin, 660);
         }},
        {"distances", [](TPageParams& p) { p.HeaderDistance = 10000, p.FooterDistance = -1; },
         [](const TPageParams& p) {
             EXPECT_EQ(p.HeaderDistance, 6336);
             EXPECT_EQ(p.FooterDistance, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPageParams p = LetterPage();
        c.set(p);
        ValidatePageParams(p);
        c.check(p);
    }
}

TEST(PageParamsTest, ValidationKeepsSoundValuesAndDerivedFields) {
    TPageParams p = LetterPage();
    p.TextWidth = 1234;
    p.PixelPageWidth = 99;
    const TPageParams before = p;
    ValidatePageParams(p);
    EXPECT_EQ(p, before);
}

TSectionFormat EqualColumns(Integer count, Integer gap) {
    TSectionFormat f;
    f.ColumnCount = count;
    f.EqualColumns = 1;
    f.ColumnSpacing = gap;
    return f;
}

TSectionFormat UnequalColumns(std::initializer_list<std::pair<Integer, Integer>> widthAndSpace) {
    TSectionFormat f;
    f.ColumnCount = static_cast<Integer>(widthAndSpace.size());
    Integer i = 0;
    for (auto [w, s] : widthAndSpace) {
        f.Columns[i].Width = w;
        f.Columns[i].SpaceAfter = s;
        ++i;
    }
    return f;
}

struct ExtentCase {
    const char* name;
    TSectionFormat columns;
    Integer index;
    TColumnRecord expected;  // start, width, space after, left edge, right edge
};

TEST(PageParamsTest, ColumnExtents) {
    const ExtentCase cases[] = {
        {"single column spans the text", EqualColumns(1, 720), 0, {0, 9360, 0, 0, 9360}},
        {"mixed count lays out as one column", EqualColumns(static_cast<Integer>(0x80000000), 720), 0,
         {0, 9360, 0, 0, 9360}},
        {"first of two equal", EqualColumns(2, 720), 0, {0, 4320, 720, 0, 4680}},
        {"last of two equal", EqualColumns(2, 720), 1, {5040, 4320, 0, 4680, 9360}},
        {"wide gap cut to 70 % of the text", EqualColumns(3, 5000), 1, {4212, 936, 3276, 2574, 6786}},
        {"first unequal", UnequalColumns({{3000, 360}, {2000, 500}, {4000, 0}}), 0, {0, 3000, 360, 0, 3180}},
        {"middle unequal", UnequalColumns({{3000, 360}, {2000, 500}, {4000, 0}}), 1, {3360, 2000, 500, 3180, 5610}},
        {"last unequal", UnequalColumns({{3000, 360}, {2000, 500}, {4000, 77}}), 2, {5860, 4000, 77, 5610, 9860}},
    };
    const TPageParams page = LetterPage();
    for (const ExtentCase& c : cases) {
        SCOPED_TRACE(c.name);
        TColumnRecord r;
        GetColumnExtent(c.columns, page, c.index, r);
        EXPECT_EQ(r, c.expected);
    }
}

TEST(PageParamsTest, FittingScalesUnequalWidthsToTheTextWidth) {
    const TPageParams page = LetterPage();
    TSectionFormat f = UnequalColumns({{3000, 360}, {5000, 999}});
    FitColumnWidthsToText(f, page);
    EXPECT_EQ(f.Columns[0].Width, 3375);
    EXPECT_EQ(f.Columns[1].Width, 5625);
    EXPECT_EQ(f.Columns[1].SpaceAfter, 999);
}

TEST(PageParamsTest, FittingLeavesEqualSingleFittingAndEmptyColumns) {
    const TPageParams page = LetterPage();
    const TSectionFormat cases[] = {
        [] {
            TSectionFormat f = UnequalColumns({{3000, 360}, {5000, 0}});
            f.EqualColumns = 1;
            return f;
        }(),
        UnequalColumns({{3000, 0}}),
        UnequalColumns({{4000, 360}, {5000, 0}}),
        UnequalColumns({{0, 360}, {0, 0}}),
    };
    for (const TSectionFormat& c : cases) {
        TSectionFormat f = c;
        FitColumnWidthsToText(f, page);
        EXPECT_EQ(f, c);
    }
}

}  // namespace
