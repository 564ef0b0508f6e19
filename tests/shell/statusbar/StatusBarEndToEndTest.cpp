// The status bar on a virtual display, used as a person does: the zoom
// slider's thumb double-clicked opens the Zoom dialog; a right click on the
// caret's place lists the bookmarks, and the one typed is gone to; a click
// on the caret's line opens Go To on lines; a right click on the language
// opens the language menu.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/model/Document.h"
#include "platform/registry/Registry.h"
#include "tests/formats/import/LoadTestSupport.h"
#include "tests/shell/PersonDriver.h"

using namespace qrv::test;

namespace {

// The zoom slider's thumb on the status bar: the middle of the black bar
// that stands across the slider's track, the longest black line in the
// bar; X is -1 while none shows.
struct TThumb {
    int X = -1;
    int Y = -1;
};

TThumb FindThumb(const QImage& screen, const TWindowGeometry& g) {
    constexpr int Black = 0x000000;
    int trackY = -1, trackLeft = -1, trackRight = -1;
    for (int y = g.Height - 40; y < g.Height; ++y) {
        for (int x = 0; x < g.Width;) {
            if (ColorAt(screen, g, x, y) != Black) {
                ++x;
                continue;
            }
            int end = x;
            while (end + 1 < g.Width && ColorAt(screen, g, end + 1, y) == Black) ++end;
            if (end - x > trackRight - trackLeft) {
                trackY = y;
                trackLeft = x;
                trackRight = end;
            }
            x = end + 1;
        }
    }
    if (trackY < 0 || trackRight - trackLeft < 40) return TThumb{};
    // The thumb reaches above and below the track.
    for (int x = trackLeft; x <= trackRight; ++x) {
        if (ColorAt(screen, g, x, trackY - 3) == Black && ColorAt(screen, g, x, trackY + 3) == Black)
            return TThumb{x + 1, trackY};
    }
    return TThumb{};
}

// The separators standing right of the status bar's left sections, from
// the left: the one-pixel grey lines across the bar's text.
std::vector<int> StatusSeparators(const QImage& screen, const TWindowGeometry& g) {
    constexpr int Separator = 0x808080;
    std::vector<int> found;
    for (int x = 2; x < g.Width / 2; ++x) {
        bool line = true;
        for (int y = g.Height - 14; y < g.Height - 6 && line; ++y) line = ColorAt(screen, g, x, y) == Separator;
        if (line) found.push_back(x);
    }
    return found;
}

// The program on a document of three lines, its status bar showing the
// page, the line and the language only (separators after each); false
// when that does not show.
bool StartOnStatusSections(TPerson& person, const std::string& file, std::vector<int>& separators) {
    TRegistry registry;
    if (registry.OpenKey("\\Software\\Quorvane Word Processor\\View", true))
        registry.WriteInteger("SBarPanels3", (1 << 0) | (1 << 1) | (1 << 5));
    if (!person.Start(file)) return false;
    const TWindowGeometry g = WindowGeometry(person.Main());
    WaitForScreen([&](const QImage& screen) {
        separators = StatusSeparators(screen, g);
        return separators.size() == 3;
    });
    return separators.size() == 3;
}

// The zoom slider's thumb once the status bar shows it; X -1 (with the
// failure added) when it does not.
TThumb ThumbShown(const TPerson& person) {
    const TWindowGeometry g = WindowGeometry(person.Main());
    TThumb thumb;
    EXPECT_TRUE(WaitForScreen([&](const QImage& screen) {
        thumb = FindThumb(screen, g);
        return thumb.X >= 0;
    })) << "the status bar shows no zoom slider";
    return thumb;
}

// A click on the caret's line and column opens Go To on lines: the line
// number typed takes the caret there. (It opened on pages.)
TEST_F(TProgramFixture, AClickOnTheCaretsLineOpensGoToOnLines) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    TPerson person;
    std::vector<int> separators;
    ASSERT_TRUE(StartOnStatusSections(person, TextFile("lines.rtf", "{\\rtf1\\ansi One\\par Two\\par Three\\par}"),
                                      separators))
        << "the status bar did not show its three sections";
    const int bar = WindowGeometry(person.Main()).Height - 10;
    person.Click(person.Main(), (separators[0] + separators[1]) / 2, bar);
    const std::string goTo = person.Sees("^Go To$");
    ASSERT_FALSE(goTo.empty()) << "the click showed no Go To window";
    ASSERT_TRUE(person.ClosesWith(goTo, "3 Return Escape", 100));
    FocusWindow(person.Main());
    person.Type("X", 100);
    TDoc doc(true);
    ASSERT_TRUE(person.SavesQuitsAndReadsBack(doc));
    EXPECT_EQ(MainText(doc), "One\nTwo\nXThree\n") << "the caret did not go to line 3";
}

