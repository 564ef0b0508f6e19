// The Options and Factory Settings dialogs tried as a new user would, on a
// virtual display through the X server (xdotool): Tools > Options, the
// measurement system set to centimetres and the safe-copy interval to 7
// minutes, OK: the ruler shows the new unit at once, and both settings are
// stored and come back at the next start. Tools > Factory Settings, Switch,
// Yes: the program starts again on the defaults (inches, 3 minutes, no
// ruler) and stores them in place of the user's. On the Colors page a
// scheme chosen repaints the document at once and comes back after a
// restart. My Favorite Fonts: the one favourite chosen, with "Use My
// Favorite Fonts only", is all the Font Format dialog lists; its open list
// of fonts shows the highlighted one beside it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "platform/instance/InstanceLink.h"
#include "platform/registry/Registry.h"
#include "tests/shell/ScreenTestSupport.h"

using namespace qrv::test;
using qrv::instance::InstancePidOf;

namespace {

// The strip of the main window where the document window's ruler stands
// (under its caption strip, right of the Control Board).
QImage RulerStrip(const std::string& main) {
    const TWindowGeometry g = WindowGeometry(main);
    const QImage screen = GrabScreen();
    return screen.copy(g.X + g.Width - 560, g.Y + DocumentCaptionY(screen, g) + 12, 500, 18);
}

// A shown window of that size whose picture holds more than one colour
// (something drawn on it); empty when none.
std::string DrawnWindowOfSize(int width, int height) {
    std::istringstream ids(VisibleWindows("^"));
    for (std::string id; std::getline(ids, id);) {
        const TWindowGeometry g = WindowGeometry(id);
        if (g.Width != width || g.Height != height) continue;
        const QImage picture = GrabWindow(id);
        if (picture.isNull()) continue;
        for (int y = 2; y < picture.height() - 2; ++y)
            for (int x = 2; x < picture.width() - 2; ++x)
                if (picture.pixel(x, y) != picture.pixel(2, 2)) return id;
    }
    return std::string();
}

struct TOptionsEndToEnd : TProgramFixture {
    void SetUp() override {
        TProgramFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
        // A user whose locale measures in inches.
        setenv("QRV_USER_LANGID", "1033", 1);
        // The dialogs run on the person's keys: not the test mode's answers.
        unsetenv("QRV_TEST_MODE");
        // The Control Board shows, as after Factory Settings, so that every
        // start lays the window out alike.
        SetControlBoardShown(true);
    }
    void TearDown() override {
        setenv("QRV_TEST_MODE", "1", 1);
        unsetenv("QRV_USER_LANGID");
        TProgramFixture::TearDown();
    }
    // Starts the program on the file and waits until its document shows.
    std::string Start(const std::string& file, pid_t& pid) {
        pid = Spawn({ZqvPath(), file});
        return WaitForMainWindow();
    }
    static std::string WaitForMainWindow() {
        const std::string main = WaitForWindow("Quorvane Word Processor");
        if (main.empty() || !WaitForDocumentWindow(main)) return std::string();
        Xdo("windowfocus --sync " + main);
        Xdo("mousemove --window " + main + " 400 300 click 1");
        return main;
    }
};

TEST_F(TOptionsEndToEnd, OptionsChangeTheUnitAndTheIntervalAndFactorySettingsBringTheDefaultsBack) {
    const std::string file = TextFile("options.rtf", "{\\rtf1\\ansi Some text\\par}");
    pid_t running = -1;
    std::string main = Start(file, running);
    ASSERT_FALSE(main.empty()) << "the main window did not show the document";

    // View > Ruler > Horizontal: the ruler in inches.
    const QImage noRuler = RulerStrip(main);
    QImage inches;
    ASSERT_TRUE(WaitUntil([&] {
        Xdo("key --delay 100 alt+v r h");
        return WaitUntil([&] { return (inches = RulerStrip(main)) != noRuler; }, 3s);
    })) << "View > Ruler > Horizontal showed no ruler";

    // Tools > Options: the measurement system one up (from inches to
    // centimetres), then on the Load/Save page
    // "Safeguard every" cleared and checked again, 7 minutes, OK.
    const std::string dialog = KeysUntilWindow("alt+t o", "^Options$");
    ASSERT_FALSE(dialog.empty()) << "Tools > Options showed no dialog";
    Xdo("key --delay 100 alt+m Up ctrl+Tab ctrl+Tab ctrl+Tab alt+s alt+s Tab ctrl+a 7 Return");
    ASSERT_TRUE(WaitForWindowGone(dialog)) << "OK did not close the dialog";
    QImage centimetres;
    EXPECT_TRUE(WaitUntil([&] {
        centimetres = RulerStrip(main);
        return centimetres != inches && centimetres != noRuler;
    })) << "the ruler did not change its unit";

    // The end of the session stores the settings.
    kill(running, SIGTERM);
    ASSERT_EQ(WaitFor(running, 60s), 0);
    EXPECT_EQ(StoredInteger("General", "Measurements").value_or(-1), 0);
    EXPECT_EQ(StoredInteger("LoadSave", "AutoSave").value_or(-1), 7);

    // The next start shows the ruler in centimetres.
    main = Start(file, running);
    ASSERT_FALSE(main.empty()) << "the second start did not show the document";
    EXPECT_TRUE(WaitUntil([&] { return RulerStrip(main) == centimetres; })) << "the unit did not come back";

    // Tools > Factory Settings, Switch to factory settings, Yes: the
    // program ends and starts again on its own.
    const std::string factory = KeysUntilWindow("alt+t f", "^Factory Settings$");
    ASSERT_FALSE(factory.empty()) << "Tools > Factory Settings showed no dialog";
    const std::string question = KeysUntilWindow("alt+s", "^Confirm$");
    ASSERT_FALSE(question.empty()) << "Switch asked nothing";
    Xdo("key --delay 100 y");
    ASSERT_EQ(WaitFor(running, 60s), 0);
    std::vector<AnsiString> instances;
    ASSERT_TRUE(WaitUntil([&] {
        instances = ListRunningInstances();
        return !instances.empty();
    })) << "the program did not start again";
    // An instance's address ends in its name, which carries its process.
    const AnsiString& address = instances.front();
    const pid_t restarted = InstancePidOf(address.substr(address.find_last_of('/') + 1));
    ASSERT_GT(restarted, 1) << instances.front();
    main = WaitForMainWindow();
    ASSERT_FALSE(main.empty()) << "the restarted program showed no document";
    // The defaults show no ruler.
    EXPECT_TRUE(WaitUntil([&] { return RulerStrip(main) == noRuler; })) << "the ruler of the settings stayed";
    kill(restarted, SIGTERM);
    EXPECT_TRUE(WaitUntil([&] { return ListRunningInstances().empty(); })) << "the restarted program did not end";
    // The instance leaves the list before its settings are written out.
    WaitUntil(
        [] {
            return StoredInteger("General", "Measurements").value_or(-1) == 1 &&
                   StoredInteger("LoadSave", "AutoSave").value_or(-1) == 3;
        },
        30s);
    EXPECT_EQ(StoredInteger("General", "Measurements").value_or(-1), 1);
    EXPECT_EQ(StoredInteger("LoadSave", "AutoSave").value_or(-1), 3);
}

// Under a window manager a unit clicked in the measurement system's open
// list is chosen as Up and Down choose it: Centimeters clicked, OK, and it
// is stored. (Every move over the list told the dialog of a change, whose
// rewrite of its controls from the setting not yet changed put the
// highlight back, so that the click chose the old unit again.)
TEST_F(TOptionsEndToEnd, AUnitClickedInTheMeasurementListIsChosen) {
    if (access("/usr/bin/openbox", X_OK) != 0) GTEST_SKIP() << "openbox is not installed";
    const TWindowManager manager;
    ASSERT_TRUE(manager.Running()) << "the window manager did not start";
    const std::string file = TextFile("units.rtf", "{\\rtf1\\ansi Some text\\par}");
    pid_t running = -1;
    const std::string main = Start(file, running);
    ASSERT_FALSE(main.empty()) << "the main window did not show the document";
    const std::string dialog = KeysUntilWindow("alt+t o", "^Options$", main);
    ASSERT_FALSE(dialog.empty()) << "Tools > Options showed no dialog";
    // The five units, Inches chosen: Centimeters is the first row.
    ASSERT_TRUE(ClickItemOfDropDownList("alt+m alt+Down", 0, 5)) << "the list did not open or stayed open";
    Xdo("key --delay 100 Return");
    ASSERT_TRUE(WaitForWindowGone(dialog)) << "OK did not close the dialog";
    kill(running, SIGTERM);
    ASSERT_EQ(WaitFor(running, 60s), 0);
    EXPECT_EQ(StoredInteger("General", "Measurements").value_or(-1), 0) << "the clicked unit was not taken";
}

// "Optimize onscreen contrast of text colors" switched off on the Colors
// page shows light yellow text in its own colour, which the option on
// darkens against the white page. (The text was darkened either way.)
TEST_F(TOptionsEndToEnd, LightTextKeepsItsColourOnceTheContrastIsNoLongerOptimized) {
    const std::string file = TextFile(
        "light.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green255\\blue160;}"
                     "\\f0\\fs72\\b\\cf1 Light yellow words\\par}");
    pid_t running = -1;
    const std::string main = Start(file, running);
    ASSERT_FALSE(main.empty()) << "the main window did not show the document";
    // How many pixels of the main window show the colour.
    const auto shown = [&](unsigned colour) {
        const QImage window = GrabWindow(main);
        int count = 0;
        for (int y = 0; y < window.height(); ++y)
            for (int x = 0; x < window.width(); ++x) count += (window.pixel(x, y) & 0xFFFFFF) == colour ? 1 : 0;
        return count;
    };
    const auto ownColour = [&] { return shown(0xFFFFA0); };
    // Darkened to a third of each channel.
    ASSERT_TRUE(WaitUntil([&] { return shown(0x555535) > 100; })) << "the light text is not darkened";
    EXPECT_EQ(ownColour(), 0);
    const std::string dialog = KeysUntilWindow("alt+t o", "^Options$", main);
    ASSERT_FALSE(dialog.empty()) << "Tools > Options showed no dialog";
    Xdo("key --delay 100 ctrl+Tab ctrl+Tab ctrl+Tab ctrl+Tab alt+m Return");
    ASSERT_TRUE(WaitForWindowGone(dialog)) << "OK did not close the dialog";
    EXPECT_TRUE(WaitUntil([&] { return ownColour() > 100; })) << "the light text is still darkened";
    kill(running, SIGTERM);
    ASSERT_EQ(WaitFor(running, 60s), 0);
}

TEST_F(TOptionsEndToEnd, AColourSchemeChosenOnTheColorsPageRepaintsAtOnceAndComesBackAfterARestart) {
    const std::string file = TextFile("colours.rtf", "{\\rtf1\\ansi Some text\\par}");
    pid_t running = -1;
    std::string main = Start(file, running);
    ASSERT_FALSE(main.empty()) << "the main window did not show the document";
    // The colour most of a patch of the document window shows, right of
    // where the Options dialog stands (centred on the screen).
    const auto page = [&] {
        const TWindowGeometry g = WindowGeometry(main);
        const QImage patch = GrabScreen().copy(g.X + g.Width - 100, g.Y + g.Height - 160, 40, 40);
        std::map<QRgb, int> counts;
        for (int y = 0; y < patch.height(); ++y)
            for (int x = 0; x < patch.width(); ++x) ++counts[patch.pixel(x, y)];
        return std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                   return a.second < b.second;
               })->first;
    };
    const QRgb standard = page();

    // Tools > Options, the Colors page, the scheme after Standard (Deep
    // Blue): the page behind the dialog takes its colours before OK.
    const std::string dialog = KeysUntilWindow("alt+t o", "^Options$");
    ASSERT_FALSE(dialog.empty()) << "Tools > Options showed no dialog";
    Xdo("key --delay 100 ctrl+Tab ctrl+Tab ctrl+Tab ctrl+Tab alt+s Down");
    QRgb deepBlue = standard;
    EXPECT_TRUE(WaitUntil([&] { return (deepBlue = page()) != standard; })) << "the scheme was not shown at once";
    Xdo("windowfocus --sync " + dialog);
    Xdo("key --delay 100 Return");
    ASSERT_TRUE(WaitForWindowGone(dialog)) << "OK did not close the dialog";
    kill(running, SIGTERM);
    ASSERT_EQ(WaitFor(running, 60s), 0);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Quorvane Word Processor\\ColorScheme", false));
    EXPECT_EQ(reg.ReadString("Colors2").value_or("").substr(0, 16), "00FFFF0000FFCC99");

    main = Start(file, running);
    ASSERT_FALSE(main.empty()) << "the second start did not show the document";
    EXPECT_TRUE(WaitUntil([&] { return page() == deepBlue; })) << "the scheme did not come back";
    kill(running, SIGTERM);
    EXPECT_EQ(WaitFor(running, 60s), 0);
}

