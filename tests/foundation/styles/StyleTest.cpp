/*
 * Tests how the formats of a style are combined: merging one record onto another, the effective
 * formats along a chain of base styles, indents taken from a list level, and the text that
 * describes a style. The merge functions work on records alone, while GetEffectiveFormats finds
 * base styles through the owning list, so those tests add their styles to a list first. An
 * undefined slot leaves the inherited value in place. Flags such as efOwnOnly and efListIndents
 * change what goes into the result.
 */
#include <gtest/gtest.h>

#include "document/model/AutoList.h"
#include "document/model/Document.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/styles/StyleManager.h"

namespace {

constexpr Integer U = UndefinedAttr;

// The style knows its list but is not in it until the caller hands the result to Add. The base is
// only a number here, so it may name a style that is added later.
std::unique_ptr<TStyle> Named(TStyleList& list, const char* name, Integer base) {
    auto s = std::make_unique<TStyle>(&list);
    s->StoredName = s->DisplayName = name;
    s->BaseStyle = base;
    return s;
}

}  // namespace

// A negative first indent hangs out of the left one, so the two are merged together. A left indent
// on its own is widened by the inherited hang: 720 + 360 = 1080. A new hang first takes the old
// one off: 1080 - 360 + 240 = 960. A positive first indent only takes it off: 1080 - 360 = 720.
TEST(Style, MergeParFormatMergesTheIndentsAsAPair) {
    struct Case {
        Integer tFirst, tLeft, sFirst, sLeft, first, left;
    };
    const Case cases[] = {
        {-360, 720, 100, 200, 100, 200},   // source defines both
        {U, U, U, 500, U, 500},            // target defines neither
        {-360, 720, U, 720, -360, 1080},   // left only, under a hanging indent
        {200, 100, U, 720, 200, 720},      // left only, no hang
        {-360, 1080, -240, U, -240, 960},  // new hang replaces the old one
        {-360, 1080, 200, U, 200, 720},    // hang removed
        {100, 300, -200, U, -200, 500},    // hang added
        {U, 300, -200, U, -200, 500},
        {10, 20, U, U, 10, 20},            // source defines neither
    };
    for (const Case& c : cases) {
        TParFormat t = UndefinedParFormat;
        TParFormat s = UndefinedParFormat;
        t[psFirstIndent] = c.tFirst;
        t[psLeftIndent] = c.tLeft;
        s[psFirstIndent] = c.sFirst;
        s[psLeftIndent] = c.sLeft;
        MergeParFormat(t, s);
        EXPECT_EQ(t[psFirstIndent], c.first) << c.tFirst << " " << c.tLeft << " " << c.sFirst << " " << c.sLeft;
        EXPECT_EQ(t[psLeftIndent], c.left) << c.tFirst << " " << c.tLeft << " " << c.sFirst << " " << c.sLeft;
    }
}

TEST(Style, MergeCopiesOnlyDefinedSlots) {
    TParFormat t = DefaultParFormat;
    TParFormat s = UndefinedParFormat;
    s[psAlignment] = 2;
    s[psCollapsed] = 1;
    MergeParFormat(t, s);
    EXPECT_EQ(t[psAlignment], 2);
    EXPECT_EQ(t[psCollapsed], 1);
    EXPECT_EQ(t[psLineSpacing], DefaultParFormat[psLineSpacing]);

    TCharFormat c = DefaultCharFormat;
    TCharFormat sc = UndefinedCharFormat;
    sc[csBold] = 1;
    sc[csLanguage] = 1033;
    MergeCharFormat(c, sc);
    EXPECT_EQ(c[csBold], 1);
    EXPECT_EQ(c[csLanguage], 1033);
    EXPECT_EQ(c[csSize], DefaultCharFormat[csSize]);
}

