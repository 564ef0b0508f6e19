#include <gtest/gtest.h>

#include "foundation/graphics/CaretBitmap.h"
#include "foundation/graphics/ColorManager.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/fonts/Kerning.h"
#include "foundation/graphics/ServiceBitmap.h"
#include "foundation/app/SharedManagers.h"
#include "foundation/styles/StyleManager.h"
#include "foundation/styles/TabManager.h"

TEST(SharedManagers, LiveFromCreateToFree) {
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

        FreeSharedManagers();
        EXPECT_EQ(ServiceBitmap, nullptr);
        EXPECT_EQ(CaretBitmap, nullptr);
        EXPECT_EQ(FontManager, nullptr);
        EXPECT_EQ(ColorManager, nullptr);
        EXPECT_EQ(KerningManager, nullptr);
        EXPECT_EQ(StyleManager, nullptr);
        EXPECT_EQ(TabManager, nullptr);
    }
}
