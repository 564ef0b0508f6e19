/*
 * Tests how popup menus are built from other menus, shown and answered. Items are deep copies
 * placed in one shared popup, which goes through the registered update, then the caller's
 * adjustment, and then the modal loop. A queued answer stands in for the user's choice, so each
 * showing needs its answer queued beforehand. Menus loaded by resource name are kept and handed
 * out again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/tables/CommandPopup.h"
#include "foundation/tables/MenuResources.h"
#include "platform/gui/TestHooks.h"

namespace {

// The level takes ownership of the item; the returned reference lets a caller set its states or
// nest further items under it.
TMenuItem& AddCommandItem(TMenuItem& level, const char* caption, Integer tag) {
    auto item = std::make_unique<TMenuItem>();
    item->Caption = caption;
    item->Tag = tag;
    return *level.Add(std::move(item));
}

// The captions of a level, "-" for separators.
std::vector<std::string> CaptionsOf(const TMenuItem& level) {
    std::vector<std::string> captions;
    for (Integer i = 0; i < level.Count(); ++i) captions.push_back(level.Item(i)->Caption);
    return captions;
}

// Sets the popup update for one test, clearing it afterwards.
class TPopupUpdateScope {
public:
    // The update is a program-wide setting. One left behind would run in later tests with
    // references to locals that are gone, so the destructor sets an empty function.
    explicit TPopupUpdateScope(std::function<void(TPopupMenu&)> update) { SetCommandPopupUpdate(std::move(update)); }
    ~TPopupUpdateScope() { SetCommandPopupUpdate({}); }
};

}  // namespace

// The states are set away from a plain item's usual values, so that a field the copy forgets shows
// up as a difference.
TEST(CommandPopup, ACopiedItemKeepsItsStatesHandlerAndSubmenuAndTheSourceStaysAsItWas) {
    TMenuItem source;
    TMenuItem& item = AddCommandItem(source, "&Table", 16000);
    item.Checked = true;
    item.Enabled = false;
    item.Default = true;
    item.Visible = false;
    int clicks = 0;
    item.OnClick = [&clicks](TMenuItem&) { ++clicks; };
    AddCommandItem(item, "&Insert", 16010);
    AddCommandItem(AddCommandItem(item, "&Delete", 16020), "&Rows", 16021);

    TMenuItem target;
    TMenuItem& copy = CopyMenuItem(target, item);
    ASSERT_EQ(target.Count(), 1);
    EXPECT_EQ(target.Item(0), &copy);
    EXPECT_EQ(copy.Caption, "&Table");
    EXPECT_EQ(copy.Tag, 16000);
    EXPECT_TRUE(copy.Checked);
    EXPECT_FALSE(copy.Enabled);
    EXPECT_TRUE(copy.Default);
    EXPECT_FALSE(copy.Visible);
    // The handler is copied with its captured reference, so a click on the copy raises the same
    // counter as one on the source.
    copy.Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(CaptionsOf(copy), (std::vector<std::string>{"&Insert", "&Delete"}));
    // "&Rows" lies two levels below the copied item, which shows that the copying goes down
    // through nested submenus.
    ASSERT_EQ(copy.Item(1)->Count(), 1);
    EXPECT_EQ(copy.Item(1)->Item(0)->Tag, 16021);

    // Changing the copy (as the command manager's update does) leaves the
    // source for the next showing.
    copy.Item(0)->Caption = "changed";
    EXPECT_EQ(item.Item(0)->Caption, "&Insert");
}

TEST(CommandPopup, TheSharedMenuJoinsTheMenusWithSeparatorsAndIsUpdatedBeforeTheCallerAdjustsIt) {
    TMenuItem clipboard;
    AddCommandItem(clipboard, "Cu&t", 3420);
    AddCommandItem(clipboard, "&Copy", 3400);
    TMenuItem table;
    AddCommandItem(table, "&Insert Table", 16000);
    std::vector<std::string> order;
    // The update appends to the caption. If the shared popup were not refilled for each showing,
    // or the source were changed, the second round would read "(updated)" twice.
    const TPopupUpdateScope update([&order](TPopupMenu& menu) {
        order.push_back("update");
        menu.Items().Item(0)->Caption += " (updated)";
    });
    const auto adjust = [&order](TPopupMenu& menu) {
        order.push_back("adjust");
        EXPECT_EQ(menu.Items().Item(0)->Caption, "Cu&t (updated)") << "the update ran first";
    };

    const struct {
        const char* Why;
        int Answer;
        Integer Chosen;
    } cases[] = {
        {"an item of the second menu", 16000, 16000},
        {"dismissed", 0, 0},
        {"an id no item of the menu has", 5200, 0},
    };
    // A modal answer is returned only if an item of the popup carries it as its tag: 16000 comes
    // back as it is, while 5200 becomes 0, the same as a dismissal.
    for (const auto& c : cases) {
        order.clear();
        // The answer must be queued before the call, which runs the modal menu and returns only
        // when it is over.
        QueueModalAnswer(c.Answer);
        // A separator between the menus; those at the end are dropped.
        EXPECT_EQ(ShowCommandPopup(POINT{10, 10}, {&clipboard, nullptr, &table, nullptr, nullptr}, nullptr, false,
                                   adjust),
                  c.Chosen)
            << c.Why;
        EXPECT_EQ(CaptionsOf(SharedPopupMenu().Items()),
                  (std::vector<std::string>{"Cu&t (updated)", "&Copy", "-", "&Insert Table"}))
            << c.Why;
        EXPECT_EQ(order, (std::vector<std::string>{"update", "adjust"})) << c.Why;
    }
    EXPECT_EQ(clipboard.Item(0)->Caption, "Cu&t") << "the menus shown are copies";
}

TEST(CommandPopup, AResourceMenuIsLoadedOnceAndAMissingOneIsNone) {
    const TPopupMenu* first = LoadPopupMenu("CLIPBRD");
    ASSERT_NE(first, nullptr);
    EXPECT_GT(first->Items().Count(), 0);
    // The same pointer comes back, so a change made to a loaded menu would be seen by every later
    // user of that name.
    EXPECT_EQ(LoadPopupMenu("CLIPBRD"), first);
    EXPECT_EQ(LoadPopupMenu("NOSUCHMENU"), nullptr);
}
