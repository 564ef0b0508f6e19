/*
 * Checks that the shared graphics, font, style and tab objects exist between CreateSharedManagers
 * and FreeSharedManagers, and that the glyph strip created with them holds usable pictures. They
 * are reached through global pointers, so code using them, DrawStripGlyph included, has to run
 * between those two calls. Freeing sets the pointers back to null, and the pair can be repeated.
 */
#include <gtest/gtest.h>

#include "foundation/graphics/CaretBitmap.h"
#include "foundation/graphics/ColorManager.h"
#include "foundation/graphics/DrawUtils.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/fonts/Kerning.h"
#include "foundation/graphics/ServiceBitmap.h"
#include "foundation/app/SharedManagers.h"
#include "foundation/styles/StyleManager.h"
#include "foundation/styles/TabManager.h"

TEST(SharedManagers, LiveFromCreateToFree) {
    // The second round shows that freeing leaves nothing behind that would prevent a new start.
    for (int round = 0; round < 2; ++round) {
        CreateSharedManagers();
        ASSERT_NE(ServiceBitmap, nullptr);
        EXPECT_NE(ServiceBitmap->Bits, nullptr);
        ASSERT_NE(CaretBitmap, nullptr);
        EXPECT_NE(CaretBitmap->DC, 0u);
        ASSERT_NE(FontManager, nullptr);
        EXPECT_EQ(FontManager->DefaultCharset(), DefaultLangCharset);
        EXPECT_GE(FontManager->TimesNewRomanIndex(), 0);
        EXPECT_NE(ColorManager, nullptr);
        EXPECT_NE(KerningManager, nullptr);
        EXPECT_NE(StyleManager, nullptr);
        EXPECT_NE(TabManager, nullptr);
        EXPECT_GT(DefaultLangCodePage, 0);
        // The glyph strip: 22 cells of 16 pixels, then 11 of 21.
        ASSERT_NE(SharedGlyphStrip, nullptr);
        // That makes 352 + 231 = 583 pixels.
        EXPECT_EQ(SharedGlyphStrip->Width(), 22 * 16 + 11 * 21);
        EXPECT_EQ(SharedGlyphStrip->Height(), 16);

        FreeSharedManagers();
        EXPECT_EQ(ServiceBitmap, nullptr);
        EXPECT_EQ(CaretBitmap, nullptr);
        EXPECT_EQ(FontManager, nullptr);
        EXPECT_EQ(ColorManager, nullptr);
        EXPECT_EQ(KerningManager, nullptr);
        EXPECT_EQ(StyleManager, nullptr);
        EXPECT_EQ(TabManager, nullptr);
        EXPECT_EQ(SharedGlyphStrip, nullptr);
    }
}

// Every glyph of the strip shows a picture: some pixels of its cell differ
// from the background, and none of them is olive, the strip's transparent
// colour.
TEST(SharedManagers, EveryStripGlyphShowsAPicture) {
    // The resolution is a global setting. It is fixed before the managers are created, so the
    // strip is made for 96 pixels per inch, and put back after they are freed.
    const Integer savedPpi = ScreenPixelsPerInch();
    SetScreenPixelsPerInch(96);
    CreateSharedManagers();
    const COLORREF back = RGB(255, 255, 255);
    // Numbers 0 to 21 are the narrow cells and 22 to 32 the wide ones, 33 in all.
    for (int n = 0; n <= 32; ++n) {
        TBitmap glyph;
        DrawStripGlyph(n, glyph, back);
        ASSERT_EQ(glyph.Width(), n < 22 ? 16 : 21) << n;
        HDC dc = glyph.Canvas().Handle();
        int ink = 0;
        int olive = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < glyph.Width(); ++x) {
                const COLORREF c = GetPixel(dc, x, y);
                // Any colour other than the background counts as ink, so an olive pixel would
                // raise both counters. More than 10 are needed, which rules out a blank cell.
                ink += c != back ? 1 : 0;
                olive += c == RGB(128, 128, 0) ? 1 : 0;
            }
        EXPECT_GT(ink, 10) << "glyph " << n;
        EXPECT_EQ(olive, 0) << "glyph " << n;
    }
    // The date-format glyph is shown 11 pixels wide: its picture stays there.
    TBitmap regional;
    DrawStripGlyph(4, regional, back);
    // The cell itself is still 16 pixels wide, so its last five columns, 11 to 15, have to show
    // nothing but background.
    for (int y = 0; y < 16; ++y)
        for (int x = 11; x < 16; ++x) EXPECT_EQ(GetPixel(regional.Canvas().Handle(), x, y), back) << x << "," << y;
    FreeSharedManagers();
    SetScreenPixelsPerInch(savedPpi);
}
