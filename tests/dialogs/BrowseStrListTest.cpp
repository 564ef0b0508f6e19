// The string-list popup: where its rows and scroll buttons go, how the
// buttons, the keys and type-ahead move the rows shown and the selection,
// how a held button repeats, what the next popup on the same strings
// starts with, the scroll buttons' glyphs, and the popup window driven by
// keys.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/windows/BrowseStrList.h"
#include "dialogs/windows/BrowseStrListForm.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/User.h"

namespace {

// Two calls with the same count give equal strings in separate vectors, which the test of the
// remembered position relies on.
std::vector<AnsiString> NumberedStrings(int count) {
    std::vector<AnsiString> strings;
    for (int i = 0; i < count; ++i) strings.push_back("Item " + std::to_string(i));
    return strings;
}

// Written as "left,top-right,bottom", so that one comparison covers the four edges and a failure
// shows them in readable form.
std::string RectText(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

TEST(BrowseStrList, ShortListsFitTheirRowsLongOnesGetScrollButtons) {
    const SIZE screen{1280, 1024};
    // Three rows, a text width of 100 and a text height of 13. A row is 13 + 6 = 19 pixels high,
    // the popup 100 + 40 = 140 wide, and a border of 3 pixels surrounds the list.
    const TBrowseStrListLayout shortList = LayoutBrowseStrList(3, 100, 13, screen);
    EXPECT_FALSE(shortList.ScrollMode);
    EXPECT_EQ(shortList.ItemHeight, 19);
    EXPECT_EQ(shortList.Height, 3 * 19 + 6) << "exactly the rows and 6 pixels";
    EXPECT_EQ(shortList.Width, 140);
    EXPECT_EQ(RectText(shortList.ListRect), "3,3-137,60");
    EXPECT_EQ(shortList.VisibleCount, 3);

    // 768 pixels are three quarters of the screen: 40 rows of 19, two of
    // them for the buttons.
    const TBrowseStrListLayout longList = LayoutBrowseStrList(100, 100, 13, screen);
    // 100 rows would need 1900 pixels. 40 rows take 760 of the 768, and without the two button
    // rows 38 are left for strings: from 22 to 744 is 38 * 19 = 722.
    EXPECT_TRUE(longList.ScrollMode);
    EXPECT_EQ(longList.VisibleCount, 38);
    EXPECT_EQ(longList.Height, 40 * 19 + 6);
    EXPECT_EQ(RectText(longList.ListRect), "3,22-137,744");
    // In each button row two buttons are 19 pixels wide and one takes the remaining 96. The wide
    // one is last above the list and first below it.
    const char* const buttons[] = {"3,3-22,22",      "22,3-41,22",     "41,3-137,22",
                                   "3,744-99,763",   "99,744-118,763", "118,744-137,763"};
    for (int b = 0; b < BrowseButtonCount; ++b) EXPECT_EQ(RectText(longList.ButtonRects[b]), buttons[b]) << b;

    // Two thirds of 1280 is 853.33, cut to 853, and the usual 40 pixels are added to that.
    EXPECT_EQ(LayoutBrowseStrList(3, 2000, 13, screen).Width, 853 + 40) << "two thirds of the screen at most";
    EXPECT_FALSE(LayoutBrowseStrList(40, 100, 13, screen).ScrollMode) << "40 rows of 19 fit in 768 pixels";
}

// Buttons move only the rows shown and may leave the selection out of view. Keys move the
// selection, and the rows follow just far enough to show it.
TEST(BrowseStrList, ButtonsAndKeysMoveTheRowsAndTheSelection) {
    // With 100 strings and 38 rows the top row can be at most 100 - 38 = 62. A page is 37 rows, so
    // one goes from 10 to 47, while from 60 it stops at 62.
    const struct TCase {
        const char* Name;
        Integer Top, Sel;
        int Button;      // or NoBrowseButton
        int Key;         // when no button
        Integer TopAfter, SelAfter;
    } cases[] = {
        {"to the start", 10, 10, bbStart, 0, 0, 10},
        {"a page up stops at the start", 10, 10, bbPageUp, 0, 0, 10},
        {"a line up", 10, 10, bbLineUp, 0, 9, 10},
        {"a line down", 10, 10, bbLineDown, 0, 11, 10},
        {"a page down keeps one row", 10, 10, bbPageDown, 0, 47, 10},
        {"a page down stops at the end", 60, 60, bbPageDown, 0, 62, 60},
        {"to the end", 10, 10, bbEnd, 0, 62, 10},
        {"Down at the last row shown scrolls it into view", 0, 37, NoBrowseButton, VK_DOWN, 1, 38},
        {"Up above the top row", 10, 10, NoBrowseButton, VK_UP, 9, 9},
        {"Page Down", 0, 0, NoBrowseButton, VK_NEXT, 0, 37},
        {"Page Up stops at the first", 5, 20, NoBrowseButton, VK_PRIOR, 0, 0},
        {"End", 0, 0, NoBrowseButton, VK_END, 62, 99},
        {"Home", 40, 50, NoBrowseButton, VK_HOME, 0, 0},
        {"Up at the first row", 0, 0, NoBrowseButton, VK_UP, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TBrowseStrList list(NumberedStrings(100), 38);
        // The selection is set first because selecting can scroll. The line buttons then bring the
        // top row to its place without touching the selection. A case with a top row above 62
        // would never be reached, and the loop would not end.
        list.Select(c.Sel);
        while (list.TopIndex() > c.Top) list.ScrollByButton(bbLineUp);
        while (list.TopIndex() < c.Top) list.ScrollByButton(bbLineDown);
        // Confirms that the scrolling above left the selection alone, so the case really starts
        // from its given state.
        ASSERT_EQ(list.SelIndex(), c.Sel);
        if (c.Button != NoBrowseButton) list.ScrollByButton(c.Button);
        else EXPECT_TRUE(list.Key(c.Key));
        EXPECT_EQ(list.TopIndex(), c.TopAfter);
        EXPECT_EQ(list.SelIndex(), c.SelAfter);
    }
    // A fresh list at the top, to check which buttons are enabled at either end.
    TBrowseStrList list(NumberedStrings(100), 38);
    list.Select(0);
    EXPECT_FALSE(list.ButtonEnabled(bbLineUp)) << "nothing above the top";
    EXPECT_TRUE(list.ButtonEnabled(bbEnd));
    list.ScrollByButton(bbEnd);
    EXPECT_TRUE(list.ButtonEnabled(bbStart));
    EXPECT_FALSE(list.ButtonEnabled(bbLineDown)) << "nothing below the end";
}

TEST(BrowseStrList, TypingTheStartOfAStringSelectsIt) {
    // Two strings start with "b", so one letter is not enough to reach "bravo" and the typed
    // letters have to add up.
    TBrowseStrList list({"alpha", "Beta", "bravo", "charlie"}, 4);
    list.Select(0);
    EXPECT_TRUE(list.TypeChar('b'));
    EXPECT_EQ(list.SelIndex(), 1) << "without regard to case";
    EXPECT_TRUE(list.TypeChar('r'));
    EXPECT_EQ(list.SelIndex(), 2);
    EXPECT_EQ(list.TypedPrefix(), "br");
    // The typed text is now "bra", which "bravo" still matches, so the selection has no reason to
    // move.
    EXPECT_TRUE(list.TypeChar('A'));
    EXPECT_EQ(list.SelIndex(), 2) << "the selected row still starts with it";
    // "brax" matches nothing. The typed text is dropped, but the selection stays where it was, and
    // the next letter starts a new word.
    EXPECT_FALSE(list.TypeChar('x')) << "no row starts with it: a beep";
    EXPECT_EQ(list.TypedPrefix(), "");
    EXPECT_EQ(list.SelIndex(), 2);
    // The search keeps "bravo" because it already starts with "b". Down therefore lands on
    // "charlie", which does not. Had "b" gone back to "Beta", Down would reach "bravo" and the
    // typed text would still fit.
    EXPECT_TRUE(list.TypeChar('b'));
    list.Key(VK_DOWN);
    EXPECT_EQ(list.TypedPrefix(), "") << "a row that does not start with it clears it";
}

TEST(BrowseStrList, AHeldButtonRepeatsFromTheSecondTick) {
    TBrowseStrList list(NumberedStrings(100), 38);
    list.Select(0);
    // No tick comes between press and release, so the one line scrolled here is the work of the
    // release.
    list.PressButton(bbLineDown);
    list.ReleaseButton(true);
    EXPECT_EQ(list.TopIndex(), 1) << "a short click scrolls one line";

    list.PressButton(bbLineDown);
    std::vector<Integer> tops;
    // Starting from row 1, the first tick only waits, the next two scroll to 2 and 3, the tick off
    // the button does nothing, and the last one goes on to 4.
    for (bool over : {true, true, true, false, true}) {
        list.RepeatTick(over);
        tops.push_back(list.TopIndex());
    }
    EXPECT_EQ(tops, (std::vector<Integer>{1, 2, 3, 3, 4})) << "from the second tick on, while over the button";
    list.ReleaseButton(true);
    EXPECT_EQ(list.TopIndex(), 4) << "a held line button does not scroll again when released";

    // From row 4 the second tick goes to 4 + 37 = 41. The release adds another page, which would
    // be 78 and is held at 62.
    list.PressButton(bbPageDown);
    list.RepeatTick(true);
    list.RepeatTick(true);
    list.ReleaseButton(true);
    EXPECT_EQ(list.TopIndex(), 62) << "a page button scrolls on its second tick and on release, up to the end";
    list.PressButton(bbStart);
    // False means the mouse was let go outside the button: nothing scrolls, yet the button no
    // longer counts as pressed.
    list.ReleaseButton(false);
    EXPECT_EQ(list.TopIndex(), 62) << "released elsewhere";
    EXPECT_EQ(list.PressedButton(), NoBrowseButton);
}

TEST(BrowseStrList, TheNextPopupOnTheSameStringsStartsWhereTheLastOneWasLeft) {
    {
        // The inner scope ends this list before the next one is made, so what is remembered must
        // live outside the object.
        TBrowseStrList list(NumberedStrings(100), 38);
        list.Select(70);
        list.Remember();
    }
    TBrowseStrList same(NumberedStrings(100), 38);
    // Selecting row 70 scrolled until it was the last of 38 rows shown, 70 - 37 = 33, and this top
    // row is remembered along with the selection.
    EXPECT_EQ(same.TopIndex(), 33);
    EXPECT_EQ(same.SelIndex(), 70);
    std::vector<AnsiString> other = NumberedStrings(100);
    // The two rows changed are the remembered top row and the remembered selection. The number of
    // strings stays 100, so the popup has to look at the strings themselves to notice the
    // difference.
    other[33] = "changed";
    other[70] = "changed too";
    TBrowseStrList changed(other, 38);
    EXPECT_EQ(changed.TopIndex(), 0);
    EXPECT_EQ(changed.SelIndex(), 0) << "the selection falls back to the top row";
}

// The scroll buttons' glyphs come from the program's "NAVBTNS" picture:
// six square glyphs, an enabled row in the text colour over a disabled
// row in the disabled colour, both on the background.
TEST(BrowseStrList, TheScrollButtonGlyphsAreThePictureInTheTextAndDisabledColours) {
    // Three clearly different colours, so that a pixel's colour alone tells whether it is
    // background, enabled or disabled ink.
    const COLORREF background = RGB(10, 20, 30), text = RGB(200, 0, 0), disabled = RGB(0, 0, 200);
    TBitmap glyphs;
    MakeBrowseButtonGlyphs(glyphs, background, text, disabled);
    const int cell = glyphs.Height() / 2;
    // With a cell of no size the loops below would run over nothing and pass, so this has to stop
    // the test first.
    ASSERT_GT(cell, 4);
    ASSERT_EQ(glyphs.Width(), BrowseButtonCount * cell);
    // Reads three bytes per pixel, blue first, so it holds only while the glyph bitmap has 24 bits
    // per pixel.
    const auto at = [&](int x, int y) {
        const Byte* p = static_cast<const Byte*>(glyphs.ScanLine(y)) + 3 * x;
        return RGB(p[2], p[1], p[0]);
    };
    // Counts the pixels of one glyph that are not background. Row 0 is the enabled picture, row 1
    // the disabled one.
    const auto inked = [&](int button, int row) {
        int count = 0;
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x) count += at(button * cell + x, row * cell + y) != background;
        return count;
    };
    for (int button = 0; button < BrowseButtonCount; ++button) {
        EXPECT_GT(inked(button, 0), cell) << button << " is drawn";
        EXPECT_EQ(inked(button, 1), inked(button, 0)) << button << " has the same shape when disabled";
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x) {
                // Compares the enabled pixel with the one a cell below it. Equal ink counts alone
                // would also pass for a shape that had moved.
                const COLORREF on = at(button * cell + x, y), off = at(button * cell + x, cell + y);
                ASSERT_TRUE(on == background || on == text) << button << " at " << x << "," << y;
                ASSERT_EQ(off, on == background ? background : disabled) << button << " at " << x << "," << y;
            }
    }
    // The buttons below point down: each is its partner above upside down.
    for (int button = 0; button < 3; ++button)
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x)
                ASSERT_EQ(at(button * cell + x, y), at((bbEnd - button) * cell + x, cell - 1 - y)) << button;
    // The mirror check would still pass if several buttons shared one glyph, so the ink counts are
    // compared as well.
    EXPECT_NE(inked(bbStart, 0), inked(bbLineUp, 0)) << "to the start differs from a line up";
    EXPECT_NE(inked(bbPageUp, 0), inked(bbLineUp, 0)) << "a page up differs from a line up";
}

