// A list box filled from wide texts keeps every character and object.

#include <gtest/gtest.h>

#include "foundation/controls/ListBoxW.h"
#include "foundation/text/WideStringList.h"

namespace {

TEST(ListBoxWTest, SetWideItemsReplacesTextsAndObjects) {
    TListBoxW list;
    list.AddItem("old");
    TWideStringList items;
    int a = 0, b = 0;
    items.AddObject(u"\u4E2D\u6587", &a);
    items.AddObject(u"\U0001F600 x", &b);
    list.SetWideItems(items);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.WideItem(0), u"\u4E2D\u6587");
    EXPECT_EQ(list.WideItem(1), u"\U0001F600 x");
    EXPECT_EQ(list.Object(1), reinterpret_cast<std::intptr_t>(&b));
    EXPECT_EQ(list.ItemIndex(), -1);
}

}  // namespace
