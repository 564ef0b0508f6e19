/*
 * Checks the style manager: its list of default styles, the recognition of built-in styles by
 * name, and the step that gives a list its "Normal" style. IdentifyBuiltInStyles and
 * EnsureNormalStyle change the list they are given, and NoIdentification switches the recognition
 * off. The last test also sets the global StyleManager before its calls.
 */
#include <gtest/gtest.h>

#include "foundation/styles/StyleManager.h"

TEST(StyleManager, DefaultList) {
    TStyleManager manager;
    const TStyleList& list = manager.DefaultStyles();
    ASSERT_EQ(list.Count(), 34);
    struct Case {
        Integer index;
        const char* name;
        Integer builtIn, base, next;
    };
    // The samples take the first and last of each numbered run: headings at 1 to 9, TOC levels at
    // 13 to 21, index levels at 22 to 30. Built-in ids follow another order, so "Header" is at 10
    // but has id 31.
    const Case cases[] = {
        {0, "Normal", 0, -1, 0},       {1, "Heading 1", 1, 0, 0},     {9, "Heading 9", 9, 0, 0},
        {10, "Header", 31, 0, 10},     {11, "Footer", 32, 0, 11},     {12, "TOC Title", 91, -1, -1},
        {13, "TOC 1", 19, -1, -1},     {21, "TOC 9", 27, -1, -1},     {22, "Index 1", 10, 0, 22},
        {30, "Index 9", 18, 0, 30},    {31, "Index Heading", 33, 0, 31}, {32, "Footnote Text", 29, 0, 32},
        {33, "Endnote Text", 43, 0, 33},
    };
    for (const Case& c : cases) {
        const TStyle& s = *list[c.index];
        EXPECT_EQ(s.StoredName, c.name);
        EXPECT_EQ(s.DisplayName, c.name);
        EXPECT_EQ(s.BuiltInId, c.builtIn) << c.name;
        EXPECT_EQ(s.BaseStyle, c.base) << c.name;
        EXPECT_EQ(s.NextStyle, c.next) << c.name;
        EXPECT_EQ(s.ParFormat[psStyle], c.index);
    }
    EXPECT_EQ(list[0]->CharFormat[csSize], 20);
    // Levels count from zero, so "Heading 3" has level 2.
    EXPECT_EQ(list[3]->ParFormat[psOutlineLevel], 2);
    EXPECT_EQ(list[3]->ParFormat[psListLevel], 2);
    EXPECT_EQ(list[12]->ParFormat[psSpaceBefore], 120);
    EXPECT_EQ(list[15]->ParFormat[psLeftIndent], 480);
    EXPECT_EQ(list[23]->ParFormat[psLeftIndent], 720);
    // Index 23 is "Index 2". Its first line hangs out to 720 - 240 = 480.
    EXPECT_EQ(list[23]->ParFormat[psFirstIndent], -240);
    EXPECT_EQ(list[31]->ParFormat[psSpaceAfter], 72);
}

TEST(StyleManager, IdentifyBuiltInStyles) {
    TStyleManager manager;
    TStyleList list(nullptr);
    for (const char* name : {"heading 2", "TOC TITLE", "My Style", "Plain Text"}) {
        auto s = std::make_unique<TStyle>(&list);
        s->StoredName = name;
        // Wrong values on purpose: the call must overwrite the display name with the stored one
        // and reset the id to -1 for a name it does not know.
        s->DisplayName = "stale";
        s->BuiltInId = 7;
        list.Add(std::move(s));
    }
    // A match ignores case and rewrites the name in its standard spelling, so "heading 2" becomes
    // "Heading 2".
    manager.IdentifyBuiltInStyles(list);
    struct Case {
        const char* stored;
        Integer id;
    };
    const Case cases[] = {{"Heading 2", 2}, {"TOC Title", 91}, {"My Style", -1}, {"Plain Text", 90}};
    for (Integer i = 0; i < list.Count(); ++i) {
        EXPECT_EQ(list[i]->StoredName, cases[i].stored);
        EXPECT_EQ(list[i]->DisplayName, cases[i].stored);
        EXPECT_EQ(list[i]->BuiltInId, cases[i].id);
    }
    EXPECT_EQ(list[0]->ParFormat[psOutlineLevel], 1);
    EXPECT_EQ(list[2]->ParFormat[psOutlineLevel], UndefinedAttr);

    // Switched off while the format palette loads its document.
    list[2]->StoredName = "Title";
    manager.NoIdentification = 1;
    manager.IdentifyBuiltInStyles(list);
    EXPECT_EQ(list[2]->BuiltInId, -1);
    // "Title" is a built-in name, so the -1 above comes from the switch and not from an unknown
    // name.
    EXPECT_STREQ(BuiltInStyleName(62), "Title");
}

TEST(StyleManager, EnsureNormalStyleKeepsExistingStyles) {
    TStyleManager manager;
    // Imports identify the built-in styles through the program's manager.
    StyleManager = &manager;
    TStyleList empty(nullptr);
    manager.EnsureNormalStyle(empty);
    ASSERT_EQ(empty.Count(), 1);
    EXPECT_EQ(empty[0]->StoredName, "Normal");
    EXPECT_EQ(empty[0]->NextStyle, 0);
    EXPECT_EQ(empty[0]->CharFormat[csSize], 20);

    TStyleList own(nullptr);
    auto quote = std::make_unique<TStyle>(&own);
    quote->StoredName = "Quote";
    own.Add(std::move(quote));
    auto normal = std::make_unique<TStyle>(&own);
    normal->StoredName = "normal";
    // Size 30 differs from the 20 of a newly made "Normal", which shows that the existing style is
    // respelled but not overwritten.
    normal->CharFormat[csSize] = 30;
    own.Add(std::move(normal));
    manager.EnsureNormalStyle(own);
    ASSERT_EQ(own.Count(), 2);
    EXPECT_EQ(own[1]->StoredName, "Normal");
    EXPECT_EQ(own[1]->CharFormat[csSize], 30);
    // The manager is local to this test, so the global must not point to it afterwards.
    StyleManager = nullptr;
}
