// Content bounds of page pictures drawn pixel by pixel on the page colour.

#include <gtest/gtest.h>

#include <tuple>

#include "foundation/graphics/BitmapContent.h"
#include "foundation/settings/Options.h"
#include "platform/gui/Bitmap.h"

namespace {

class BitmapContentTest : public testing::Test {
protected:
    void SetUp() override {
        saved = Options.ColorSchemeText;
        // Page background (element 3) a light grey, so that the default
        // white of a system colour cannot pass by chance.
        Options.ColorSchemeText = "FFFFFFFFFFFFFFFFFFFFFFFF00E0E0E0";
    }
    void TearDown() override { Options.ColorSchemeText = saved; }

    void Make(int width, int height) {
        bitmap.SetPixelFormat(TPixelFormat::pf24bit);
        bitmap.SetSize(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) Set(x, y, 0xE0E0E0);
    }
    void Set(int x, int y, COLORREF c) {
        Byte* p = static_cast<Byte*>(bitmap.ScanLine(y)) + 3 * x;
        p[0] = static_cast<Byte>(c >> 16);  // blue
        p[1] = static_cast<Byte>(c >> 8);
        p[2] = static_cast<Byte>(c);
    }
    static std::tuple<int, int, int, int> Tuple(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

    AnsiString saved;
    TBitmap bitmap;
};

TEST_F(BitmapContentTest, BlankAndSinglePixel) {
    Make(100, 100);
    EXPECT_EQ(Tuple(FindBitmapContentRect(bitmap)), std::make_tuple(95, 95, 100, 100));
    Set(50, 50, 0x000000);
    EXPECT_EQ(Tuple(FindBitmapContentRect(bitmap)), std::make_tuple(45, 45, 55, 55));
}

TEST_F(BitmapContentTest, ColourChannelsInStoredOrder) {
    // A pixel that differs from the page colour only in its red byte.
    Make(100, 60);
    Set(20, 30, 0xE0E0E1);
    EXPECT_EQ(Tuple(FindBitmapContentRect(bitmap)), std::make_tuple(15, 25, 25, 35));
}

TEST_F(BitmapContentTest, ContentAcrossThePage) {
    Make(120, 80);
    for (int x = 10; x < 70; ++x) Set(x, 20, 0x0000FF);  // a line of text
    Set(30, 60, 0x0000FF);
    EXPECT_EQ(Tuple(FindBitmapContentRect(bitmap)), std::make_tuple(5, 15, 74, 65));
}

TEST_F(BitmapContentTest, OtherPixelFormatsGiveWholeBitmap) {
    bitmap.SetPixelFormat(TPixelFormat::pf32bit);
    bitmap.SetSize(40, 30);
    EXPECT_EQ(Tuple(FindBitmapContentRect(bitmap)), std::make_tuple(0, 0, 40, 30));
}

TEST_F(BitmapContentTest, TinyBitmapStaysWhole) {
    Make(4, 4);
    EXPECT_EQ(Tuple(FindBitmapContentRect(bitmap)), std::make_tuple(0, 0, 4, 4));
}

}  // namespace