// A right click on the language opens the language menu; its last item
// opens the Default Language dialog. (The bar's own menu opened.)
TEST_F(TProgramFixture, ARightClickOnTheLanguageOpensTheLanguageMenu) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    TPerson person;
    std::vector<int> separators;
    ASSERT_TRUE(StartOnStatusSections(person, TextFile("language.rtf", "{\\rtf1\\ansi Some words.\\par}"), separators))
        << "the status bar did not show its three sections";
    const int bar = WindowGeometry(person.Main()).Height - 10;
    person.Click(person.Main(), (separators[1] + separators[2]) / 2, bar, 3);
    const std::string dialog = person.Open("Up Return", "^Default Language$", std::string(), "Escape");
    ASSERT_FALSE(dialog.empty()) << "the menu's last item opened no Default Language dialog";
    person.Keys("Escape");
    EXPECT_TRUE(person.Closes(dialog));
    EXPECT_EQ(person.Quit(), 0);
}

TEST_F(TProgramFixture, TheZoomSlidersThumbDoubleClickedOpensTheZoomDialog) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    TPerson person;
    ASSERT_TRUE(person.Start(TextFile("zoom.rtf", "{\\rtf1\\ansi Some text to look at.\\par}")));
    const TThumb thumb = ThumbShown(person);
    ASSERT_GE(thumb.X, 0);

    person.DoubleClick(person.Main(), thumb.X, thumb.Y);
    const std::string zoom = person.Sees("^Zoom$");
    EXPECT_FALSE(zoom.empty()) << "the double click on the thumb opened no Zoom dialog";
    if (!zoom.empty()) EXPECT_TRUE(person.ClosesWith(zoom, "Escape"));

    person.MoveTo(person.Main(), 400, 300);
    EXPECT_EQ(person.Quit(), 0);
}

// In the list the right click opens, "g" picks "gamma" (the list is the
// string-list popup of Show Bookmarks, not a menu); Enter goes there, and
// the text typed next lands in that bookmark's paragraph.
TEST_F(TProgramFixture, ARightClickOnTheCaretsPlaceListsTheBookmarksToGoTo) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    TPerson person;
    ASSERT_TRUE(person.Start(TextFile("marks.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 "
                                                   "{\\*\\bkmkstart alpha}first{\\*\\bkmkend alpha}\\par "
                                                   "{\\*\\bkmkstart beta}second{\\*\\bkmkend beta}\\par "
                                                   "{\\*\\bkmkstart gamma}third{\\*\\bkmkend gamma}\\par}")));
    const TThumb thumb = ThumbShown(person);
    ASSERT_GE(thumb.X, 0);

    // The caret's page and line stand at the bar's left end.
    std::string list;
    WaitUntil([&] {
        person.Click(person.Main(), 40, thumb.Y, 3);
        list = person.Sees("^Bookmarks$", 3s);
        return !list.empty();
    });
    ASSERT_FALSE(list.empty()) << "the right click showed no list of the bookmarks";
    person.Type("g");
    ASSERT_TRUE(person.ClosesWith(list, "Return", 120)) << "Enter did not close the list";
    person.Focus();
    person.Type("Here ");
    TDoc doc(true);
    ASSERT_TRUE(person.SavesQuitsAndReadsBack(doc));
    const std::vector<std::u16string> pars = MainParagraphs(doc);
    ASSERT_GE(pars.size(), 3u);
    EXPECT_EQ(pars[0], u"first");
    EXPECT_EQ(pars[2], u"Here third");
}

}  // namespace
