// Colour schemes as text, their element defaults, the palettes of the
// colour manager and colour names.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "foundation/graphics/ColorManager.h"
#include "foundation/graphics/ColorScheme.h"
#include "foundation/settings/Options.h"
#include "foundation/tables/ResConst.h"
#include "platform/gui/User.h"

namespace {

// Each element is written as eight hex digits, from element 0 up to the last one set, and an unset
// element in between as FFFFFFFF. Elements 0 and 2 therefore give three groups, and element 13
// alone gives 14 groups, 112 digits.
TEST(ColorScheme, TextRoundTrip) {
    const struct {
        const char* what;
        std::vector<std::pair<int, Integer>> set;
        const char* text;
    } cases[] = {
        {"nothing set", {}, ""},
        {"only element 0", {{0, 0x0000FF}}, "000000FF"},
        {"inner unset element", {{0, 0x123456}, {2, 0x00ABCDEF}}, "00123456FFFFFFFF00ABCDEF"},
        {"last element", {{13, 0x0000FF}}, "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF000000FF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TColorScheme scheme;
        for (auto [i, v] : c.set) scheme.Colors[i] = v;
        EXPECT_EQ(scheme.SaveToText(), c.text);
        TColorScheme loaded;
        loaded.Colors[5] = 0x777777;  // loading resets every element first
        loaded.LoadFromText(c.text);
        EXPECT_TRUE(TColorManager::SchemesEqual(loaded, scheme));
    }
}

TEST(ColorScheme, LoadTakesWholeGroupsOnly) {
    TColorScheme scheme;
    scheme.LoadFromText(BuiltInColorSchemes[1].Colors);  // Deep Blue, 112 digits
    EXPECT_EQ(scheme.Colors[0], 0x00FFFF00);
    EXPECT_EQ(scheme.Colors[12], 0x00808080);
    EXPECT_EQ(scheme.Colors[13], -1);

    // 100 characters: 12 groups, the last 4 characters ignored.
    const AnsiString text = AnsiString(BuiltInColorSchemes[1].Colors).substr(0, 100);
    scheme.LoadFromText(text);
    EXPECT_EQ(scheme.Colors[11], 0x0000FFFF);
    // The previous load left 0x00808080 here, so -1 shows that a shorter text clears the elements
    // it does not reach.
    EXPECT_EQ(scheme.Colors[12], -1);

    // Lower-case digits; more than 14 groups are cut.
    scheme.LoadFromText("00abcdef" + AnsiString(8 * 14, '0'));
    EXPECT_EQ(scheme.Colors[0], 0x00ABCDEF);
    // The text has 8 + 112 = 120 digits, 15 groups; element 13 is read from the last group that
    // still counts.
    EXPECT_EQ(scheme.Colors[13], 0);
}

TEST(ColorScheme, DefaultsForUnsetElements) {
    TColorScheme scheme;
    EXPECT_EQ(scheme.GetColor(TColorScheme::ceAutoText), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(scheme.GetColor(TColorScheme::cePageBackground), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(scheme.GetColor(TColorScheme::ceSelection), 0xF7DFC8u);
    EXPECT_EQ(scheme.GetColor(TColorScheme::ceRulerNewTabPosition), 0x0000FFu);
    scheme.Colors[TColorScheme::cePageBackground] = 0x000000;  // black is a colour, not "unset"
    EXPECT_EQ(scheme.GetColor(TColorScheme::cePageBackground), 0u);
    // Elements run from 0 to 13, and an index one past the end is expected to answer 0.
    EXPECT_EQ(scheme.GetColor(14), 0u);

    TColorScheme copy;
    copy.Name = "Copy";
    // Assign takes over the colours but leaves the name of the target alone.
    copy.Assign(scheme);
    EXPECT_EQ(copy.Name, "Copy");
    EXPECT_TRUE(TColorManager::SchemesEqual(copy, scheme));
}

TEST(ColorManager, ColorNames) {
    const struct {
        LongWord color;
        const char* name;
    } cases[] = {
        {0xFF000000u, "Auto"},    {0x0000FF, "Red"},           {0x000000, "Black"},
        {0xFFFFFF, "White"},      {0xFF0000, "Blue"},          {0x993366, "Rebecca Purple"},
        {0x030201, "RGB(1,2,3)"}, {0x00FFFF, "Yellow"},        {0xFE000000u, "RGB(0,0,0)"},
    };
    // Red is the lowest byte and blue the third, so 0x030201 is RGB(1,2,3) and 0xFF0000 is blue.
    // Of the values with a top byte, 0xFF000000 is the automatic colour, while 0xFE000000 matches
    // no named colour and is spelled out from its lower three bytes.
    for (const auto& c : cases) EXPECT_EQ(TColorManager::GetColorName(c.color), c.name) << std::hex << c.color;
}

class ColorManagerTest : public testing::Test {
protected:
    // The scheme text is a global option that ApplyScheme reads, so each test puts back what it
    // found.
    void SetUp() override { saved = Options.ColorSchemeText; }
    void TearDown() override { Options.ColorSchemeText = saved; }
    AnsiString saved;
};

TEST_F(ColorManagerTest, PalettesFollowSchemeAndFixedDefaults) {
    TColorManager manager;
    EXPECT_EQ(&manager.ActivePalette(), &manager.SchemePalette());

    Options.ColorSchemeText = "000000FF";
    manager.ApplyScheme();
    TColorPalette& screen = manager.ActivePalette();
    EXPECT_EQ(screen[0].Color(), 0x0000FFu);
    // The text has one group, so element 3 is unset and takes the system's window colour.
    EXPECT_EQ(screen[3].Color(), GetSysColor(COLOR_WINDOW));

    manager.UseDefaultPalette();
    TColorPalette& fixed = manager.ActivePalette();
    EXPECT_NE(&fixed, &screen);
    EXPECT_EQ(&fixed, &manager.GetDefaultPalette());
    EXPECT_EQ(fixed[1].Color(), 0xF1CDA8u);
    EXPECT_EQ(fixed[5].Color(), 0x808080u);
    EXPECT_EQ(fixed[7].Color(), 0xF0F0F0u);  // unset: the element default

    // Applying a scheme while the default palette is active keeps it valid
    // and active.
    Options.ColorSchemeText = "";
    manager.ApplyScheme();
    EXPECT_EQ(&manager.ActivePalette(), &fixed);
    EXPECT_EQ(fixed[6].Color(), 0u);
    EXPECT_EQ(manager.SchemePalette()[0].Color(), GetSysColor(COLOR_WINDOWTEXT));

    manager.UseSchemePalette();
    // The scheme palette is still the same object after two ApplyScheme calls, so a reference to
    // it stays usable.
    EXPECT_EQ(&manager.ActivePalette(), &screen);
}

TEST(PaletteColor, BrushFollowsColor) {
    TPaletteColor entry;
    entry.SetColor(0x00FF00);
    HBRUSH first = entry.GetBrush();
    EXPECT_NE(first, HBRUSH(0));
    EXPECT_EQ(entry.GetBrush(), first);
    entry.SetColor(0x0000FF);
    EXPECT_EQ(entry.Color(), 0x0000FFu);
    // Only a non-null brush is asked for here: the system may give a new brush the handle value of
    // a deleted one.
    EXPECT_NE(entry.GetBrush(), HBRUSH(0));
}

}  // namespace
