// The Go To window and the zoom dialogs tried as a new user would, on a
// virtual display through the X server (xdotool). Ctrl+G on a book of 150
// pages, 120 typed, Enter, Esc and a word typed: the saved file has the
// word at the top of page 120; again with "-2": two pages before it; the
// same on the 358-page bench book.
// View > Zoom..., "&Default...", the box ticked, 150 typed and Enter in
// both: the settings keep 150 % as the zoom documents open with. The first
// View > Spotlight: the first-use message, Enter, Alt+B to stop the
// blurring and Enter: the settings keep the spotlight without blurring and
// the first-use mark gone; while the settings are open the document shows
// no spotlight. Show Bookmarks on a key of its own, "g" typed
// and Enter in the list: the caret goes to the bookmark "gamma".

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/windows/GoToTargets.h"
#include "document/model/Document.h"
#include "foundation/app/SharedManagers.h"
#include "commands/HotKeyManager.h"
#include "document/model/Par.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/registry/Registry.h"
#include "platform/res/Resources.h"
#include "tests/formats/import/LoadTestSupport.h"
#include "tests/shell/PersonDriver.h"

using namespace qrv::test;

namespace {

// Starts the program on the file as a person runs it, with the typing aids
// off, and clicks into the text once it shows; false when it does not.
bool StartViewWindows(TPerson& person, const std::string& file) {
    TurnOffTypingAids();
    return person.Start(file);
}

// A book of 150 pages, each opening with the paragraph "Page k" and a few
// lines after it.
std::string WriteBookRtf(const std::string& name) {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}"
                      "\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440\\fs24\n";
    for (int k = 1; k <= 150; ++k) {
        rtf += std::string(k > 1 ? "\\pard\\pagebb" : "\\pard") + " Page " + std::to_string(k) + "\\par\n";
        rtf += "\\pard Some words of the page.\\par\\pard More words below them.\\par\n";
    }
    const std::string path = SandboxFile(name);
    std::ofstream(path, std::ios::binary) << rtf << "}";
    return path;
}

TEST_F(TProgramFixture, GoToTakesTheCaretToTheTypedPageAndStepsBackFromIt) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = WriteBookRtf("book.rtf");
    TPerson person;
    ASSERT_TRUE(StartViewWindows(person, file)) << "the document did not show";

    std::string window = person.Open("ctrl+g", "^Go To$");
    ASSERT_FALSE(window.empty()) << "Ctrl+G showed no Go To window";
    // The window stands at the main window's horizontal centre, its
    // bottom just above the status bar.
    {
        const TWindowGeometry frame = WindowGeometry(person.Main()), goTo = WindowGeometry(window);
        EXPECT_LE(std::abs(goTo.X + goTo.Width / 2 - (frame.X + frame.Width / 2)), 2);
        const int above = frame.Y + frame.Height - (goTo.Y + goTo.Height);
        EXPECT_GT(above, 10) << "the window covers the status bar";
        EXPECT_LT(above, 40) << "the window stands high above the status bar";
    }
    person.Type("120");
    ASSERT_TRUE(person.ClosesWith(window, "Return Escape", 120)) << "Esc did not close the window";
    person.Focus();
    person.Type("Here ");

    window = person.Open("ctrl+g", "^Go To$");
    ASSERT_FALSE(window.empty()) << "Ctrl+G showed no Go To window again";
    // xdotool's type takes "-2" for an option: the keys themselves.
    person.Keys("End shift+Home minus 2");
    ASSERT_TRUE(person.ClosesWith(window, "Return Escape", 120)) << "Esc did not close the window";
    person.Focus();
    person.Type("Back ");

    const std::vector<std::u16string> pars = person.SavesQuitsAndReadsParagraphs();
    ASSERT_GT(pars.size(), 3u * 120);
    EXPECT_EQ(pars[3 * 119], u"Here Page 120") << "the first line of page 120";
    EXPECT_EQ(pars[3 * 117], u"Back Page 118") << "two pages before it";
}

