// Customize Toolbars tried as a new user would, on a virtual display
// through the X server (xdotool): from the Tools menu the dialog opens; on
// the Font bar one command is dragged on from the dialog's sample bar and
// the font box dragged off; OK, and the
// program closed and started again shows the changed bar (the stored
// record holds the change), started without its settings it shows the
// defaults; "Restore Default" and OK give the defaults back, which the
// program stores as an uncustomised record. A dark swatch of the
// "Background color" palette colours the bars at once, and OK keeps it
// (and turns the Control Board's title light).
// The personalization wizard (Tools, "Vadoz Irazevizizezaru..."):
// classic toolbars and a dark colour chosen, then cancelled, leave the
// stored toolbars as they were and close the documents it opened for its
// demonstrations unasked; classic toolbars chosen and the wizard finished
// keep them. The first start offers the wizard (Yes opens it, its end
// brings a closing message); the next start asks nothing. The dialog's
// list of bars, rows box and brightness track bar driven by keys are
// stored, and a row count out of range is refused. The first start's offer
// answers to the access keys of its wide buttons: Alt+N says no.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "commands/toolbars/ToolbarSettings.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/registry/Registry.h"
#include "tests/shell/PersonDriver.h"
#include "tests/shell/ScreenTestSupport.h"

using namespace qrv::test;

namespace {

constexpr int CustomizedFontBar = 2;

// The tool-band record the program stored when it ended.
TToolbarSettings StoredBands() {
    TOptions options;
    TOptionsHolder holder(options, TOptionsEnvironment::System());
    holder.LoadAll();
    TToolbarSettings bands(0);
    bands.Decode(holder.ToolbarBlocks[0]);
    return bands;
}

struct TProgramRun {
    pid_t Process = -1;
    std::string Main;
};

TProgramRun StartProgram(const std::string& file, const std::string& option = std::string()) {
    unsetenv("QRV_TEST_MODE");
    std::vector<std::string> args{ZqvPath(), file};
    if (!option.empty()) args.insert(args.begin() + 1, option);
    TProgramRun run{Spawn(args), std::string()};
    setenv("QRV_TEST_MODE", "1", 1);
    run.Main = WaitForWindow("Quorvane Word Processor");
    if (run.Main.empty()) ADD_FAILURE() << StartFailure(run.Process);
    else if (WaitForDocumentWindow(run.Main)) Xdo("windowfocus --sync " + run.Main);
    return run;
}

// The toolbars' strip of the main window as it shows now: from under the
// menu bar down to the document window's caption when it first showed (the
// Control Board, shown by a start without the settings, stays out of it).
QImage BandPicture(const TProgramRun& run) {
    static int height = 0;
    const TWindowGeometry g = WindowGeometry(run.Main);
    const QImage screen = GrabScreen();
    if (height <= 0) height = DocumentCaptionY(screen, g) - 17;
    return height <= 0 ? QImage() : screen.copy(g.X, g.Y + 17, g.Width, height);
}

// The stored options and the tool-band record, as the program left them.
TOptions StoredOptions() {
    TOptions options;
    TOptionsHolder holder(options, TOptionsEnvironment::System());
    holder.LoadAll();
    return options;
}

// Tools, then the second item whose access key is V.
std::string OpenPersonalizeWizard(const TProgramRun& run) {
    return KeysUntilWindow("alt+t v v Return", "Vadoz Irazevizizezaru", run.Main);
}

// Esc closes the dialog (Cancel), then Alt+F4 ends the program.
void CancelAndEnd(const TProgramRun& run, const std::string& dialog) {
    Xdo("windowfocus --sync " + dialog);
    Xdo("key --delay 120 Escape");
    ASSERT_TRUE(WaitForWindowGone(dialog)) << "Esc did not close the dialog";
    Xdo("windowfocus --sync " + run.Main);
    Xdo("key --delay 120 alt+F4");
    ASSERT_EQ(WaitFor(run.Process, 60s), 0);
}

std::string OpenCustomizeDialog(const TProgramRun& run) {
    return KeysUntilWindow("alt+t u t", "Customize Toolbars", run.Main);
}

TEST_F(TProgramFixture, AButtonAddedAndOneRemovedSurviveARestartAndRestoreDefaultUndoesThem) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("bars.rtf", "{\\rtf1\\ansi alpha beta\\par}");
    // The Control Board shows, as in a start without the settings, so that
    // its button looks alike in every start's bars.
    SetControlBoardShown(true);
    TProgramRun run = StartProgram(file);
    ASSERT_FALSE(run.Main.empty()) << "the main window did not show";
    const QImage defaults = BandPicture(run);
    std::string dialog = OpenCustomizeDialog(run);
    ASSERT_FALSE(dialog.empty()) << "Tools, Customize, Toolbars showed no dialog";
    // The Font bar (the third) chosen in the list; the first command of
    // the dialog's sample bar (207, 225 design pixels into the dialog,
    // which is 620 of them wide; its first button 3 pixels further)
    // dragged onto the left half of Bold, the first button of the Font
    // bar's second row, and the bar's first item, the font box, dragged
    // off it into the document. The default bands on the 1280-pixel screen
    // put the Font bar 214 pixels from the left, 17 under the window's top;
    // buttons are 26 pixels square in rows 28 apart that start 3 down.
    Xdo("key --delay 120 alt+e Down Down");
    const double scale = WindowGeometry(dialog).Width / 620.0;
    const int sampleX = static_cast<int>(207 * scale) + 3 + 13, sampleY = static_cast<int>(225 * scale) + 3 + 13;
    const auto inDialog = [&](int x, int y) {
        return "mousemove --window " + dialog + " " + std::to_string(x) + " " + std::to_string(y) + " ";
    };
    const auto onBand = [&](int x, int y) {
        return "mousemove --window " + run.Main + " " + std::to_string(214 + x) + " " + std::to_string(17 + y) + " ";
    };
    const TWindowGeometry g = WindowGeometry(run.Main);
    const auto fontBar = [&] { return GrabScreen().copy(g.X + 214, g.Y + 17, 125, 90); };
    // Framed red once selected: the picture settles before the drop.
    QImage unchanged = fontBar();
    ASSERT_TRUE(WaitUntil([&] {
        const QImage now = fontBar();
        const bool settled = now == unchanged;
        unchanged = now;
        return settled;
    }));
    Xdo(inDialog(sampleX, sampleY) + "mousedown 1");
    Xdo(inDialog(sampleX, sampleY - 20) + onBand(3 + 8, 3 + 28 + 13) + onBand(3 + 5, 3 + 28 + 13) + "mouseup 1");
    ASSERT_TRUE(WaitUntil([&] { return fontBar() != unchanged; })) << "the dropped command did not come onto the bar";
    Xdo(onBand(3 + 30, 3 + 13) + "mousedown 1");
    Xdo(onBand(3 + 30, 3 + 60) + onBand(3 + 30, 300) + "mouseup 1");
    // Enter from the list of bars (a focused button would take it itself).
    Xdo("windowfocus --sync " + dialog);
    Xdo("key --delay 120 alt+e Return");
    ASSERT_TRUE(WaitForWindowGone(dialog)) << "OK did not close the dialog";
    Xdo("key --delay 120 alt+F4");
    ASSERT_EQ(WaitFor(run.Process, 60s), 0);