TEST(Style, EffectiveFormatsFollowTheBaseChain) {
    TStyleManager manager;
    const TStyleList& list = manager.DefaultStyles();
    const TStyle& heading = *list[list.IndexOfName("Heading 1")];
    TCharFormat c;
    TParFormat p;
    heading.GetEffectiveFormats(&c, &p, 0);
    // "Normal" supplies the font and size, and the other character slots come from the defaults.
    // The language is left undefined unless efKeepLanguage is given.
    TCharFormat expected = DefaultCharFormat;
    expected[csFont] = list[0]->CharFormat[csFont];
    expected[csSize] = 20;
    expected[csLanguage] = U;
    EXPECT_EQ(c, expected);
    EXPECT_EQ(p[psOutlineLevel], 0);
    EXPECT_EQ(p[psListLevel], 0);
    EXPECT_EQ(p[psList], 0);
    EXPECT_EQ(p[psWidowControl], 0);
    // The defaults do not fill in the table level and the collapsed state.
    EXPECT_EQ(p[psTableLevel], U);
    EXPECT_EQ(p[psCollapsed], U);
    EXPECT_EQ(p[psLineSpacing], DefaultParFormat[psLineSpacing]);

    // Null stands for a format that the caller does not want.
    heading.GetEffectiveFormats(&c, nullptr, efKeepLanguage);
    EXPECT_EQ(c[csLanguage], DefaultCharFormat[csLanguage]);

    // Own properties: the chain without the program's defaults.
    heading.GetEffectiveFormats(&c, &p, efOwnOnly);
    EXPECT_EQ(c[csSize], 20);
    EXPECT_EQ(c[csBold], U);
    EXPECT_EQ(p[psLineSpacing], U);
    EXPECT_EQ(p[psListLevel], U);

    // A body-text style gets outline level 9.
    list[0]->GetEffectiveFormats(nullptr, &p, 0);
    EXPECT_EQ(p[psOutlineLevel], 9);
}

// The child defines only a left indent, which is merged under the base's hang: 720 + 360 = 1080,
// with the first indent still at -360.
TEST(Style, EffectiveFormatsInheritHangingIndentsThroughTheChain) {
    TStyleList list(nullptr);
    list.Add(Named(list, "Base", -1));
    list.Add(Named(list, "Child", 0));
    list[0]->ParFormat[psFirstIndent] = -360;
    list[0]->ParFormat[psLeftIndent] = 360;
    list[1]->ParFormat[psLeftIndent] = 720;
    TParFormat p;
    list[1]->GetEffectiveFormats(nullptr, &p, 0);
    EXPECT_EQ(p[psFirstIndent], -360);
    EXPECT_EQ(p[psLeftIndent], 1080);
}

// A is based on B, B on C and C on A. A walk along the bases must end when it comes back to its
// start, yet italic from C shows that the whole loop is still visited.
TEST(Style, BaseChainWithALoopEnds) {
    TStyleList list(nullptr);
    list.Add(Named(list, "A", 1));
    list.Add(Named(list, "B", 2));
    list.Add(Named(list, "C", 0));
    list[0]->CharFormat[csBold] = 1;
    list[2]->CharFormat[csBold] = 0;
    list[2]->CharFormat[csItalic] = 1;
    TCharFormat c;
    list[0]->GetEffectiveFormats(&c, nullptr, 0);
    EXPECT_EQ(c[csBold], 1);  // A's own value wins over the rest of the loop
    EXPECT_EQ(c[csItalic], 1);

    std::vector<Integer> ancestors;
    list.GetAncestors(0, ancestors);
    EXPECT_EQ(ancestors, (std::vector<Integer>{1, 2}));
    std::vector<Integer> descendants;
    // Parents come before their children: C is based on A, then B on C. A itself is not listed,
    // although it is based on B.
    list.GetDescendants(0, descendants, true);
    EXPECT_EQ(descendants, (std::vector<Integer>{2, 1}));

    list.BreakBaseCycles();
    EXPECT_EQ(list[0]->BaseStyle, 1);
    EXPECT_EQ(list[1]->BaseStyle, 2);
    EXPECT_EQ(list[2]->BaseStyle, -1);  // closes the loop seen from A

    TStyleList selfBased(nullptr);
    // A style based on itself is the shortest loop, and both calls must end on it too.
    selfBased.Add(Named(selfBased, "S", 0));
    selfBased[0]->GetEffectiveFormats(&c, nullptr, 0);
    selfBased.BreakBaseCycles();
    EXPECT_EQ(selfBased[0]->BaseStyle, -1);
}