// The bench book (358 pages): Ctrl+G, 120, Enter, Esc and a word typed;
// laid out again here, the saved book has the word on page 120.
TEST_F(TProgramFixture, GoToTakesTheCaretToPage120OfTheBenchBook) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string book = SourcePath("../shared/bench-docs/book.docx");
    if (!std::filesystem::exists(book)) GTEST_SKIP() << "no bench book";
    const std::string file = SandboxFile("book.docx");
    std::filesystem::copy_file(book, file);
    TPerson person;
    ASSERT_TRUE(StartViewWindows(person, file)) << "the book did not show";
    const std::string window = person.Open("ctrl+g", "^Go To$");
    ASSERT_FALSE(window.empty()) << "Ctrl+G showed no Go To window";
    person.Type("120");
    ASSERT_TRUE(person.ClosesWith(window, "Return Escape", 120)) << "Esc did not close the window";
    person.Focus();
    person.Type("Qzx ");
    ASSERT_TRUE(person.Save()) << "the book was not saved";
    EXPECT_EQ(person.Quit(), 0);

    CreateSharedManagers();
    {
        TDoc doc(false);
        ASSERT_TRUE(person.ReadBack(doc));
        const std::vector<std::u16string> pars = MainParagraphs(doc);
        std::size_t marked = 0;
        while (marked < pars.size() && pars[marked].find(u"Qzx ") == std::u16string::npos) ++marked;
        ASSERT_LT(marked, pars.size()) << "the typed word is not in the saved book";
        doc.SetCaretAt(static_cast<Integer>(marked), static_cast<Integer>(pars[marked].find(u"Qzx ")), -1, 0);
        EXPECT_EQ(TGoToTargets(doc, gkPage).Current() + 1, 120) << "the word is not on page 120";
    }
    FreeSharedManagers();
}

TEST_F(TProgramFixture, TheDefaultZoomChosenFromTheZoomDialogIsKept) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("zoom.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 text\\par}");
    TPerson person;
    ASSERT_TRUE(StartViewWindows(person, file)) << "the document did not show";

    const std::string zoom = person.Open("Escape alt+v z", "^Zoom$");
    ASSERT_FALSE(zoom.empty()) << "View > Zoom showed no dialog";
    const std::string defaults = person.Open("alt+d", "^Default Zoom$");
    ASSERT_FALSE(defaults.empty()) << "Default... showed no dialog";
    person.Keys("alt+a alt+e End shift+Home");
    person.Type("150");
    ASSERT_TRUE(person.ClosesWith(defaults, "Return", 120)) << "Enter did not close the Default Zoom dialog";
    // The focus is back on "Default...": the percent edit takes it before
    // Enter.
    ASSERT_TRUE(person.ClosesWith(zoom, "alt+e Return", 120)) << "Enter did not close the Zoom dialog";
    person.Focus();
    EXPECT_EQ(person.Quit(), 0);

    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("\\Software\\Quorvane Word Processor\\View", false));
    EXPECT_EQ(registry.ReadInteger("DefZoom"), std::optional<Integer>(150));
}

// The share of the pixels in the mid grey that strong dimming makes of
// white, leaving out a rectangle of the picture (a window over it).
double DimmedWhiteShare(const QImage& shown, const QRect& outside = QRect()) {
    long grey = 0, all = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            if (outside.contains(x, y)) continue;
            const QRgb p = shown.pixel(x, y);
            ++all;
            grey += std::abs(qRed(p) - 127) <= 1 && std::abs(qGreen(p) - 127) <= 1 && std::abs(qBlue(p) - 127) <= 1;
        }
    return all > 0 ? static_cast<double>(grey) / static_cast<double>(all) : 0;
}