    const TToolbarSettings stored = StoredBands();
    EXPECT_TRUE(stored.Customized);
    const std::vector<Integer>& list = stored.BarCommandList(CustomizedFontBar);
    const std::vector<Integer>& defaultList = DefaultBarCommands(CustomizedFontBar, 0);
    ASSERT_EQ(list.size(), defaultList.size());
    EXPECT_EQ(std::find(list.begin(), list.end(), 212100), list.end()) << "the font box is removed";
    EXPECT_TRUE(std::any_of(list.begin(), list.end(), [&](Integer id) {
        return std::find(defaultList.begin(), defaultList.end(), id) == defaultList.end();
    })) << "a command of the category is added";

    // Started again: the bars show the change.
    run = StartProgram(file);
    ASSERT_FALSE(run.Main.empty());
    QImage changed;
    EXPECT_TRUE(WaitUntil([&] {
        changed = BandPicture(run);
        return !changed.isNull() && changed != defaults;
    })) << "the changed Font bar did not come back";
    Xdo("key --delay 120 alt+F4");
    ASSERT_EQ(WaitFor(run.Process, 60s), 0);

    // The test copy with the factory settings (settings not loaded) shows
    // the default bars.
    run = StartProgram(file, "-dls");
    ASSERT_FALSE(run.Main.empty());
    EXPECT_TRUE(WaitUntil([&] { return BandPicture(run) == defaults; }))
        << "without the stored settings the default bars did not show";
    Xdo("key --delay 120 alt+F4");
    ASSERT_EQ(WaitFor(run.Process, 60s), 0);

