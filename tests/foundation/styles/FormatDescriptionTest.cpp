/*
 * Checks the text that DescribeFormatting makes from a character and a paragraph record. Undefined
 * slots give no phrase, so most tests start from the all-undefined records and set just the slots
 * in question. Lengths follow the global measurement option, which the fixture sets to inches and
 * later restores. Fonts and tab stops are looked up in the shared managers and lists in an object
 * table, so those must exist before a record that refers to them is described.
 */
#include <gtest/gtest.h>

#include "document/model/AutoList.h"
#include "document/model/DocObjectTable.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/styles/FormatDescription.h"
#include "foundation/settings/Options.h"
#include "foundation/app/SharedManagers.h"
#include "foundation/styles/TabManager.h"

namespace {

class FormatDescription : public ::testing::Test {
protected:
    void SetUp() override {
        // The option is global to the process, and one test below changes it again, so the value
        // found here is put back in TearDown.
        saved_ = Options.General.Measurements;
        Options.General.Measurements = 1;  // inches
    }
    void TearDown() override { Options.General.Measurements = saved_; }

    static AnsiString Describe(const TCharFormat& c, const TParFormat& p, Integer flags = 0,
                               const TDocObjectTable* objects = nullptr) {
        // Starts with text in the result, so the comparisons fail if DescribeFormatting appends to
        // the string and does not replace it.
        AnsiString s = "stale";
        DescribeFormatting(c, p, ", ", s, flags, objects);
        return s;
    }

    // Describes one character slot with the others undefined, so the answer is that slot's phrase
    // alone, or empty if it has none.
    static AnsiString DescribeChar(int slot, Integer value, Integer flags = 0) {
        TCharFormat c = UndefinedCharFormat;
        c[slot] = value;
        return Describe(c, UndefinedParFormat, flags);
    }