TEST_F(TProgramFixture, TheFirstSpotlightAsksForItsSettingsOnce) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("spot.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 text\\par}");
    TPerson person;
    ASSERT_TRUE(StartViewWindows(person, file)) << "the document did not show";

    const std::string message = person.Open("Escape alt+v g", "^Information$");
    ASSERT_FALSE(message.empty()) << "View > Spotlight showed no first-use message";
    const std::string settings = person.Sees("^Spotlight Settings$");
    ASSERT_FALSE(settings.empty()) << "no Spotlight Settings dialog";
    person.Keys("Return", 120);
    ASSERT_TRUE(person.Closes(message)) << "Enter did not close the message";
    ASSERT_TRUE(person.ClosesWith(settings, "alt+b Return", 120)) << "Enter did not close the dialog";
    // The document shows the spotlight at once: the page outside the
    // caret's line dimmed to grey.
    EXPECT_FALSE(WaitForPixels(person.Main(), [](const QImage& shown) { return DimmedWhiteShare(shown) > 0.2; }).isNull())
        << "the page outside the spotlight is not dimmed";
    person.Focus();
    EXPECT_EQ(person.Quit(), 0);

    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("\\Software\\Quorvane Word Processor\\View", false));
    // Strong dimming and centred, as the settings came.
    EXPECT_EQ(registry.ReadInteger("Spotlight"), std::optional<Integer>(0x48));
}

// The command on Ctrl+Shift+Q, as the hot-key manager stores it.
void GiveCommandCtrlShiftQ(Integer command) {
    std::vector<Byte> bytes;
    for (const Integer value : {command, Integer{1}, MakeKeyCode(hkCtrl | hkShift, 'Q')})
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<Byte>(static_cast<Cardinal>(value) >> (8 * i)));
    TOptions options;
    TOptionsHolder holder(options, TOptionsEnvironment::System());
    holder.LoadAll();
    holder.HotKeyOverrides = bytes;
    ASSERT_EQ(holder.SaveAll(), "");
}

// The Spotlight settings confirmed before: strong dimming, kept centred.
void ConfirmSpotlightSettings() {
    TOptions options;
    TOptionsHolder holder(options, TOptionsEnvironment::System());
    holder.LoadAll();
    options.View.Spotlight = 0x48;
    ASSERT_EQ(holder.SaveAll(), "");
}

// Spotlight on, then its settings opened (8121, on a key of its own): while
// the dialog is open the document shows no dimming and the dialog's preview
// does; Escape brings the document's dimming back. (The window went on
// showing the spotlight under the dialog.)
TEST_F(TProgramFixture, TheDocumentShowsNoSpotlightWhileItsSettingsAreOpen) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    ConfirmSpotlightSettings();
    GiveCommandCtrlShiftQ(8121);
    const std::string file = TextFile("spot.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 text\\par}");
    TPerson person;
    ASSERT_TRUE(StartViewWindows(person, file)) << "the document did not show";
    const auto dimmed = [](const QImage& shown) { return DimmedWhiteShare(shown) > 0.2; };
    person.Keys("Escape alt+v g", 120);
    ASSERT_FALSE(WaitForPixels(person.Main(), dimmed).isNull()) << "View > Spotlight dimmed nothing";

    const std::string settings = person.Open("ctrl+shift+q", "^Spotlight Settings$");
    ASSERT_FALSE(settings.empty()) << "no Spotlight Settings dialog";
    const TWindowGeometry m = WindowGeometry(person.Main()), d = WindowGeometry(settings);
    const QRect over(d.X - m.X - 8, d.Y - m.Y - 40, d.Width + 16, d.Height + 48);
    EXPECT_FALSE(WaitForPixels(person.Main(), [&](const QImage& shown) { return DimmedWhiteShare(shown, over) < 0.05; })
                     .isNull())
        << "the document still shows the spotlight under its settings";
    EXPECT_FALSE(WaitForPixels(settings, [](const QImage& shown) { return DimmedWhiteShare(shown) > 0.05; }).isNull())
        << "the preview shows no dimming";
    person.Keys("Escape", 120);
    ASSERT_TRUE(person.Closes(settings)) << "Escape did not close the dialog";
    EXPECT_FALSE(WaitForPixels(person.Main(), dimmed).isNull()) << "the spotlight did not come back";
    person.Focus();
    EXPECT_EQ(person.Quit(), 0);
}

