// Text drawn on a DC covers what the measuring layer reports for it.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/fonts/FontTables.h"
#include "platform/fonts/InfoContext.h"
#include "platform/text/CharSets.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/Label.h"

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

// Interface text (a file name in UTF-8, a style name in the ANSI code
// page) is drawn as the letters it reads as, the very pixels of the wide
// text, and a label measures it so.
TEST_F(GdiTextTest, InterfaceTextDrawsTheLettersItReadsAs) {
    struct TCase {
        const char* bytes;
        const char16_t* text;
    } cases[] = {
        {"\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1 r\xC3\xA9sum\xC3\xA9", u"\u0395\u03BB\u03BB\u03AC\u03B4\u03B1 r\u00E9sum\u00E9"},
        {"\xDC" "berschrift Caf\xE9", u"\u00DCberschrift Caf\u00E9"},
    };
    for (const auto& c : cases) {
        const WideString wide(c.text);
        PatBlt(dc, 0, 0, kWidth, kHeight, WHITENESS);
        ASSERT_TRUE(ExtTextOutW(dc, 4, 5, 0, nullptr, wide.data(), static_cast<int>(wide.size()), nullptr));
        const std::vector<std::uint32_t> expected(bits, bits + kWidth * kHeight);
        PatBlt(dc, 0, 0, kWidth, kHeight, WHITENESS);
        ASSERT_TRUE(DrawUiText(dc, 4, 5, c.bytes));
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bits)) << c.bytes;
        EXPECT_EQ(UiTextWidth(dc, c.bytes), TextWidthW(dc, wide)) << c.bytes;
        SelectObject(dc, GetDialogFont());
        EXPECT_EQ(TLabel::MeasureText(c.bytes, 1000).cx, TextWidthW(dc, wide)) << c.bytes;
        SelectObject(dc, font);
    }
}

// Greek bytes in Cambria (whose stand-in Caladea has no Greek) show the
// Greek letters: the very pixels the face that has them draws for the same
// letters, not the Latin letters of the bytes' western reading.
TEST_F(GdiTextTest, LettersTheFaceLacksShowInTheFaceThatHasThem) {
    const auto draw = [&](HFONT f, bool wide) {
        PatBlt(dc, 0, 0, kWidth, kHeight, WHITENESS);
        SelectObject(dc, f);
        // On a common baseline: the faces' ascents differ.
        if (wide) EXPECT_TRUE(ExtTextOutW(dc, 10, 30, 0, nullptr, u"\u03b1\u03b2\u03b3", 3, nullptr));
        else EXPECT_TRUE(ExtTextOut(dc, 10, 30, 0, nullptr, "\xe1\xe2\xe3", 3, nullptr));
        SelectObject(dc, font);
        return std::vector<std::uint32_t>(bits, bits + kWidth * kHeight);
    };
    const auto make = [](const char* face, Byte charset) {
        LOGFONT lf;
        lf.lfHeight = -32;
        lf.lfCharSet = charset;
        lf.lfPitchAndFamily = FF_ROMAN | VARIABLE_PITCH;
        lf.lfFaceName = face;
        return CreateFontIndirect(lf);
    };
    const HFONT greek = make("Cambria", GREEK_CHARSET);
    const HFONT western = make("Cambria", ANSI_CHARSET);
    Byte faces[3];
    ASSERT_TRUE(GetFontGlyphs(greek, "\xe1\xe2\xe3", 3, nullptr, nullptr, faces));
    TFontGlyphSource standIn;
    ASSERT_TRUE(GetFontGlyphSource(greek, standIn, faces[0]));
    qrv::TFaceInfo info;
    ASSERT_TRUE(qrv::ReadFontFileFaceInfo(standIn.FilePath, standIn.FaceIndex, info));
    const HFONT own = make(info.Family.c_str(), GREEK_CHARSET);
    SetTextAlign(dc, TA_BASELINE);

    const std::vector<std::uint32_t> shown = draw(greek, false);
    EXPECT_NE(std::count(shown.begin(), shown.end(), 0xFFFFFFFFu), long(shown.size()));
    EXPECT_EQ(shown, draw(own, true));
    EXPECT_EQ(shown, draw(greek, true));
    EXPECT_NE(shown, draw(western, false));
    DeleteObject(greek);
    DeleteObject(western);
    DeleteObject(own);
}

}  // namespace
}  // namespace qrv::test
