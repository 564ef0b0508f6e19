// The wide combo box, memo and label: texts and items in UTF-16, change
// notices only for real changes, items assigned from another box only when
// they differ.

#include <gtest/gtest.h>

#include "foundation/controls/ComboBoxW.h"
#include "foundation/controls/LabelW.h"
#include "foundation/controls/MemoW.h"
#include "foundation/text/WideStringList.h"

namespace {

// Counts text-change messages on their way into any control that has a virtual WndProc, then
// passes them on so that the control behaves as usual.
template <class Base>
struct Counting : Base {
    int Notices = 0;
    void WndProc(TMessage& m) override {
        if (m.Msg == CM_TEXTCHANGED) ++Notices;
        Base::WndProc(m);
    }
};

// The second round sets the text each control already has, so the count must stay at 1.
TEST(ComboBoxWTest, WideTextsNotifyOnlyChanges) {
    // The last character lies above U+FFFF and takes two UTF-16 units, so a surrogate pair has to
    // survive the round trip as well.
    const WideString text = u"\u4E2D\u6587 \U0001F600";
    Counting<TComboBoxW> combo;
    Counting<TMemoW> memo;
    Counting<TLabelW> label;
    for (int i = 0; i < 2; ++i) {
        combo.SetWideText(text);
        memo.SetWideText(text);
        label.SetWideText(text);
    }
    EXPECT_EQ(combo.GetWideText(), text);
    EXPECT_EQ(memo.GetWideText(), text);
    EXPECT_EQ(label.GetWideText(), text);
    EXPECT_EQ(combo.Notices, 1);
    EXPECT_EQ(memo.Notices, 1);
    EXPECT_EQ(label.Notices, 1);
}

// Both directions replace rather than append: "old" and "stale" must be gone, which leaves 2
// entries. The objects must come back as the same pointers.
TEST(ComboBoxWTest, WideItemsKeepTextsAndObjects) {
    TComboBoxW combo;
    combo.AddItem("old");
    TWideStringList items;
    int a = 0, b = 0;
    items.AddObject(u"\u0416\u0443\u043A", &a);
    items.AddObject(u"\u4E2D", &b);
    combo.SetWideItems(items);
    TWideStringList back;
    back.Add(u"stale");
    combo.GetWideItems(back);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Get(0), u"\u0416\u0443\u043A");
    EXPECT_EQ(back.GetObject(1), &b);
}

TEST(ComboBoxWTest, AssignItemsFromOnlyWhenTheTextsDiffer) {
    TComboBoxW source;
    source.AddItem("one", 1);
    source.AddItem("two", 2);
    TComboBoxW target;
    target.AddItem("one");
    target.AddItem("two");
    target.SetItemIndex(1);
    target.AssignItemsFrom(source);
    // Identical texts: untouched, the selection stays (and the old objects).
    EXPECT_EQ(target.ItemIndex(), 1);
    // The source has object 2 here, so 0 proves that nothing was copied.
    EXPECT_EQ(target.Object(1), 0);
    source.AddItem("three", 3);
    target.AssignItemsFrom(source);
    ASSERT_EQ(target.Count(), 3);
    // A third text makes the lists differ, so the whole list is replaced, which drops the
    // selection and brings the source's objects along.
    EXPECT_EQ(target.ItemIndex(), -1);
    EXPECT_EQ(target.Object(2), 3);
}

}  // namespace