    run = StartProgram(file);
    ASSERT_FALSE(run.Main.empty());
    dialog = OpenCustomizeDialog(run);
    ASSERT_FALSE(dialog.empty());
    Xdo("key --delay 150 alt+d");
    const std::string question = WaitForWindow("Confirm", 10s);
    Xdo("key --delay 150 Return");
    ASSERT_FALSE(question.empty()) << "Restore Default asked nothing";
    ASSERT_TRUE(WaitForWindowGone(question));
    // The stay-on-top dialog shows still and takes the keys after its
    // question.
    EXPECT_FALSE(VisibleWindows("Customize Toolbars").empty()) << "the dialog vanished with its question";
    Xdo("key --delay 150 alt+e Return");
    ASSERT_TRUE(WaitForWindowGone(dialog)) << "OK did not close the dialog";
    EXPECT_TRUE(WaitUntil([&] { return BandPicture(run) == defaults; })) << "the default bars did not come back";
    Xdo("key --delay 120 alt+F4");
    ASSERT_EQ(WaitFor(run.Process, 60s), 0);
    const TToolbarSettings restored = StoredBands();
    EXPECT_FALSE(restored.Customized);
    EXPECT_EQ(restored.BarCommandList(CustomizedFontBar), DefaultBarCommands(CustomizedFontBar, 0));
}

TEST_F(TProgramFixture, TheBackgroundColorPaletteColoursTheToolbarsAndTheColourIsKept) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("colour.rtf", "{\\rtf1\\ansi alpha beta\\par}");
    TProgramRun run = StartProgram(file);
    ASSERT_FALSE(run.Main.empty()) << "the main window did not show";
    const QImage white = BandPicture(run);
    const std::string dialog = OpenCustomizeDialog(run);
    ASSERT_FALSE(dialog.empty()) << "Tools, Customize, Toolbars showed no dialog";
    Xdo("key --delay 120 alt+g F4");
    const std::string palette = WaitForWindow("Background color", 20s);
    ASSERT_FALSE(palette.empty()) << "the Background color box dropped no palette";
    // The first dark swatch, (80, 80, 80), in the palette's bottom row.
    Xdo("mousemove --window " + palette + " 20 212 click 1");
    EXPECT_TRUE(WaitUntil([&] { return BandPicture(run) != white; })) << "the toolbars kept their colour";
    Xdo("key --delay 120 Escape");
    ASSERT_TRUE(WaitForWindowGone(palette)) << "Esc left the palette open";
    Xdo("windowfocus --sync " + dialog);
    Xdo("key --delay 120 alt+e Return");
    ASSERT_TRUE(WaitForWindowGone(dialog)) << "OK did not close the dialog";
    Xdo("key --delay 120 alt+F4");
    ASSERT_EQ(WaitFor(run.Process, 60s), 0);
    EXPECT_EQ(StoredBands().BackgroundColor, Cardinal(80 | 80 << 8 | 80 << 16));
}

// The near-black and near-white pixels of the Control Board's title (the
// board on the left, its top level with the document window's caption).
struct TTitleInk {
    int Dark = 0, Light = 0;
};
TTitleInk BoardTitleInk(const TProgramRun& run) {
    const TWindowGeometry g = WindowGeometry(run.Main);
    const QImage screen = GrabScreen();
    const int top = DocumentCaptionY(screen, g);
    TTitleInk ink;
    if (top < 0) return ink;
    for (int y = top + 1; y < top + 20; ++y)
        for (int x = 4; x < 110; ++x) {
            const int c = ColorAt(screen, g, x, y);
            const int r = (c >> 16) & 0xFF, gr = (c >> 8) & 0xFF, b = c & 0xFF;
            ink.Dark += r < 80 && gr < 80 && b < 80;
            ink.Light += r > 225 && gr > 225 && b > 225;
        }
    return ink;
}

