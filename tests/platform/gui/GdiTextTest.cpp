// Text drawn on a DC covers what the measuring layer reports for it.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/fonts/InfoContext.h"
#include "platform/gui/GdiText.h"

namespace qrv::test {
namespace {

class GdiTextTest : public testing::Test {
protected:
    void SetUp() override {
        dc = CreateCompatibleDC(0);
        BITMAPINFO info;
        info.bmiHeader.biWidth = kWidth;
        info.bmiHeader.biHeight = -kHeight;
        info.bmiHeader.biBitCount = 32;
        void* p = nullptr;
        bitmap = CreateDIBSection(dc, info, &p);
        bits = static_cast<std::uint32_t*>(p);
        old = SelectObject(dc, bitmap);
        PatBlt(dc, 0, 0, kWidth, kHeight, WHITENESS);
        LOGFONT lf;
        lf.lfHeight = -16;  // 12 points at 96 pixels per inch
        lf.lfWeight = FW_NORMAL;
        lf.lfFaceName = "Liberation Serif";
        font = CreateFontIndirect(lf);
        ASSERT_NE(font, 0u);
        SelectObject(dc, font);
        SetTextColor(dc, 0);
        SetBkMode(dc, TRANSPARENT);
    }
    void TearDown() override {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        DeleteObject(font);
    }
    // The columns (first, last) holding pixels of the given colour, or not
    // white when colour is -1.
    std::pair<int, int> InkColumns(long colour = -1) const {
        int first = kWidth, last = -1;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                std::uint32_t v = bits[y * kWidth + x] & 0xFFFFFF;
                bool hit = colour < 0 ? v != 0xFFFFFF : v == static_cast<std::uint32_t>(colour);
                if (hit) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        return {first, last};
    }

    static constexpr int kWidth = 200;
    static constexpr int kHeight = 40;
    HDC dc = 0;
    HBITMAP bitmap = 0;
    HGDIOBJ old = 0;
    HFONT font = 0;
    std::uint32_t* bits = nullptr;
};

TEST_F(GdiTextTest, DrawnTextCoversTheMeasuredWidth) {
    SIZE size;
    ASSERT_TRUE(GetTextExtentPoint32(dc, "Hello", 5, size));
    TInfoContext ic;
    ic.SelectFont(font);
    Integer cx = 0, cy = 0;
    ic.GetTextExtentPoint32("Hello", cx, cy);
    EXPECT_EQ(size.cx, cx) << "the DC measures as the information context does";
    ASSERT_TRUE(ExtTextOut(dc, 10, 5, 0, nullptr, "Hello", 5, nullptr));
    auto [first, last] = InkColumns();
    // H starts at the pen position and o ends at the advance, each within
    // its side bearing.
    EXPECT_GE(first, 10);
    EXPECT_LE(first, 11);
    EXPECT_LE(last, 10 + size.cx - 1);
    EXPECT_GE(last, 10 + size.cx - 2);
}

TEST_F(GdiTextTest, CallerAdvancesPlaceTheGlyphs) {
    const int dx[] = {30, 30, 30, 30, 30};
    ExtTextOut(dc, 0, 5, 0, nullptr, "Hello", 5, dx);
    auto [first, last] = InkColumns();
    int widthO = 0;
    GetCharWidth32(dc, 'o', 'o', &widthO);
    EXPECT_LE(first, 1);
    EXPECT_GE(last, 4 * 30 + widthO - 2);
    EXPECT_LE(last, 4 * 30 + widthO - 1);
}

TEST_F(GdiTextTest, OpaqueModeFillsTheTextCell) {
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(0, 0, 255));
    SetTextColor(dc, RGB(0, 0, 255));  // the glyphs vanish into the cell
    ExtTextOut(dc, 20, 3, 0, nullptr, "Hello", 5, nullptr);
    SIZE size;
    GetTextExtentPoint32(dc, "Hello", 5, size);
    TEXTMETRIC tm;
    GetTextMetrics(dc, tm);
    auto [first, last] = InkColumns(0xFF);
    EXPECT_EQ(first, 20);
    EXPECT_EQ(last, 20 + size.cx - 1);
    EXPECT_EQ(bits[(3 + tm.tmHeight - 1) * kWidth + 20] & 0xFFFFFF, 0xFFu);
    EXPECT_EQ(bits[(3 + tm.tmHeight) * kWidth + 20] & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(bits[2 * kWidth + 20] & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(GdiTextTest, AlignmentMovesTheTextAroundTheReferencePoint) {
    SIZE size;
    GetTextExtentPoint32(dc, "Hello", 5, size);
    SetTextAlign(dc, TA_RIGHT | TA_BASELINE);
    ExtTextOut(dc, 150, 30, 0, nullptr, "Hello", 5, nullptr);
    auto [first, last] = InkColumns();
    EXPECT_LE(last, 149);
    EXPECT_GE(first, 150 - size.cx);
    // Nothing below the baseline: "Hello" has no descenders.
    for (int y = 31; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) EXPECT_EQ(bits[y * kWidth + x] & 0xFFFFFF, 0xFFFFFFu) << x << "," << y;
}

TEST_F(GdiTextTest, WideTextMeasuresAndDrawsToo) {
    const WideChar text[] = u"H\u00E9llo";
    SIZE size;
    ASSERT_TRUE(GetTextExtentPoint32W(dc, text, 5, size));
    ASSERT_TRUE(ExtTextOutW(dc, 10, 5, 0, nullptr, text, 5, nullptr));
    auto [first, last] = InkColumns();
    EXPECT_GE(first, 10);
    EXPECT_LE(last, 10 + size.cx - 1);
    EXPECT_GE(last, 10 + size.cx - 2);
}

}  // namespace
}  // namespace qrv::test