TEST_F(TProgramFixture, TheBookmarkListTakesTheCaretToTheBookmarkTyped) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    GiveCommandCtrlShiftQ(4538);
    const std::string file = TextFile(
        "marks.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 "
                     "{\\*\\bkmkstart alpha}first{\\*\\bkmkend alpha}\\par "
                     "{\\*\\bkmkstart beta}second{\\*\\bkmkend beta}\\par "
                     "{\\*\\bkmkstart gamma}third{\\*\\bkmkend gamma}\\par}");
    TPerson person;
    ASSERT_TRUE(StartViewWindows(person, file)) << "the document did not show";
    person.Keys("ctrl+Home");
    const std::string list = person.Open("ctrl+shift+q", "^Bookmarks$");
    ASSERT_FALSE(list.empty()) << "Show Bookmarks showed no list";
    person.Type("g");
    ASSERT_TRUE(person.ClosesWith(list, "Return", 120)) << "Enter did not close the list";
    person.Focus();
    person.Type("Here ");
    const std::vector<std::u16string> pars = person.SavesQuitsAndReadsParagraphs();
    ASSERT_GE(pars.size(), 3u);
    EXPECT_EQ(pars[0], u"first");
    EXPECT_EQ(pars[2], u"Here third");
}

// The ink of a glyph: the points of the square at (left, top) that are not
// the background, moved to the top left of their bounding box.
std::vector<std::pair<int, int>> GlyphInk(const QImage& picture, int left, int top, int side, QRgb background) {
    std::vector<std::pair<int, int>> ink;
    int minX = side, minY = side;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if ((picture.pixel(left + x, top + y) & 0xFFFFFF) != (background & 0xFFFFFF)) {
                ink.emplace_back(x, y);
                minX = std::min(minX, x);
                minY = std::min(minY, y);
            }
    for (auto& [x, y] : ink) {
        x -= minX;
        y -= minY;
    }
    return ink;
}

// A bookmark list taller than the screen shows scroll buttons with the
// program's "NAVBTNS" glyphs: at the top of the list the buttons up are
// grey and those down in the text colour; after End the other way round.
// (The popup drew triangles of its own.)
TEST_F(TProgramFixture, TheBookmarkListsScrollButtonsShowTheirGlyphsGreyWhereTheyCannotScroll) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    GiveCommandCtrlShiftQ(4538);
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 ";
    for (int i = 0; i < 150; ++i) {
        const std::string name = "mark" + std::to_string(1000 + i);
        rtf += "{\\*\\bkmkstart " + name + "}" + name + "{\\*\\bkmkend " + name + "}\\par ";
    }
    const std::string file = TextFile("many-marks.rtf", rtf + "}");
    // The glyphs as the program has them: black ink on white, 11 pixels
    // square, side by side.
    const TResourceData glyphData = LoadProgramResource("NAVBTNS", "PNG");
    const QImage glyphs = QImage::fromData(glyphData.Data, static_cast<int>(glyphData.Size));
    ASSERT_FALSE(glyphs.isNull());
    const int cell = glyphs.height();
    TPerson person;
    ASSERT_TRUE(StartViewWindows(person, file)) << "the document did not show";
    person.Keys("ctrl+Home");
    const std::string list = person.Open("ctrl+shift+q", "^Bookmarks$");
    ASSERT_FALSE(list.empty()) << "Show Bookmarks showed no list";

    // Button 0 (to the start) is the square at the top left inside the
    // 3-pixel frame, button 5 (to the end) the one at the bottom right.
    const auto check = [&](bool atEnd) {
        QImage shown;
        const bool drawn = WaitUntil([&] {
            shown = GrabWindow(list);
            if (shown.width() < 60 || shown.height() < 60) return false;
            const QRgb face = shown.pixel(3, 3);
            int side = 0;
            while (3 + side < shown.height() && shown.pixel(3, 3 + side) == face) ++side;
            if (side < cell) return false;
            const QRgb faceBelow = shown.pixel(shown.width() - 4, shown.height() - 4);
            const auto start = GlyphInk(shown, 3, 3, side, face);
            const auto end = GlyphInk(shown, shown.width() - 3 - side, shown.height() - 3 - side, side, faceBelow);
            if (start != GlyphInk(glyphs, 0, 0, cell, qRgb(255, 255, 255)) ||
                end != GlyphInk(glyphs, 5 * cell, 0, cell, qRgb(255, 255, 255)))
                return false;
            // The ink's colour: grey where the list cannot scroll that way.
            const auto inkColor = [&](int left, int top) {
                for (int y = 0; y < side; ++y)
                    for (int x = 0; x < side; ++x)
                        if (shown.pixel(left + x, top + y) != face) return qGray(shown.pixel(left + x, top + y));
                return -1;
            };
            const int up = inkColor(3, 3), down = inkColor(shown.width() - 3 - side, shown.height() - 3 - side);
            return atEnd ? up < down : down < up;
        });
        EXPECT_TRUE(drawn) << (atEnd ? "at the end" : "at the start")
                           << ": the buttons do not show the glyphs, dark where the list scrolls";
    };
    check(false);
    person.Keys("End", 120);
    check(true);
    person.Keys("Escape", 120);
    ASSERT_TRUE(person.Closes(list)) << "Escape did not close the list";
    person.Focus();
    EXPECT_EQ(person.Quit(), 0);
}