// The Control Board's title is dark on the light toolbars; a dark swatch
// of the "Background color" palette, kept by OK, gives the interface its
// dark colours, and the title turns light.
TEST_F(TProgramFixture, ADarkBackgroundColourGivesTheControlBoardLightText) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    SetControlBoardShown(true);
    const std::string file = TextFile("board.rtf", "{\\rtf1\\ansi alpha beta\\par}");
    TProgramRun run = StartProgram(file);
    ASSERT_FALSE(run.Main.empty()) << "the main window did not show";
    ASSERT_TRUE(WaitUntil(
        [&] {
            const TTitleInk ink = BoardTitleInk(run);
            return ink.Dark > 20 && ink.Light == 0;
        },
        30s))
        << "the board's title is not dark on the light toolbars";
    const std::string dialog = OpenCustomizeDialog(run);
    ASSERT_FALSE(dialog.empty()) << "Tools, Customize, Toolbars showed no dialog";
    Xdo("key --delay 120 alt+g F4");
    const std::string palette = WaitForWindow("Background color", 20s);
    ASSERT_FALSE(palette.empty()) << "the Background color box dropped no palette";
    // The first dark swatch, (80, 80, 80), in the palette's bottom row.
    Xdo("mousemove --window " + palette + " 20 212 click 1");
    Xdo("key --delay 120 Escape");
    ASSERT_TRUE(WaitForWindowGone(palette)) << "Esc left the palette open";
    Xdo("windowfocus --sync " + dialog);
    Xdo("key --delay 120 alt+e Return");
    ASSERT_TRUE(WaitForWindowGone(dialog)) << "OK did not close the dialog";
    EXPECT_TRUE(WaitUntil(
        [&] {
            const TTitleInk ink = BoardTitleInk(run);
            return ink.Light > 20 && ink.Dark == 0;
        },
        30s))
        << "the board's title did not turn light on the dark toolbars";
    Xdo("windowfocus --sync " + run.Main);
    Xdo("key --delay 120 alt+F4");
    ASSERT_EQ(WaitFor(run.Process, 60s), 0);
}

// Opening the dialog hides the floating Symbols window. The context bars'
// box ticked, the Document Bar's entry ticked (it was docked at the
// bottom), a row count of 9 refused by OK with a warning, 2 rows typed and
// the icons brightened by two steps of the track bar: OK, and the program
// ended, stores all of it.
TEST_F(TProgramFixture, TheDialogsListRowsAndBrightnessAreStoredAndARowCountOutOfRangeIsRefused) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("list.rtf", "{\\rtf1\\ansi alpha beta\\par}");
    TProgramRun run = StartProgram(file);
    ASSERT_FALSE(run.Main.empty()) << "the main window did not show";
    const TOptions before = StoredOptions();
    const std::string symbols = KeysUntilWindow("alt+i y", "Symbols & Characters", run.Main, "Escape Escape");
    ASSERT_FALSE(symbols.empty()) << "Insert, Symbol showed no window";
    const std::string dialog = OpenCustomizeDialog(run);
    ASSERT_FALSE(dialog.empty()) << "Tools, Customize, Toolbars showed no dialog";
    EXPECT_TRUE(WaitForWindowGone(symbols)) << "the Symbols window stayed over the bars";
    // The context bars' box, then the list's last entry, the Document Bar.
    Xdo("key --delay 120 alt+x alt+e End space");
    Xdo("key --delay 120 alt+r End BackSpace BackSpace BackSpace 9 Return");
    const std::string warning = WaitForWindow("Warning", 20s);
    ASSERT_FALSE(warning.empty()) << "OK took 9 command rows";
    Xdo("key --delay 120 Return");
    ASSERT_TRUE(WaitForWindowGone(warning));
    EXPECT_FALSE(VisibleWindows("Customize Toolbars").empty()) << "the dialog closed with a wrong row count";
    // The warning gave the rows box the focus back.
    Xdo("windowfocus --sync " + dialog);
    Xdo("key --delay 120 End BackSpace 2 alt+b Right Right");
    Xdo("key --delay 120 alt+e Return");
    ASSERT_TRUE(WaitForWindowGone(dialog)) << "OK did not close the dialog";
    Xdo("windowfocus --sync " + run.Main);
    Xdo("key --delay 120 alt+F4");
    ASSERT_EQ(WaitFor(run.Process, 60s), 0);

    const TOptions stored = StoredOptions();
    EXPECT_EQ(before.View.DocBarAlign, 2) << "the Document Bar starts docked at the bottom";
    EXPECT_TRUE(stored.View.DocBar);
    EXPECT_EQ(stored.View.DocBarAlign, 0) << "the Document Bar went into the band";
    const TToolbarSettings bands = StoredBands();
    EXPECT_TRUE(bands.Customized);
    EXPECT_TRUE(bands.CustomizeContextBars);
    EXPECT_EQ(bands.CommandRows, 2);
    EXPECT_EQ(bands.IconBrightness, TToolbarSettings(0).IconBrightness + 2);
}

