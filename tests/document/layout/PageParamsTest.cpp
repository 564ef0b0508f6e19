/*
 * Checks page-setup arithmetic in twips and the small page preview drawn from it. The plain tests
 * start from a default letter page, alter it or pair it with a section's columns, run one model
 * function and compare exact integers. The fixture tests paint such a page into a bitmap and read
 * single pixels back, so their expected coordinates depend on how twips round to pixels. They
 * reach their colours through the global ColorManager, which the fixture swaps before painting and
 * puts back afterwards.
 */
#include <gtest/gtest.h>

#include "document/model/PageParams.h"
#include "foundation/styles/FormatRecords.h"
#include "foundation/graphics/ColorManager.h"
#include "platform/gui/Bitmap.h"

namespace {

// The expected numbers below rest on these defaults: a page of 12240 x 15840 twips with 9360 twips
// of text width. Changing the defaults shifts nearly every expectation.
TPageParams LetterPage() {
    TPageParams p;
    InitPageParams(p);
    return p;
}

TEST(PageParamsTest, ValidationClampsSizesMarginsAndDistances) {
    struct Case {
        const char* name;
        // Plain function pointers, so the lambdas in the table cannot capture anything.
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
             // At least 180 twips of text must remain, and the left margin is served first: 12240
             // - 180 - 7000 leaves 5060 for the right.
             EXPECT_EQ(p.LeftMargin, 7000);
             EXPECT_EQ(p.RightMargin, 5060);
         }},
        {"left alone too wide", [](TPageParams& p) { p.LeftMargin = 20000, p.RightMargin = -5; },
         [](const TPageParams& p) {
             // The left margin alone is cut to 12240 - 180 = 12060, which uses up the whole
             // allowance; the negative right margin rises to 0.
             EXPECT_EQ(p.LeftMargin, 12060);
             EXPECT_EQ(p.RightMargin, 0);
         }},
        {"top before bottom", [](TPageParams& p) { p.TopMargin = 15000, p.BottomMargin = 1440; },
         [](const TPageParams& p) {
             // The same rule holds vertically, with top served before bottom: 15840 - 180 - 15000
             // = 660.
             EXPECT_EQ(p.TopMargin, 15000);
             EXPECT_EQ(p.BottomMargin, 660);
         }},
        {"distances", [](TPageParams& p) { p.HeaderDistance = 10000, p.FooterDistance = -1; },
         [](const TPageParams& p) {
             // The upper limit is 40 % of the page height: 15840 * 0.4 = 6336.
             EXPECT_EQ(p.HeaderDistance, 6336);
             EXPECT_EQ(p.FooterDistance, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh page, so one case's clamped values cannot leak into the next.
        TPageParams p = LetterPage();
        c.set(p);
        ValidatePageParams(p);
        c.check(p);
    }
}

TEST(PageParamsTest, ValidationKeepsSoundValuesAndDerivedFields) {
    TPageParams p = LetterPage();
    // Neither value matches the page, so the comparison fails if validation recomputes derived
    // fields instead of leaving them alone.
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

// Each pair is a width and the space after it. The column count comes from the list length, so the
// list must fit in the Columns array.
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

// Neighbouring columns share an edge in the middle of their gap, while the outer edges get no half
// gap. In the wide-gap case two gaps of 5000 exceed 70 % of 9360, which is 6552, so each becomes
// 3276 and each column (9360 - 6552) / 3 = 936. Column 1 then starts at 936 + 3276 = 4212, and its
// edges lie 1638 beyond either side. Unequal widths are taken as given, even where they overrun
// the text width.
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
    // Only the gap between the columns is subtracted: 9360 - 360 = 9000 is shared over 8000 twips
    // of widths, a factor of 1.125.
    EXPECT_EQ(f.Columns[0].Width, 3375);
    EXPECT_EQ(f.Columns[1].Width, 5625);
    // The space after the last column is neither counted nor scaled.
    EXPECT_EQ(f.Columns[1].SpaceAfter, 999);
}

TEST(PageParamsTest, FittingLeavesEqualSingleFittingAndEmptyColumns) {
    const TPageParams page = LetterPage();
    // In order: equal columns, a single column, widths that already add up to 9000, and widths
    // totalling zero, which offer no ratio to scale by.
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

// The miniature page drawn into a bitmap with a palette of distinct
// colours: ink 0 black, paper 3 white, frame 6 blue, grey ink 7 grey, and
// a green background.
class PageThumbnailTest : public testing::Test {
protected:
    static constexpr COLORREF Ink = RGB(0, 0, 0);
    static constexpr COLORREF Paper = RGB(255, 255, 255);
    static constexpr COLORREF Frame = RGB(0, 0, 255);
    static constexpr COLORREF Grey = RGB(128, 128, 128);
    static constexpr COLORREF Back = RGB(0, 255, 0);

    void SetUp() override {
        // The painter takes its colours from this global, so it must point at the test's palette
        // before the first Paint.
        saved_ = ColorManager;
        ColorManager = &manager_;
        TColorPalette& p = manager_.ActivePalette();
        p[0].SetColor(Ink);
        p[3].SetColor(Paper);
        p[6].SetColor(Frame);
        p[7].SetColor(Grey);
        bitmap.SetSize(140, 180);
        bitmap.Canvas().Brush.Color = Back;
    }
    // manager_ dies with the fixture, so the global must be restored here or it would dangle into
    // later tests.
    void TearDown() override { ColorManager = saved_; }

    void Paint(const TPageParams& params, Byte flags, Byte applyTo, const TPageNumberInfo* number = nullptr,
               const TSectionFormat* columns = nullptr) {
        PaintPageThumbnail(bitmap.Canvas(), RECT{0, 0, 140, 180}, params, flags, applyTo, number, columns);
    }
    COLORREF At(int x, int y) { return bitmap.Canvas().Pixel(x, y); }

    TBitmap bitmap;

private:
    TColorManager manager_;
    TColorManager* saved_ = nullptr;
};

// A letter page at 102 twips per pixel: the page at 10..130 x 12..167, its
// text area (margins of 14 pixels) at 24..116 x 26..153.
TEST_F(PageThumbnailTest, OnePageWithItsTextInBars) {
    Paint(LetterPage(), ptFrame, 0);
    EXPECT_EQ(At(5, 5), Back);
    EXPECT_EQ(At(9, 11), Frame) << "one pixel outside the page";
    EXPECT_EQ(At(10, 12), Paper);
    EXPECT_EQ(At(24, 26), Ink) << "the first bar";
    EXPECT_EQ(At(23, 26), Paper) << "left of the text area";
    EXPECT_EQ(At(115, 26), Ink);
    EXPECT_EQ(At(116, 26), Paper);
    EXPECT_EQ(At(30, 27), Paper) << "between bars";
    // Bars sit on every second row from 26, so row 30 is the third; it ends at x 110 instead of
    // 116.
    EXPECT_EQ(At(109, 30), Ink) << "every third bar is shorter";
    EXPECT_EQ(At(110, 30), Paper);
    EXPECT_EQ(At(50, 152), Ink) << "the bars fill the text height";
    EXPECT_EQ(At(50, 154), Paper);
}

TEST_F(PageThumbnailTest, TheAffectedPartIsBlackTheRestGrey) {
    // The bands of a 127-pixel text height from row 26: kind 1 grey to
    // row 52 and black from 55; kinds 2 to 4 also grey again from 125.
    struct Case {
        Byte applyTo;
        // Bars restart at the top of each band, so the rows probed are odd from 55 on but even
        // when the text is one band.
        int rows[3];
        COLORREF colors[3];
    };
    const Case cases[] = {
        {1, {26, 57, 151}, {Grey, Ink, Ink}},
        {3, {26, 57, 151}, {Grey, Ink, Grey}},
        {0, {26, 56, 150}, {Ink, Ink, Ink}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.applyTo);
        Paint(LetterPage(), 0, c.applyTo);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(At(40, c.rows[i]), c.colors[i]) << c.rows[i];
    }
}

TEST_F(PageThumbnailTest, ColumnsWithALineBetween) {
    TSectionFormat columns = EqualColumns(2, 720);
    columns.LineBetween = 1;
    Paint(LetterPage(), 0, 0, nullptr, &columns);
    // Columns of 4320 twips (42 pixels) from 24 and from 24 + 49.
    EXPECT_EQ(At(24, 30), Ink) << "no shorter bars with columns";
    EXPECT_EQ(At(65, 30), Ink);
    EXPECT_EQ(At(66, 26), Paper) << "the gap";
    // Row 27 lies between two bars, so ink here can only come from the dividing line.
    EXPECT_EQ(At(70, 27), Ink) << "the line in the gap";
    EXPECT_EQ(At(73, 26), Ink);

    columns.ColumnCount = UndefinedAttr;
    Paint(LetterPage(), 0, 0, nullptr, &columns);
    // The bitmap still held bars from the previous Paint, so this also shows that the page is
    // repainted.
    EXPECT_EQ(At(40, 26), Paper) << "mixed columns: no text";
}

TEST_F(PageThumbnailTest, FacingPagesMirrorMarginsAndPageNumbers) {
    TPageParams p = LetterPage();
    p.MirrorMargins = 1;
    p.LeftMargin = 2880;  // inside
    p.RightMargin = 720;
    const TPageNumberInfo inside{1, 3};
    Paint(p, 0, 0, &inside);
    // 212 twips per pixel: pages of 57 x 74 at x 10 and 72, y 53.
    EXPECT_EQ(At(70, 60), Back) << "the gap between the pages";
    EXPECT_EQ(At(10, 53), Paper);
    EXPECT_EQ(At(72, 53), Paper);
    // The outer 720 twips make 3 pixels, so text starts at 10 + 3 = 13; on the right page the
    // inner 2880 make 13, giving 72 + 13 = 85.
    EXPECT_EQ(At(13, 59), Ink) << "the left page's outer margin is the narrow one";
    EXPECT_EQ(At(12, 59), Paper);
    EXPECT_EQ(At(85, 59), Ink) << "the right page's inner margin is on its left";
    EXPECT_EQ(At(84, 59), Paper);
    // Inside page numbers in the footer: at the right text edge of the left
    // page, at the left text edge of the right page.
    EXPECT_EQ(At(52, 124), Ink);
    EXPECT_EQ(At(85, 124), Ink);
}

}  // namespace