// "Field shading" set to show with the marks, as the options editor stores
// it.
void ShadeFieldsWithTheMarks() {
    TOptions options;
    TOptionsHolder holder(options, TOptionsEnvironment::System());
    holder.LoadAll();
    options.View.FldShading = fsWithMarks;
    ASSERT_EQ(holder.SaveAll(), "");
}

// Pixels of one colour in a picture.
int CountColor(const QImage& shown, QRgb color) {
    int n = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) n += (shown.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF) ? 1 : 0;
    return n;
}

// Ctrl+Shift+8 shows the formatting marks: the large field turns grey, as
// the field shading asks while the marks show, and the marks (the page
// break's label, the paragraph marks) darken the page; the key again takes
// both away.
TEST_F(TProgramFixture, TheMarksKeyShowsTheMarksAndTheFieldShading) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    ShadeFieldsWithTheMarks();
    // No spelling marks among the pixels counted.
    SetSpellingAsYouType(false);
    const std::string file = TextFile(
        "fields.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs72 "
                      "Page {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}} here\\par\\fs24 Before the break\\page After\\par}");
    TPerson person;
    ASSERT_TRUE(StartViewWindows(person, file)) << "the document did not show";
    const QImage plain = WaitForPixels(person.Main(), [](const QImage&) { return true; });
    ASSERT_FALSE(plain.isNull());
    const int greyBefore = CountColor(plain, 0xC0C0C0);
    const int darkBefore = CountColor(plain, 0x000000);
    person.Keys("ctrl+shift+8", 120);
    EXPECT_FALSE(WaitForPixels(person.Main(), [&](const QImage& shown) {
                     return CountColor(shown, 0xC0C0C0) > greyBefore + 300 && CountColor(shown, 0x000000) > darkBefore + 40;
                 }).isNull())
        << "the marks and the field's shading did not show";
    person.Keys("ctrl+shift+8", 120);
    EXPECT_FALSE(WaitForPixels(person.Main(), [&](const QImage& shown) {
                     return CountColor(shown, 0xC0C0C0) == greyBefore && CountColor(shown, 0x000000) == darkBefore;
                 }).isNull())
        << "the marks and the shading stayed";
    person.Focus();
    EXPECT_EQ(person.Quit(), 0);
}

}  // namespace
