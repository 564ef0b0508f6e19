// The format palette's model: the built-in formats, new formats' names,
// the name checks, moving and deleting, and what the settings keep.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/styles/FormatRecords.h"
#include "foundation/styles/Style.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/settings/SettingsStorage.h"
#include "panels/palette/FormatPalette.h"

namespace {

// Palette items count from 1 up to and including Count(). The names come in palette order, so
// comparing two of these lists checks the order as well as the names.
std::vector<AnsiString> Names(const TFormatPalette& palette) {
    std::vector<AnsiString> names;
    for (Integer i = 1; i <= palette.Count(); ++i) names.push_back(palette.Item(i).DisplayName);
    return names;
}

TEST(FormatPalette, TheBuiltInPaletteHoldsPartialFormats) {
    TFormatPalette palette;
    palette.LoadDefaults();
    ASSERT_EQ(palette.Count(), 22);
    EXPECT_EQ(palette.Item(1).DisplayName, "No formatting");
    EXPECT_EQ(palette.Item(22).DisplayName, "Engraved");
    const TStyle& bold = palette.Item(2);
    EXPECT_EQ(bold.DisplayName, "Bold");
    EXPECT_EQ(bold.CharFormat[csBold], 1);
    EXPECT_EQ(bold.CharFormat[csSize], UndefinedAttr) << "a format sets only its own attributes";
    // Character sizes are stored in half points, so 14pt is 28.
    EXPECT_EQ(palette.Item(14).CharFormat[csSize], 28) << "Font Size 14pt";
    EXPECT_FALSE(palette.Customised);
    EXPECT_EQ(palette.SettingText(), "") << "the built-in palette is stored as an empty value";
}

TEST(FormatPalette, NewFormatsTakeTheSmallestFreeNumber) {
    TFormatPalette palette;
    palette.LoadDefaults();
    // AddFormat returns the new item's index, which Rename takes directly. "Format 1" is now in
    // use, so the next format must be number 2.
    palette.Rename(palette.AddFormat(nullptr), "Format 1");
    const Integer third = palette.AddFormat(nullptr);
    EXPECT_EQ(palette.Item(third).DisplayName, "Format 2");
    // Numbers 1 and 3 are now taken and 2 is free again. A number derived from the count or from
    // the highest name would give something other than "Format 2".
    palette.Rename(third, "Format 3");
    TCharFormat red = UndefinedCharFormat;
    red[csColor] = 0x0000FF;
    const Integer second = palette.AddFormat(&red);
    EXPECT_EQ(palette.Item(second).DisplayName, "Format 2");
    EXPECT_EQ(palette.Item(second).CharFormat[csColor], 0x0000FF);
    // Only the character format was handed over, so the paragraph attributes must stay undefined.
    EXPECT_EQ(palette.Item(second).ParFormat[psAlignment], UndefinedAttr);
    EXPECT_TRUE(palette.Customised);
}

TEST(FormatPalette, ANameIsRefusedWithTheReason) {
    TFormatPalette palette;
    palette.LoadDefaults();
    // Edited is the index of the format being named, or 0 for a new one, and that item is left out
    // of the search for duplicates. "bold" typed for item 3 clashes with item 2, while "BOLD"
    // typed for item 2 meets only itself. An empty Problem means the name is accepted.
    const struct {
        const char* Name;
        AnsiString Typed;
        Integer Edited;
        AnsiString Problem;
    } cases[] = {
        {"blank", "", 0, "Format name cannot be blank."},
        {"255 characters", AnsiString(255, 'x'), 0, ""},
        {"256 characters", AnsiString(256, 'x'), 0, "Format name cannot be longer than 255 characters."},
        {"another format's name in another case", "bold", 3,
         "The Format Palette already includes a format with the \"bold\" name.\rPlease choose another name."},
        {"its own name in another case", "BOLD", 2, ""},
        {"the hidden Normal style's name", "Normal", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(palette.NameProblem(c.Typed, c.Edited), c.Problem);
    }
}

TEST(FormatPalette, MovingStopsAtTheEndsAndDeletingClosesTheGap) {
    TFormatPalette palette;
    palette.LoadDefaults();
    const std::vector<AnsiString> before = Names(palette);
    EXPECT_FALSE(palette.MoveFormat(1, -1));
    EXPECT_FALSE(palette.MoveFormat(palette.Count(), +1));
    EXPECT_EQ(Names(palette), before);
    EXPECT_FALSE(palette.Customised) << "nothing moved";
    // Items 2 and 3 change places. Deleting item 3 below then removes "Bold", and "Bold Italic"
    // moves up from 4 to 3.
    ASSERT_TRUE(palette.MoveFormat(2, +1));
    EXPECT_EQ(palette.Item(2).DisplayName, "Italic");
    EXPECT_EQ(palette.Item(3).DisplayName, "Bold");
    EXPECT_EQ(palette.Item(3).CharFormat[csBold], 1) << "the format moves with its name";
    palette.DeleteFormat(3);
    EXPECT_EQ(palette.Count(), 21);
    EXPECT_EQ(palette.Item(3).DisplayName, "Bold Italic");
}

TEST(FormatPalette, AnEditedPaletteIsStoredAsRtfAndReadBack) {
    TFormatPalette palette;
    palette.LoadDefaults();
    palette.Rename(palette.AddFormat(nullptr), "Mine");
    // Moving the last item makes the order differ from the one the palette was built in, so the
    // reading back has to restore positions too.
    palette.MoveFormat(palette.Count(), -1);
    // The key's code is in the high byte and the shift state in the low one: 'K' is 0x4B, which
    // gives 0x4B05.
    constexpr Integer ctrlShiftK = ('K' << 8) | 5;
    palette.Item(3).HotKey = ctrlShiftK;
    const AnsiString stored = palette.SettingText();
    // rfind with position 0 looks only at the start of the text, so this tests the prefix.
    ASSERT_EQ(stored.rfind("{\\rtf1", 0), 0u);
    EXPECT_EQ(stored.find_first_of("\r\n"), AnsiString::npos) << "the setting keeps the text on one line";
    TFormatPalette read;
    ASSERT_TRUE(read.LoadFromRtf(stored));
    EXPECT_EQ(Names(read), Names(palette));
    EXPECT_EQ(read.Item(2).CharFormat[csBold], 1);
    EXPECT_EQ(read.Item(2).CharFormat[csSize], UndefinedAttr);
    EXPECT_EQ(read.FindByHotKey(ctrlShiftK), 3) << "the hot key is not kept";
    // 0 stands for no hot key and also for no item found, so formats without a key must not match
    // it.
    EXPECT_EQ(read.FindByHotKey(0), 0);
    EXPECT_FALSE(read.LoadFromRtf("not rtf at all"));
    // The palette held formats before this call; a failed load leaves it empty, not with its
    // earlier contents.
    EXPECT_EQ(read.Count(), 0);
    palette.LoadDefaults();
    EXPECT_EQ(palette.SettingText(), "") << "restoring the default stores an empty value again";
}

TEST(FormatPalette, TheSettingsGiveTheEditedPaletteBackAndForgetItWhenRestored) {
    TSettingsStorage& store = GetOptionsHolder().GetStorage();
    TFormatPalette palette;
    palette.LoadDefaults();
    palette.Rename(2, "Heavy");
    palette.SaveToStorage(store);
    TFormatPalette read;
    read.Load(store);
    EXPECT_TRUE(read.Customised);
    EXPECT_EQ(Names(read), Names(palette));
    palette.LoadDefaults();
    // Overwrites the edited palette in the shared storage with the empty value, so the load that
    // follows gives the built-in formats. The same object is read into again, which shows that
    // Customised is reset too.
    palette.SaveToStorage(store);
    read.Load(store);
    EXPECT_FALSE(read.Customised);
    EXPECT_EQ(read.Item(2).DisplayName, "Bold");
}

}  // namespace