TEST_F(TOptionsEndToEnd, TheOneFavouriteFontIsAllTheFontDialogListsWhenOnlyFavouritesAreUsed) {
    const std::string file = TextFile("favourites.rtf", "{\\rtf1\\ansi Some text\\par}");
    pid_t running = -1;
    const std::string main = Start(file, running);
    ASSERT_FALSE(main.empty()) << "the main window did not show the document";

    // Tools > Options, My Favorite Fonts: the list emptied, the first font
    // of the drop-down added, OK.
    const std::string options = KeysUntilWindow("alt+t o", "^Options$");
    ASSERT_FALSE(options.empty()) << "Tools > Options showed no dialog";
    const std::string favourites = KeysUntilWindow("alt+v", "^Favorite Fonts$");
    ASSERT_FALSE(favourites.empty()) << "My Favorite Fonts showed no dialog";
    // The list of fonts opened: the highlighted font is shown beside it,
    // as the toolbar's font box shows it.
    Xdo("key --delay 100 alt+f alt+Down Down");
    std::string preview;
    EXPECT_TRUE(WaitUntil([&] { return !(preview = DrawnWindowOfSize(320, 50)).empty(); }))
        << "the open list of fonts showed no preview beside it";
    Xdo("key --delay 100 Escape");
    if (!preview.empty()) {
        EXPECT_TRUE(WaitForWindowGone(preview)) << "the preview stayed after the list closed";
    }
    Xdo("windowfocus --sync " + favourites);
    const std::string question = KeysUntilWindow("alt+e", "^Confirm$");
    ASSERT_FALSE(question.empty()) << "Delete All asked nothing";
    Xdo("key --delay 100 y");
    ASSERT_TRUE(WaitForWindowGone(question));
    Xdo("windowfocus --sync " + favourites);
    Xdo("key --delay 100 alt+f Home alt+a alt+f Return");
    ASSERT_TRUE(WaitForWindowGone(favourites)) << "OK did not close the favourite fonts";
    // "Use My Favorite Fonts only", OK.
    Xdo("windowfocus --sync " + options);
    Xdo("key --delay 100 alt+y Return");
    ASSERT_TRUE(WaitForWindowGone(options)) << "OK did not close the dialog";

    // All the text, Format > Font, the last font of the list, OK, saved.
    Xdo("windowfocus --sync " + main);
    Xdo("key --delay 100 ctrl+a");
    const std::string font = KeysUntilWindow("alt+o f", "^Font Format$");
    ASSERT_FALSE(font.empty()) << "Format > Font showed no dialog";
    Xdo("key --delay 100 alt+f ctrl+End Return");
    ASSERT_TRUE(WaitForWindowGone(font)) << "OK did not close the Font Format dialog";
    ASSERT_TRUE(SaveWithCtrlS(file, main)) << "Ctrl+S did not save";
    kill(running, SIGTERM);
    ASSERT_EQ(WaitFor(running, 60s), 0);

    EXPECT_EQ(StoredInteger("General", "Flags").value_or(0) & 0x10, 0x10) << "only favourites were not kept";
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Quorvane Word Processor\\FontHistory", false));
    const std::string favourite = reg.ReadString("0").value_or("");
    ASSERT_FALSE(favourite.empty()) << "no favourite font was kept";
    EXPECT_EQ(favourite.find("||"), std::string::npos) << "more than the one favourite: " << favourite;
    // The last font the dialog listed was the favourite (all fonts listed,
    // the last would be another): the text has it.
    std::ifstream in(file, std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t table = saved.find("{\\fonttbl");
    ASSERT_NE(table, std::string::npos) << saved;
    std::size_t tableEnd = table;
    for (int depth = 0; tableEnd < saved.size(); ++tableEnd) {
        if (saved[tableEnd] == '{') ++depth;
        if (saved[tableEnd] == '}' && --depth == 0) break;
    }
    const std::size_t entry = saved.find(" " + favourite + ";", table);
    ASSERT_LT(entry, tableEnd) << "the font table lacks " << favourite << ": " << saved;
    std::size_t digit = saved.rfind("\\f", entry) + 2;
    std::string reference = "\\f";
    while (digit < saved.size() && std::isdigit(static_cast<unsigned char>(saved[digit]))) reference += saved[digit++];
    const std::size_t text = saved.find("Some text", tableEnd);
    ASSERT_NE(text, std::string::npos) << saved;
    const std::string body = saved.substr(tableEnd, text - tableEnd);
    bool referenced = false;
    for (std::size_t at = body.find(reference); at != std::string::npos; at = body.find(reference, at + 1))
        referenced = referenced || !std::isdigit(static_cast<unsigned char>(body[at + reference.size()]));
    EXPECT_TRUE(referenced) << "the text is not in " << favourite << " (" << reference << "): " << saved;
}

}  // namespace