// The popup does not block: the call returns while it is open, and the keys are queued and
// processed afterwards. The callback writes into chosen, which therefore has to outlive the
// popups.
TEST(BrowseStrList, ThePopupHandsTheChosenRowToItsCallback) {
    std::vector<Integer> chosen;
    const HWND before = GetFocus();
    ShowBrowseStrListPopup({}, RECT{10, 10, 10, 10}, [&](Integer i) { chosen.push_back(i); });
    EXPECT_EQ(GetFocus(), before) << "an empty list opens nothing";

    ShowBrowseStrListPopup({"one", "two", "three"}, RECT{10, 10, 10, 10}, [&](Integer i) { chosen.push_back(i); },
                           "Choices");
    const HWND popup = GetFocus();
    // Without a popup in focus the keys below would go to some other window, so the test ends
    // here.
    ASSERT_NE(popup, before);
    EXPECT_TRUE(IsWindowVisible(popup)) << "the popup shows and has the keys";
    // The injected keys wait until ProcessQueuedMessages. Down goes from "one" to "two", "t" stays
    // there although "three" fits too, and Return hands over index 1.
    InjectKey(VK_DOWN, 0, popup);
    InjectKey('t', 't', popup);
    InjectKey(VK_RETURN, 0, popup);
    ProcessQueuedMessages();
    EXPECT_EQ(chosen, std::vector<Integer>{1}) << "Down, then \"t\" keeps \"two\"";

    ShowBrowseStrListPopup({"one", "two"}, RECT{10, 10, 10, 10}, [&](Integer i) { chosen.push_back(i); });
    InjectKey(VK_ESCAPE, 0, GetFocus());
    ProcessQueuedMessages();
    // The list still holds only the choice from the popup before.
    EXPECT_EQ(chosen.size(), 1u) << "Esc chooses nothing";
}

}  // namespace