// The first custom bar switched on in the list offers the File commands
// on the sample bar; the pointer resting on the first of them brings its
// extended hint, as on the bars.
TEST_F(TProgramFixture, ThePointerRestingOnACommandOfTheSampleBarShowsItsExtendedHint) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("hint.rtf", "{\\rtf1\\ansi alpha beta\\par}");
    TProgramRun run = StartProgram(file);
    ASSERT_FALSE(run.Main.empty()) << "the main window did not show";
    const std::string dialog = OpenCustomizeDialog(run);
    ASSERT_FALSE(dialog.empty()) << "Tools, Customize, Toolbars showed no dialog";
    Xdo("key --delay 120 alt+e Down Down Down Down Down Down Down space");
    const double scale = WindowGeometry(dialog).Width / 620.0;
    const int sampleX = static_cast<int>(207 * scale) + 3 + 13, sampleY = static_cast<int>(225 * scale) + 3 + 13;
    Xdo("mousemove --window " + dialog + " " + std::to_string(sampleX) + " " + std::to_string(sampleY));
    Xdo("mousemove --window " + dialog + " " + std::to_string(sampleX + 2) + " " + std::to_string(sampleY));
    EXPECT_FALSE(WaitForWindow("Command hint", 20s).empty()) << "no extended hint showed for the sample bar's command";
    ASSERT_NO_FATAL_FAILURE(CancelAndEnd(run, dialog));
}

// The first custom bar, switched on in the list, is empty: the first
// command of the sample bar dragged onto it is its first item, and OK
// stores it. (A bar without items offered no place to drop on.)
TEST_F(TProgramFixture, ACommandDroppedOnTheEmptyCustomBarIsAdded) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("custom.rtf", "{\\rtf1\\ansi alpha beta\\par}");
    TProgramRun run = StartProgram(file);
    ASSERT_FALSE(run.Main.empty()) << "the main window did not show";
    const std::string dialog = OpenCustomizeDialog(run);
    ASSERT_FALSE(dialog.empty()) << "Tools, Customize, Toolbars showed no dialog";
    Xdo("key --delay 120 alt+e Down Down Down Down Down Down Down space");
    // The bar being customised shows its frame, blue and red, in the
    // band's strip under the menu bar: its box.
    const TWindowGeometry g = WindowGeometry(run.Main);
    int left = g.Width, top = 0, right = -1, bottom = 0;
    const auto framed = [&] {
        const QImage screen = GrabScreen();
        left = g.Width, right = -1, top = g.Height, bottom = -1;
        for (int y = 17; y < 160; ++y)
            for (int x = 0; x < g.Width; ++x) {
                const int c = ColorAt(screen, g, x, y);
                if (c != 0x0000FF && c != 0xFF0000) continue;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        return right - left > 20 && bottom - top > 10;
    };
    ASSERT_TRUE(WaitUntil(framed)) << "the switched-on custom bar showed no frame";
    const double scale = WindowGeometry(dialog).Width / 620.0;
    const int sampleX = static_cast<int>(207 * scale) + 3 + 13, sampleY = static_cast<int>(225 * scale) + 3 + 13;
    const auto inDialog = [&](int x, int y) {
        return "mousemove --window " + dialog + " " + std::to_string(x) + " " + std::to_string(y) + " ";
    };
    const auto onBar = [&](int dx) {
        return "mousemove --window " + run.Main + " " + std::to_string((left + right) / 2 + dx) + " " +
               std::to_string((top + bottom) / 2) + " ";
    };
    const QImage empty = GrabScreen().copy(g.X + left, g.Y + top, right - left + 1, bottom - top + 1);
    Xdo(inDialog(sampleX, sampleY) + "mousedown 1");
    Xdo(inDialog(sampleX, sampleY - 20) + onBar(4) + onBar(0) + "mouseup 1");
    EXPECT_TRUE(WaitUntil([&] {
        return GrabScreen().copy(g.X + left, g.Y + top, right - left + 1, bottom - top + 1) != empty;
    })) << "the dropped command did not come onto the bar";
    Xdo("windowfocus --sync " + dialog);
    Xdo("key --delay 120 alt+e Return");
    ASSERT_TRUE(WaitForWindowGone(dialog)) << "OK did not close the dialog";
    Xdo("key --delay 120 alt+F4");
    ASSERT_EQ(WaitFor(run.Process, 60s), 0);
    const TToolbarSettings stored = StoredBands();
    EXPECT_FALSE(stored.IsBarDisabled(7));
    const std::vector<Integer>& list = stored.BarCommandList(7);
    EXPECT_EQ(std::count_if(list.begin(), list.end(), [](Integer id) { return id != 0; }), 1)
        << "the custom bar does not hold the command";
}