TEST(Style, ListIndentsComeFromTheStylesListLevel) {
    TDoc doc(true);
    auto owned = std::make_unique<TAutoList>();
    // The plain pointer is taken before ownership moves to doc.Lists, and it stays valid while doc
    // holds the list.
    TAutoList* list = owned.get();
    doc.Objects.Add(list);
    doc.Lists.Add(std::move(owned));
    // These indents differ from the style's own left indent of 100, so the results below show
    // which source was used.
    list->Levels[2].ParFormat[psFirstIndent] = -300;
    list->Levels[2].ParFormat[psLeftIndent] = 1500;

    TStyleList& styles = *doc.Styles;
    styles.Add(Named(styles, "Listed", -1));
    TStyle& s = *styles[0];
    s.ParFormat[psLeftIndent] = 100;
    s.ParFormat[psList] = static_cast<Integer>(list->Handle());
    s.ParFormat[psListLevel] = 2;
    EXPECT_TRUE(s.HasList());
    EXPECT_EQ(styles.IndexOfListLevel(list->Handle(), 2), 0);
    EXPECT_EQ(styles.IndexOfListLevel(list->Handle(), 1), -1);

    TParFormat p;
    s.GetEffectiveFormats(nullptr, &p, efListIndents);
    EXPECT_EQ(p[psFirstIndent], -300);
    EXPECT_EQ(p[psLeftIndent], 1500);
    EXPECT_EQ(p[psListLevel], 2);
    s.GetEffectiveFormats(nullptr, &p, 0);
    EXPECT_EQ(p[psLeftIndent], 100);

    // With SingleLevel set, level 0 supplies the indents although the style names level 2, so the
    // result is 700 and not 1500.
    list->SingleLevel = 1;
    list->Levels[0].ParFormat[psLeftIndent] = 700;
    s.GetEffectiveFormats(nullptr, &p, efListIndents);
    EXPECT_EQ(p[psLeftIndent], 700);
}

TEST(Style, Predicates) {
    // These checks need no list, so the owner is null.
    TStyle s(nullptr);
    struct Case {
        Integer id;
        bool lowerCase, heading;
    };
    // The ids sit at the edges of the ranges: headings are 1 to 9, while lower-case names also
    // include 10, and 46 without its neighbours 45 and 47.
    const Case cases[] = {{-1, false, false}, {0, false, false}, {1, true, true},  {9, true, true},
                          {10, true, false},  {28, false, false}, {45, false, false}, {46, true, false},
                          {47, false, false}};
    for (const Case& c : cases) {
        s.BuiltInId = c.id;
        EXPECT_EQ(s.UsesLowerCaseName(), c.lowerCase) << c.id;
        EXPECT_EQ(s.IsHeading(), c.heading) << c.id;
    }
    EXPECT_FALSE(s.HasList());
    EXPECT_EQ(s.CharFormat, UndefinedCharFormat);
    EXPECT_EQ(s.SourceNumber, -1);
    EXPECT_EQ(s.NextStyle, -1);
}

TEST(Style, DescriptionNamesTheBaseOrTheDefaultFontSize) {
    TStyleList list(nullptr);
    list.Add(Named(list, "Normal", -1));
    list.Add(Named(list, "Quote", 0));
    list.Add(Named(list, "Plain", 0));
    list.Get(0)->CharFormat[csBold] = 1;
    list.Get(1)->CharFormat[csItalic] = 1;
    // Sizes count half points, so 21 is printed as 10.5.
    list.Get(1)->CharFormat[csSize] = 21;

    EXPECT_EQ(list.Get(0)->GetDescription(false), "bold");
    const AnsiString normal = list.Get(0)->GetDescription(true);
    // "Normal" has no base to name, so the default font size of 12 points appears instead. Only
    // the end of the text is compared, which leaves open what precedes it.
    const AnsiString tail = "font size: 12\u00A0pt; bold";
    // With a shorter text the unsigned subtraction below would wrap around.
    ASSERT_GE(normal.size(), tail.size());
    EXPECT_EQ(normal.substr(normal.size() - tail.size()), tail);

    EXPECT_EQ(list.Get(1)->GetDescription(true), "Normal + font size: 10.5\u00A0pt; italic");
    EXPECT_EQ(list.Get(1)->GetDescription(false), "font size: 10.5\u00A0pt; italic");
    // "Plain" defines nothing of its own, so the base name stands without a plus sign.
    EXPECT_EQ(list.Get(2)->GetDescription(true), "Normal");
    EXPECT_EQ(list.Get(2)->GetDescription(false), "");
}
