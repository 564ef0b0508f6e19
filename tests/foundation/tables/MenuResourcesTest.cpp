/*
 * Tests the building of menu trees from compact binary resources and the search in them by tag.
 * The data is a run of records, each a caption length, the caption and a four-byte id, with marker
 * bytes that open and close submenus. Certain ids receive a shared submenu in place of inline
 * items. The comparisons go through Tags, which lists one level, so submenus are checked one by
 * one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/tables/MenuResources.h"
#include "platform/res/Resources.h"

namespace {

std::vector<Integer> Tags(const TMenuItem& item) {
    std::vector<Integer> tags;
    for (Integer i = 0; i < item.Count(); ++i) tags.push_back(item.Item(i)->Tag);
    return tags;
}

// The shared submenu of item 3370, in order. The resource PASTEOPTIONS brings the same items.
const std::vector<Integer> PasteOptionIds = {3380, 3381, 3382, 3383, 3384, 3400};

}  // namespace

TEST(MenuResources, LoadsItemsSubmenusAndSharedSubmenus) {
    TPopupMenu menu;
    LoadMenuFromResource(menu, "TESTMENU");
    const TMenuItem& top = menu.Items();
    ASSERT_EQ(Tags(top), (std::vector<Integer>{0, 0, 16119, 3004, 120}));
    EXPECT_EQ(top.Item(0)->Caption, "&File");
    EXPECT_EQ(top.Item(3)->Caption, "Copyright (\u00a9)");  // code page 1252 byte 0xA9

    const TMenuItem& file = *top.Item(0);
    // The separator has tag 0, like the top-level items without an id, so IsLine has to tell them
    // apart.
    ASSERT_EQ(Tags(file), (std::vector<Integer>{120, 1300, 0, 360}));
    EXPECT_TRUE(file.Item(2)->IsLine());
    EXPECT_EQ(file.Item(1)->Item(0)->Caption, "?");
    EXPECT_EQ(file.Item(1)->Parent(), &file);

    // The data gives 3370 two inline items of its own; only the shared ones stay.
    const TMenuItem& paste = *top.Item(1)->Item(1);
    EXPECT_EQ(paste.Caption, "Pa&ste Options");
    EXPECT_EQ(Tags(paste), PasteOptionIds);
    EXPECT_EQ(paste.Item(0)->Caption, "Paste As &Environment");
    EXPECT_EQ(Tags(*top.Item(1)), (std::vector<Integer>{3420, 3370, 3200}));

    // Item 16119 gets its shared submenu too. The order is not ascending: it goes 16120, 16123,
    // 16126 and then starts again at 16121.
    const TMenuItem& cells = *top.Item(2);
    EXPECT_EQ(cells.Caption, "Cell Alignment");
    EXPECT_EQ(Tags(cells), (std::vector<Integer>{16120, 16123, 16126, 16121, 16124, 16127, 16122, 16125, 16128}));
}

TEST(MenuResources, BuildReportsDroppedInlineItems) {
    const TResourceData res = LoadProgramResource("TESTMENU", "_MENU");
    TPopupMenu menu;
    // The result says whether inline items were dropped in favour of shared ones, not whether the
    // build succeeded.
    EXPECT_TRUE(BuildMenuFromData(menu, res.Data, res.Size));

    // 3370 without inline records drops nothing.
    const Byte plain[] = {1, '?', 0x2A, 0x0D, 0, 0};
    TPopupMenu other;
    EXPECT_FALSE(BuildMenuFromData(other, plain, sizeof plain));
    EXPECT_EQ(Tags(*other.Items().Item(0)), PasteOptionIds);
}

TEST(MenuResources, DamagedDataBuildsWhatIsComplete) {
    struct Case {
        const char* what;
        std::vector<Byte> data;
        std::vector<Integer> tags;
    };
    // 254 opens a submenu for the item before it and 255 ends the level. A record cut short ends
    // the build, but the items before it stay. A submenu with no item to hang on is read and
    // discarded up to its 255, so "B" after it still lands on the top level.
    const Case cases[] = {
        {"empty", {}, {}},
        {"id cut short", {1, 'A', 1, 0, 0, 0, 1, 'B', 2, 0}, {1}},
        {"caption longer than the data", {1, 'A', 1, 0, 0, 0, 200, 'B'}, {1}},
        {"submenu before any item", {254, 1, 'A', 9, 0, 0, 0, 255, 1, 'B', 2, 0, 0, 0}, {2}},
        {"unclosed submenu", {1, 'A', 1, 0, 0, 0, 254, 1, 'B', 2, 0, 0, 0}, {1}},
        {"negative id", {1, 'A', 0xFF, 0xFF, 0xFF, 0xFF}, {-1}},
        {"records after the end of the level", {1, 'A', 1, 0, 0, 0, 255, 1, 'B', 2, 0, 0, 0}, {1}},
    };
    for (const Case& c : cases) {
        TPopupMenu menu;
        // Only the top level is compared: in the unclosed case "B" belongs under item 1 and so
        // does not appear here.
        BuildMenuFromData(menu, c.data.data(), c.data.size());
        EXPECT_EQ(Tags(menu.Items()), c.tags) << c.what;
    }
}

TEST(MenuResources, AppendMovesTheTopLevelUnderTheItem) {
    TMenuItem item;
    item.Add(std::make_unique<TMenuItem>())->Tag = 7;
    AppendMenuFromResource(item, "PASTEOPTIONS");
    // Appending keeps what the item already had, so 7 stays first.
    std::vector<Integer> expected{7};
    expected.insert(expected.end(), PasteOptionIds.begin(), PasteOptionIds.end());
    EXPECT_EQ(Tags(item), expected);
    // The moved items must name their new owner as parent, not the menu they were loaded into.
    EXPECT_EQ(item.Item(1)->Parent(), &item);
    EXPECT_THROW(AppendMenuFromResource(item, "NOSUCHMENU"), EResNotFound);
}

TEST(MenuResources, FindMenuItemByTagSearchesLastFirstAndSubmenusFirst) {
    TPopupMenu menu;
    LoadMenuFromResource(menu, "TESTMENU");
    const TMenuItem& top = menu.Items();
    // 120 is both "&Open..." under "&File" and the last top-level item.
    EXPECT_EQ(FindMenuItemByTag(menu, 120), top.Item(4));
    // 1300 is "Recent &Documents" and the placeholder in its submenu.
    EXPECT_EQ(FindMenuItemByTag(menu, 1300), top.Item(0)->Item(1)->Item(0));
    EXPECT_EQ(FindMenuItemByTag(menu, 3383), top.Item(1)->Item(1)->Item(3));
    // Null is the answer for a tag that no item has, so callers must check before use.
    EXPECT_EQ(FindMenuItemByTag(menu, 3999), nullptr);  // the dropped inline item
}