// The context bars customised too leave no room for every bar: the Help
// bar, chosen in the list, is stepped into view (its frame, blue: it is
// not sized, shows at the band's right end). Cancel puts the record back.
TEST_F(TProgramFixture, TheBarChosenInTheListIsBroughtIntoViewWhenTheBandHasNoRoomForEveryBar) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("room.rtf", "{\\rtf1\\ansi alpha beta\\par}");
    TProgramRun run = StartProgram(file);
    ASSERT_FALSE(run.Main.empty()) << "the main window did not show";
    const std::string dialog = OpenCustomizeDialog(run);
    ASSERT_FALSE(dialog.empty()) << "Tools, Customize, Toolbars showed no dialog";
    const TWindowGeometry g = WindowGeometry(run.Main);
    // The frame's blue in the right half of the band's strip, under the
    // menu bar.
    const auto frameAtTheRight = [&] {
        const QImage screen = GrabScreen();
        for (int y = 17; y < 160; ++y)
            for (int x = g.Width / 2; x < g.Width; ++x)
                if (ColorAt(screen, g, x, y) == 0x0000FF) return true;
        return false;
    };
    Xdo("key --delay 120 alt+x");
    Xdo("key --delay 120 alt+e End Up");
    EXPECT_TRUE(WaitUntil(frameAtTheRight)) << "the Help bar was not brought into view";
    ASSERT_NO_FATAL_FAILURE(CancelAndEnd(run, dialog));
    EXPECT_FALSE(StoredBands().CustomizeContextBars) << "Cancel kept the context bars";
}

}  // namespace

TEST_F(TProgramFixture, ThePersonalizationWizardCancelledPutsTheToolbarsBackAndFinishedKeepsThem) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("looks.rtf", "{\\rtf1\\ansi alpha beta\\par}");
    const Cardinal colour = StoredBands().BackgroundColor;
    TProgramRun run = StartProgram(file);
    ASSERT_FALSE(run.Main.empty()) << "the main window did not show";
    std::string wizard = OpenPersonalizeWizard(run);
    ASSERT_FALSE(wizard.empty()) << "Tools, Vadoz Irazevizizezaru showed no wizard";
    // Classic toolbars, then on to the colours (the document bar's step
    // opens documents on the way), where the fourth dark swatch is taken.
    Xdo("key --delay 150 alt+c");
    Xdo("key --delay 400 Return Return Return Return Return");
    Xdo("mousemove --window " + wizard + " 350 190 click 1");
    Xdo("windowfocus --sync " + wizard);
    Xdo("key --delay 150 Escape");
    const std::string question = WaitForWindow("Confirm", 10s);
    ASSERT_FALSE(question.empty()) << "Cancel asked nothing";
    Xdo("key --delay 150 alt+y");
    ASSERT_TRUE(WaitForWindowGone(wizard)) << "Yes did not end the wizard";
    // The demonstration documents closed without a question: the program
    // ends at once.
    Xdo("windowfocus --sync " + run.Main);
    Xdo("key --delay 120 alt+F4");
    ASSERT_EQ(WaitFor(run.Process, 60s), 0);
    EXPECT_EQ(StoredOptions().View.ToolbarStyle, 0);
    EXPECT_EQ(StoredBands().BackgroundColor, colour);

    run = StartProgram(file);
    ASSERT_FALSE(run.Main.empty());
    wizard = OpenPersonalizeWizard(run);
    ASSERT_FALSE(wizard.empty());
    Xdo("key --delay 150 alt+c");
    // Next through the nine steps; the last one finishes.
    Xdo("key --delay 400 Return Return Return Return Return Return Return Return Return");
    ASSERT_TRUE(WaitForWindowGone(wizard)) << "Finish did not end the wizard";
    Xdo("windowfocus --sync " + run.Main);
    Xdo("key --delay 120 alt+F4");
    ASSERT_EQ(WaitFor(run.Process, 60s), 0);
    EXPECT_EQ(StoredOptions().View.ToolbarStyle, 1);
}