    static AnsiString DescribePar(int slot, Integer value, Integer flags = 0) {
        TParFormat p = UndefinedParFormat;
        p[slot] = value;
        return Describe(UndefinedCharFormat, p, flags);
    }

private:
    Byte saved_ = 0;
};

TEST_F(FormatDescription, PhrasesJoinInSlotOrder) {
    TCharFormat c = UndefinedCharFormat;
    TParFormat p = UndefinedParFormat;
    c[csBold] = 1;
    // Indents are in twips, 1440 to the inch, so 720 prints as 0.5". Character phrases come before
    // paragraph phrases.
    p[psLeftIndent] = 720;
    EXPECT_EQ(Describe(c, p), "bold, left indent: 0.5\"");
    EXPECT_EQ(Describe(UndefinedCharFormat, UndefinedParFormat), "");

    // A hanging indent: the outdent, then where the hanging text starts.
    p[psFirstIndent] = -360;
    // The two indents are worked out together: 360 twips make the outdent of 0.25", and 1440 - 360
    // = 1080 twips make the 0.75" printed as the left indent.
    p[psLeftIndent] = 1440;
    EXPECT_EQ(Describe(UndefinedCharFormat, p), "first line outdent: 0.25\", left indent: 0.75\"");
}

TEST_F(FormatDescription, CharacterPhrases) {
    struct Case {
        int slot;
        Integer value;
        const char* text;
    };
    // Units differ by slot. Sizes and kerning are in half points, so 21 is 10.5 pt, while kerning
    // 29 prints as 14 with the half dropped. Spacing is in twentieths of a point, so 25 is 1.25
    // pt, and offsets are in whole points. Colors keep red in the lowest byte, so 0x010203 reads
    // rgb(3,2,1). Values without a phrase, such as underline 5 or script 7, give nothing, and so
    // do the style and language slots.
    const Case cases[] = {
        {csSize, 21, "font size: 10.5 pt"},
        {csItalic, 0, "not italic"},
        {csUnderline, 0, "not underline"},
        {csUnderline, 43, "double wave underline"},
        {csUnderline, 5, ""},
        {csUnderlineColor, 0x0000FF, "underline color: red"},
        {csColor, 0x010203, "font color: rgb(3,2,1)"},
        {csColor, AutoColor, "font color: auto"},
        {csHighlight, AnyColor, "highlight color: (Any)"},
        {csHighlight, AutoColor, "highlight color: (None)"},
        {csEngrave, 0, "no engrave"},
        {csScript, 2, "subscript"},
        {csScript, 7, ""},
        {csScale, 100, "no character scaling"},
        {csScale, 80, "character scale: 80%"},
        {csSpacing, 0, "normal character spacing"},
        {csSpacing, 25, "character spacing: 1.25 pt"},
        {csSpacing, -30, "character spacing: -1.5 pt"},
        {csOffset, -3, "vertical offset down: 3 pt"},
        {csOffset, 2, "vertical offset up: 2 pt"},
        {csKerning, 0, "no kerning"},
        {csKerning, 29, "kerning: 14 pt and greater"},
        {csCharStyle, 3, ""},
        {csLanguage, 1033, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(DescribeChar(c.slot, c.value), c.text) << c.slot << " " << c.value;
}

TEST_F(FormatDescription, StrikePhrasesDependOnEachOtherAndTheFlag) {
    struct Case {
        Integer strike, doubleStrike, flags;
        const char* text;
    };
    // When just one of the two strikes is on, the other's "not" phrase is left out unless
    // dfNegativePhrases asks for it. When neither is on, a single "not strike" covers both.
    const Case cases[] = {
        {0, 1, 0, "double strike"},
        {0, 1, dfNegativePhrases, "not strike, double strike"},
        {1, 0, 0, "strike"},
        {1, 0, dfNegativePhrases, "strike, not double strike"},
        {0, 0, 0, "not strike"},
        {0, UndefinedAttr, 0, "not strike"},
    };
    for (const Case& c : cases) {
        TCharFormat f = UndefinedCharFormat;
        f[csStrike] = c.strike;
        f[csDoubleStrike] = c.doubleStrike;
        EXPECT_EQ(Describe(f, UndefinedParFormat, c.flags), c.text) << c.strike << c.doubleStrike << c.flags;
    }
}

TEST_F(FormatDescription, ParagraphPhrases) {
    struct Case {
        int slot;
        Integer value;
        const char* text;
    };
    // Outline levels are stored from 0, so 0 prints as 1, and 9 means body text. Paragraph spacing
    // is in twips, so 130 / 20 is 6.5 pt. AutoParSpacing is a marker and prints as a word.
    const Case cases[] = {
        {psFirstIndent, 0, "no first line indent/outdent"},
        {psFirstIndent, 360, "first line indent: 0.25\""},
        {psRightIndent, 1440, "right indent: 1\""},
        {psAlignment, 1, "centered alignment"},
        {psAlignment, 3, "justified alignment"},
        {psKeepWithNext, 0, "do not keep with next paragraph"},
        {psNoHyphenation, 0, "\"do not hyphenate\" turned off"},
        {psSpaceBefore, AutoParSpacing, "spacing before: Auto"},
        {psSpaceAfter, 130, "spacing after: 6.5 pt"},
        {psOutlineLevel, 9, "outline level: body text"},
        {psOutlineLevel, 0, "outline level: 1"},
        {psTabTable, -1, ""},
        {psStyle, 4, ""},
        {psListLevel, 2, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(DescribePar(c.slot, c.value), c.text) << c.slot << " " << c.value;
    // A tab table index of -1 means no tabs, which is worth a phrase only when negative ones are
    // wanted.
    EXPECT_EQ(DescribePar(psTabTable, -1, dfNegativePhrases), "no tab stops");
}

TEST_F(FormatDescription, LineSpacing) {
    struct Case {
        Integer value, mode;
        const char* text;
    };
    // In mode 0 the value is a height in twips whose sign chooses the wording: -240 is exactly 12
    // pt, 250 is at least 12.5 pt, and 0 counts as exact. In mode 1 it is a multiple of 240, so
    // 300 / 240 gives 1.25. Without a mode the value cannot be read either way and gives no
    // phrase.
    const Case cases[] = {
        {-240, 0, "line spacing exactly: 12 pt"},
        {0, 0, "line spacing exactly: 0 pt"},
        {250, 0, "line spacing at least: 12.5 pt"},
        {240, 1, "single line spacing"},
        {360, 1, "1.5 lines spacing"},
        {480, 1, "double line spacing"},
        {300, 1, "single line spacing multiple: 1.25"},
        {300, UndefinedAttr, ""},
    };
    for (const Case& c : cases) {
        TParFormat p = UndefinedParFormat;
        p[psLineSpacing] = c.value;
        p[psLineSpacingMode] = c.mode;
        EXPECT_EQ(Describe(UndefinedCharFormat, p), c.text) << c.value << " " << c.mode;
    }
}

TEST_F(FormatDescription, NonBreakingSpacesAndColorSwatches) {
    TCharFormat c = UndefinedCharFormat;
    c[csSize] = 24;
    c[csColor] = 0x0000FF;
    EXPECT_EQ(Describe(c, UndefinedParFormat, dfNonBreakingSpaces), "font size: 12\u00A0pt, font color: red");
    // The swatch is the color as a decimal number between two \x13 characters, so 0x0000FF becomes
    // 255. The literal is split because a hex escape would otherwise swallow the digits after it.
    EXPECT_EQ(Describe(c, UndefinedParFormat, dfColorSwatches), "font size: 12 pt, font color: \x13" "255\x13\u00A0red");
    // Switches to metric, where 1440 twips are 2.54 cm; TearDown undoes it.
    Options.General.Measurements = 0;
    EXPECT_EQ(DescribePar(psLeftIndent, 1440, dfNonBreakingSpaces), "left indent: 2.54\u00A0cm");
}

TEST_F(FormatDescription, FontsTabsAndListsFromTheirManagers) {
    // The font and tab managers are globals that exist only from here to FreeSharedManagers, and
    // the phrases for those slots look names and tables up in them.
    CreateSharedManagers();
    const Integer arial = FontManager->ArialIndex();
    const AnsiString arialName = FontManager->Entry(arial).GetName(FontManager->Families());
    EXPECT_EQ(DescribeChar(csFont, arial), "font: " + arialName);
    // Undefined font and size become the default ones only on request.
    TCharFormat c = UndefinedCharFormat;
    c[csBold] = 0;
    EXPECT_EQ(Describe(c, UndefinedParFormat), "not bold");
    const AnsiString defaults = Describe(c, UndefinedParFormat, dfDefaultFontAndSize);
    // Compares from the first separator on, so the test does not depend on which font is the
    // default one.
    EXPECT_EQ(defaults.substr(defaults.find(", ")), ", font size: 12 pt, not bold");

    TTabTable tabs;
    tabs.AddTab(MakeTabStop(720, tkLeft, 0));
    tabs.AddTab(MakeTabStop(1440, tkDecimal, 1));
    tabs.AddTab(MakeTabStop(2160, tkBar, 0));
    // The record holds only an index, so the table has to be registered with the manager first.
    // Left is the unnamed kind of tab, and the decimal tab's last argument of 1 adds nothing to
    // the text.
    EXPECT_EQ(DescribePar(psTabTable, TabManager->GetTableIndex(tabs)),
              "tab stops: 0.5\", 1\" decimal, 1.5\" bar");
    FreeSharedManagers();

    TAutoList bullets;
    bullets.SingleLevel = 1;
    bullets.Levels[0].NumberFormat = lnfFirstBullet;
    TAutoList outline;
    TDocObjectTable objects;
    TParFormat p = UndefinedParFormat;
    // The list slot holds the number the object table gave out. Without that table the number
    // cannot be resolved, and the phrase is left out.
    p[psList] = static_cast<Integer>(objects.Add(&bullets));
    EXPECT_EQ(Describe(UndefinedCharFormat, p, 0, &objects), "simple bulleted list");
    EXPECT_EQ(Describe(UndefinedCharFormat, p), "");
    p[psList] = static_cast<Integer>(objects.Add(&outline));
    // List levels are stored from 0 and printed from 1.
    p[psListLevel] = 2;
    EXPECT_EQ(Describe(UndefinedCharFormat, p, 0, &objects), "outline list (level 3)");
    // The table refers to local lists, so they are taken out before they go out of scope.
    objects.Remove(&bullets);
    objects.Remove(&outline);
}

}  // namespace
