/*
 * Checks that the caret bitmap has a one-bit header, a black and white palette and a live device
 * context from construction, but no bitmap until a size is set. SetSize makes the bitmap and keeps
 * its handle while the size stays the same; a new size or destruction frees the old one.
 */
#include <gtest/gtest.h>

#include "foundation/graphics/CaretBitmap.h"

TEST(CaretBitmap, MonochromeHeaderAndContext) {
    TCaretBitmap caret;
    EXPECT_EQ(caret.Info.bmiHeader.biSize, 40u);
    EXPECT_EQ(caret.Info.bmiHeader.biPlanes, 1);
    EXPECT_EQ(caret.Info.bmiHeader.biBitCount, 1);
    ASSERT_EQ(caret.Info.bmiColors.size(), 2u);
    EXPECT_EQ(caret.Info.bmiColors[0].rgbRed + caret.Info.bmiColors[0].rgbGreen + caret.Info.bmiColors[0].rgbBlue, 0);
    EXPECT_EQ(caret.Info.bmiColors[1].rgbRed & caret.Info.bmiColors[1].rgbGreen & caret.Info.bmiColors[1].rgbBlue,
              0xFF);
    EXPECT_NE(GetObjectType(caret.DC), 0u);
    EXPECT_EQ(caret.Bitmap, 0u);
}

TEST(CaretBitmap, BitmapIsMadeAgainOnlyForANewSize) {
    HDC dc = 0;
    HBITMAP dropped = 0;
    {
        TCaretBitmap caret;
        // The handle values are copied out of the block, because the object that owns them is gone
        // when they are queried at the end.
        dc = caret.DC;
        caret.SetSize(3, 12);
        const HBITMAP first = caret.Bitmap;
        BITMAP info;
        ASSERT_TRUE(GetBitmapInfo(first, info));
        EXPECT_EQ(info.bmWidth, 3);
        // The height may be stored negative, which marks a top-down bitmap, so only its magnitude
        // is compared.
        EXPECT_EQ(std::abs(info.bmHeight), 12);
        EXPECT_EQ(info.bmBitsPixel, 1);
        const auto palette = GetDIBColorTable(first);
        ASSERT_GE(palette.size(), 2u);
        EXPECT_EQ(palette[1].rgbGreen, 0xFF);

        caret.SetSize(3, 12);
        EXPECT_EQ(caret.Bitmap, first);

        // Even while the painter has it selected, the old bitmap goes.
        SelectObject(caret.DC, first);
        caret.SetSize(4, 12);
        EXPECT_NE(caret.Bitmap, first);
        EXPECT_EQ(GetObjectType(first), 0u);
        ASSERT_TRUE(GetBitmapInfo(caret.Bitmap, info));
        EXPECT_EQ(info.bmWidth, 4);
        EXPECT_EQ(caret.Info.bmiHeader.biWidth, 4);
        SelectObject(caret.DC, caret.Bitmap);
        dropped = caret.Bitmap;
    }
    EXPECT_EQ(GetObjectType(dc), 0u);
    EXPECT_EQ(GetObjectType(dropped), 0u);
}