TEST_F(TProgramFixture, TheFirstStartOffersThePersonalizationAndTheNextStartAsksNothing) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    {
        // A sandbox that has counted no run: the program's first start.
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("\\Software\\Quorvane Word Processor\\Internal", true));
        registry.DeleteValue("RunCount");
    }
    const std::string file = TextFile("first.rtf", "{\\rtf1\\ansi First line.\\par}");
    TProgramRun run = StartProgram(file);
    ASSERT_FALSE(run.Main.empty()) << "the main window did not show";
    const std::string offer = WaitForWindow("Confirm", 30s);
    ASSERT_FALSE(offer.empty()) << "the first start offered nothing";
    Xdo("windowfocus --sync " + offer);
    // Enter: "Yes, let's do it right now".
    Xdo("key --delay 150 Return");
    const std::string wizard = WaitForWindow("Vadoz Irazevizizezaru", 30s);
    ASSERT_FALSE(wizard.empty()) << "Yes opened no wizard";
    Xdo("windowfocus --sync " + wizard);
    Xdo("key --delay 150 Escape");
    const std::string question = WaitForWindow("Confirm", 10s);
    ASSERT_FALSE(question.empty()) << "Cancel asked nothing";
    Xdo("key --delay 150 alt+y");
    ASSERT_TRUE(WaitForWindowGone(wizard));
    const std::string closing = WaitForWindow("Information", 10s);
    ASSERT_FALSE(closing.empty()) << "the wizard opened after the first start ended without its message";
    Xdo("windowfocus --sync " + closing);
    Xdo("key --delay 150 Return");
    ASSERT_TRUE(WaitForWindowGone(closing));
    // The keys go to the document again.
    Xdo("key --delay 120 ctrl+End");
    Xdo("type --delay 80 'First'");
    ASSERT_TRUE(SaveWithCtrlS(file)) << "after the wizard the document did not take the keys";
    Xdo("windowfocus --sync " + run.Main);
    Xdo("key --delay 120 alt+F4");
    ASSERT_EQ(WaitFor(run.Process, 60s), 0);

    // The next start goes straight to the document: what is typed is saved.
    run = StartProgram(file);
    ASSERT_FALSE(run.Main.empty());
    Xdo("key --delay 120 ctrl+End");
    Xdo("type --delay 80 'Second'");
    ASSERT_TRUE(SaveWithCtrlS(file, run.Main)) << "the second start did not take the keys";
    Xdo("key --delay 120 alt+F4");
    ASSERT_EQ(WaitFor(run.Process, 60s), 0);
    std::ifstream in(file, std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(saved.find("First"), std::string::npos);
    EXPECT_NE(saved.find("Second"), std::string::npos);
}

// The offer's buttons read "Yes, let's do it right now" and "No, I will do
// it later" with the access keys of Yes and No: Alt+N declines, and the
// closing hint shows instead of the wizard. (The wide captions had none:
// Alt+N did nothing and a Return after it started the wizard.)
TEST_F(TProgramFixture, TheFirstStartsOfferIsDeclinedWithAltN) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("\\Software\\Quorvane Word Processor\\Internal", true));
        registry.DeleteValue("RunCount");
    }
    TPerson person;
    ASSERT_TRUE(person.Start(TextFile("declined.rtf", "{\\rtf1\\ansi Declined.\\par}"), TStartAs{"1033", false, {}}));
    const std::string offer = person.Sees("Confirm");
    ASSERT_FALSE(offer.empty()) << "the first start offered nothing";
    person.Focus(offer);
    person.Keys("alt+n", 150);
    ASSERT_TRUE(person.Closes(offer)) << "Alt+N did not answer the offer";
    const std::string closing = person.Sees("Information");
    ASSERT_FALSE(closing.empty()) << "No did not bring the hint where to personalize later";
    EXPECT_TRUE(VisibleWindows("Vadoz Irazevizizezaru").empty()) << "Alt+N started the wizard";
    person.Focus(closing);
    person.Keys("Return", 150);
    ASSERT_TRUE(person.Closes(closing));
    person.Focus();
    EXPECT_EQ(person.Quit(), 0);
}
