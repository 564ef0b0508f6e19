// The Overused Words window tried as a person would, on a virtual display
// through the X server (xdotool): Tools > Overused Words opened by its
// keys (the menu has two items on "v": Enter takes the first), Enter
// pressing Next, which selects both places of the repeated word; Esc
// closes the window, Delete removes the selection and the replacement is
// typed where the first place was; Ctrl+S saves it. The saved file lacks
// both places of the repetition and holds the typed word at the first.
// On the Frequencies page the option picture buttons are clicked with the
// mouse where the picture shows them; they show down and the options are
// kept in the settings.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "document/model/Document.h"
#include "tests/formats/import/LoadTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"

using namespace qrv::test;

namespace {

TEST_F(TProgramFixture, OverusedWordsNextSelectsBothPlacesOfTheRepeatedWord) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    TurnOffTypingAids();
    const std::string file =
        TextFile("repeated.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\plain\\f0\\fs24\\lang1033 "
                                 "The river runs fast and the river bends.\\par}");
    const std::string stamp = FileStamp(file);
    pid_t running = -1;
    const std::string main = StartProgramOnKeys(file, running);
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    Xdo("key --delay 100 ctrl+Home");
    const std::string window = KeysUntilWindow("alt+t v Return", "^Overused Words$");
    ASSERT_FALSE(window.empty()) << "Tools > Overused Words showed no window";
    Xdo("key --delay 120 Return");
    Xdo("key --delay 120 Escape");
    ASSERT_TRUE(WaitForWindowGone(window)) << "Esc did not close the window";
    Xdo("windowfocus --sync " + main);
    Xdo("key --delay 120 Delete");
    Xdo("type --delay 100 \"stream \"");
    Xdo("key --delay 120 ctrl+s");
    ASSERT_TRUE(WaitForFileWritten(file, stamp)) << "the document was not saved";
    Xdo("key --delay 120 alt+F4");
    EXPECT_EQ(WaitFor(running, 60s), 0);

    TDoc doc(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, file, prompts));
    const std::vector<std::u16string> pars = MainParagraphs(doc);
    ASSERT_FALSE(pars.empty());
    EXPECT_EQ(pars.front(), u"The stream runs fast and the bends.");
}

// The runs of an option button's "down" tint (light blue) along the row
// just under the top of the tinted buttons of the window's picture: one
// run per button shown down, left to right.
std::vector<std::pair<int, int>> DownButtonRuns(const QImage& shown, int& row) {
    const auto tinted = [&](int x, int y) {
        const QRgb c = shown.pixel(x, y);
        return qBlue(c) > 200 && qBlue(c) - qRed(c) > 25;
    };
    row = -1;
    for (int y = 0; y < shown.height() && row < 0; ++y)
        for (int x = 0; x < shown.width() && row < 0; ++x)
            if (tinted(x, y)) row = y + 1;
    std::vector<std::pair<int, int>> runs;
    if (row < 0 || row >= shown.height()) return runs;
    for (int x = 0; x < shown.width(); ++x) {
        if (!tinted(x, row)) continue;
        if (!runs.empty() && x - runs.back().second <= 2) runs.back().second = x;
        else runs.emplace_back(x, x);
    }
    return runs;
}

// On the Frequencies page the sort order and the listing options are
// picture buttons: clicked with the mouse they show down and the options
// are kept.
TEST_F(TProgramFixture, TheFrequencyOptionsArePictureButtonsClickedDownAndKept) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    TurnOffTypingAids();
    const std::string file = TextFile("frequencies.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\plain\\f0"
                                                         "\\fs24\\lang1033 zebra zebra apple 12 12\\par}");
    pid_t running = -1;
    const std::string main = StartProgramOnKeys(file, running);
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    const std::string window = KeysUntilWindow("alt+t v Return", "^Overused Words$");
    ASSERT_FALSE(window.empty()) << "Tools > Overused Words showed no window";
    Xdo("windowfocus --sync " + window);
    Xdo("key --delay 150 ctrl+Tab");
    // As it starts: by frequency, unwanted words on top, forms grouped and
    // phrases listed are down; alphabetical order and numerals are not.
    int row = -1;
    std::vector<std::pair<int, int>> runs;
    WaitForPixels(window, [&](const QImage& shown) {
        runs = DownButtonRuns(shown, row);
        return runs.size() == 4;
    });
    ASSERT_EQ(runs.size(), 4u) << "the Frequencies page shows no option buttons";
    const int pitch = runs[1].first - runs[0].first;
    const int half = (runs[0].second - runs[0].first) / 2;
    const int y = row + half;
    const int alphabetical = runs[0].first - pitch + half;
    const int numerals = runs[2].first + pitch + half;
    Xdo("mousemove --window " + window + " " + std::to_string(alphabetical) + " " + std::to_string(y) + " click 1");
    Xdo("mousemove --window " + window + " " + std::to_string(numerals) + " " + std::to_string(y) + " click 1");
    // Now alphabetical, unwanted on top, grouped, numerals and phrases.
    WaitForPixels(window, [&](const QImage& shown) {
        runs = DownButtonRuns(shown, row);
        return runs.size() == 5;
    });
    EXPECT_EQ(runs.size(), 5u) << "the clicked buttons do not show down";
    Xdo("key --delay 120 Escape");
    EXPECT_TRUE(WaitForWindowGone(window));
    Xdo("windowfocus --sync " + main);
    Xdo("key --delay 120 alt+F4");
    EXPECT_EQ(WaitFor(running, 60s), 0);
    EXPECT_EQ(StoredInteger("OverusedWords", "Flags").value_or(-1), 91 | 4 | 32);
}

}  // namespace
