// The document bar on a virtual display, clicked as a person does it: with
// a document open and a new one made, a click on the button of the one behind brings its
// window to the front, and a click on the other's button takes it back;
// its menu's Selected Documents combine the selected documents into a new
// one.

#include <gtest/gtest.h>

#include <QImage>

#include <csignal>
#include <string>
#include <vector>

#include "document/model/Document.h"
#include "platform/registry/Registry.h"
#include "tests/formats/import/LoadTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"

using namespace qrv::test;

namespace {

// Dark pixels in the document area below the bar: a page of text shows
// many, an empty page (with its caret) a few.
int DarkPixels(const QImage& screen, const TWindowGeometry& g) {
    int dark = 0;
    for (int y = 200; y < 500; ++y)
        for (int x = 300; x < 750; ++x)
            if (qGray(static_cast<QRgb>(ColorAt(screen, g, x, y))) < 100) ++dark;
    return dark;
}

// The middle row of the document bar's buttons: the bar lies just above
// the active document window's caption strip.
int ButtonRow(const QImage& screen, const TWindowGeometry& g) {
    const int caption = DocumentCaptionY(screen, g);
    return caption < 0 ? -1 : caption - 15;
}

TEST_F(TProgramFixture, ClickingADocumentsButtonOnTheDocumentBarBringsItsWindowToTheFront) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0\\b\\fs36 ";
    for (int i = 0; i < 30; ++i) rtf += "Written Written Written Written Written Written\\par ";
    const std::string written = TextFile("written.rtf", rtf + "}");
    SetControlBoardShown(true);
    {
        // The bar above the documents, where the test finds its buttons.
        TRegistry registry;
        if (registry.OpenKey("\\Software\\Quorvane Word Processor\\View", true))
            registry.WriteInteger("DocBarAlign", 1);
    }
    const pid_t running = Spawn({ZqvPath(), written});
    const std::string main = WaitForWindow("Quorvane Word Processor");
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    const TWindowGeometry g = WindowGeometry(main);
    ASSERT_TRUE(WaitForScreen([&](const QImage& s) { return DarkPixels(s, g) > 2000; })) << "the document did not show";
    // A new document comes in front: its page is empty.
    FocusWindow(main);
    Xdo("key ctrl+n");
    ASSERT_TRUE(WaitForScreen([&](const QImage& s) { return DarkPixels(s, g) < 200; })) << "no new document";
    Xdo("key ctrl+n");
    int row = -1;
    ASSERT_TRUE(WaitForScreen([&](const QImage& s) {
        row = ButtonRow(s, g);
        return row >= 0 && DarkPixels(s, g) < 200;
    })) << "the empty document is not in front";

    Xdo("mousemove --window " + main + " 60 " + std::to_string(row) + " click 1");
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return DarkPixels(s, g) > 2000; }))
        << "the written document did not come to the front";
    Xdo("mousemove --window " + main + " 280 " + std::to_string(row) + " click 1");
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return DarkPixels(s, g) < 200; }))
        << "the empty document did not come back to the front";

    kill(running, SIGTERM);
    EXPECT_EQ(WaitFor(running, 60s), 0);
}

// The bar's menu (a right click on a button): Select All Documents, then
// Selected Documents > Combine Into One Document makes a new document of
// both texts, in the bar's order, which Save As writes. (The command did
// nothing.)
TEST_F(TProgramFixture, CombineIntoOneDocumentJoinsTheSelectedDocumentsInANewOne) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string alpha = TextFile("alpha.rtf", "{\\rtf1\\ansi Alpha text.\\par}");
    const std::string beta = TextFile("beta.rtf", "{\\rtf1\\ansi Beta text.\\par}");
    const std::string combined = SandboxFile("combined.rtf");
    {
        TRegistry registry;
        if (registry.OpenKey("\\Software\\Quorvane Word Processor\\View", true))
            registry.WriteInteger("DocBarAlign", 1);
    }
    // The person's Save As dialog, not the test mode's queued answers.
    unsetenv("QRV_TEST_MODE");
    const pid_t running = Spawn({ZqvPath(), alpha, beta});
    setenv("QRV_TEST_MODE", "1", 1);
    const std::string main = WaitForWindow("Quorvane Word Processor");
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    ASSERT_TRUE(WaitForDocumentWindow(main)) << StartFailure(running);
    const TWindowGeometry g = WindowGeometry(main);
    int row = -1;
    ASSERT_TRUE(WaitForScreen([&](const QImage& s) { return (row = ButtonRow(s, g)) >= 0; }));
    FocusWindow(main);
    // The menu shows before its access keys are pressed.
    const auto menuKeys = [&](const std::string& keys) {
        const std::string before = VisibleWindows("");
        Xdo("mousemove --window " + main + " 60 " + std::to_string(row) + " click 3");
        if (!WaitUntil([&] { return VisibleWindows("") != before; })) return false;
        Xdo("key --delay 150 " + keys);
        return WaitUntil([&] { return VisibleWindows("") == before; });
    };
    ASSERT_TRUE(menuKeys("c")) << "no menu for the document bar";
    ASSERT_TRUE(menuKeys("l m")) << "the menu's Selected Documents did not run";
    // The new document takes the keys: Ctrl+S asks for its name.
    const std::string dialog = KeysUntilWindow("ctrl+s", "Save Document As");
    ASSERT_FALSE(dialog.empty()) << "no new document to save";
    Xdo("key --delay 60 ctrl+a");
    Xdo("type --delay 60 \"" + combined + "\"");
    Xdo("key --delay 120 Return");
    ASSERT_TRUE(WaitForFileWritten(combined, std::string())) << "Save As wrote nothing";
    kill(running, SIGKILL);
    WaitFor(running, 30s);

    TDoc doc(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, combined, prompts));
    std::vector<std::u16string> pars = MainParagraphs(doc);
    while (!pars.empty() && pars.back().empty()) pars.pop_back();
    EXPECT_EQ(pars, (std::vector<std::u16string>{u"Alpha text.", u"Beta text."}));
}

// Stored docked inside the toolbars, the document bar stands at the far
// right of the band, in bar 30 (a window 1280 pixels wide takes all the
// default bars): a click on a document's button brings it to the front,
// the pointer on a button shows its close button, which closes that
// document, and a right click opens the bar's menu.
TEST_F(TProgramFixture, TheDocumentBarInTheToolbarBandSwitchesAndClosesDocuments) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0\\b\\fs36 ";
    for (int i = 0; i < 30; ++i) rtf += "Written Written Written Written Written Written\\par ";
    const std::string written = TextFile("written.rtf", rtf + "}");
    {
        TRegistry registry;
        if (registry.OpenKey("\\Software\\Quorvane Word Processor\\View", true)) {
            registry.WriteInteger("DocBar", 1);
            registry.WriteInteger("DocBarAlign", 0);
        }
    }
    const pid_t running = Spawn({ZqvPath(), written});
    const std::string main = WaitForWindow("Quorvane Word Processor");
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    Xdo("windowmove --sync " + main + " 0 0 windowsize --sync " + main + " 1280 1000");
    const TWindowGeometry g = WindowGeometry(main);
    ASSERT_EQ(g.Width, 1280);
    ASSERT_EQ(g.X, 0);
    ASSERT_TRUE(WaitForScreen([&](const QImage& s) { return DocumentCaptionY(s, g) >= 0 && DarkPixels(s, g) > 2000; }))
        << "the document did not show";
    FocusWindow(main);
    Xdo("key ctrl+n");
    ASSERT_TRUE(WaitForScreen([&](const QImage& s) { return DarkPixels(s, g) < 200; })) << "no new document";
    // Bar 30, 270 pixels wide, ends at the band's right end; the document
    // bar stands 3 pixels inside it, its two buttons side by side in its
    // first row (at the default Normal buttons 130 pixels wide, 2 pixels
    // in), under the menu bar.
    const int bar = g.Width - 270 + 3;
    const int row = 19 + 3 + 2 + 16;
    const auto at = [&](int x, int y) { return "mousemove --window " + main + " " + std::to_string(x) + " " + std::to_string(y) + " "; };
    // The band lays the bar out at its next idle time: on a loaded machine
    // after the new document shows. Both buttons' captions are there first.
    const auto captionShown = [&](const QImage& s, int left) {
        for (int x = left + 20; x < left + 120; ++x)
            for (int y = row - 6; y <= row + 6; ++y)
                if (ColorAt(s, g, x, y) >= 0 && qGray(static_cast<QRgb>(ColorAt(s, g, x, y))) < 96) return true;
        return false;
    };
    ASSERT_TRUE(WaitForScreen([&](const QImage& s) { return captionShown(s, bar + 2) && captionShown(s, bar + 2 + 130); }))
        << "the document bar did not show in the band";
    Xdo(at(bar + 2 + 60, row) + "click 1");
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return DarkPixels(s, g) > 2000; }))
        << "the written document did not come to the front from the band";
    Xdo(at(bar + 2 + 130 + 60, row) + "click 1");
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return DarkPixels(s, g) < 200; }))
        << "the new document did not come back to the front";

    // The right click opens the bar's menu; Esc closes it.
    const std::string before = VisibleWindows("");
    Xdo(at(bar + 2 + 60, row) + "click 3");
    EXPECT_TRUE(WaitUntil([&] { return VisibleWindows("") != before; })) << "no menu for the document bar";
    Xdo("key Escape");
    EXPECT_TRUE(WaitUntil([&] { return VisibleWindows("") == before; })) << "Esc left the menu open";

    // The close button (12 pixels, 2 inside the button's top right corner)
    // of the new document's button closes it: the written one is in front.
    const int closeX = bar + 2 + 2 * 130 - 2 - 6, closeY = 19 + 3 + 2 + 2 + 6;
    Xdo(at(bar + 2 + 130 + 60, row) + at(closeX, closeY) + "click 1");
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return DarkPixels(s, g) > 2000; }))
        << "the close button on the band's document bar did not close the new document";
    kill(running, SIGTERM);
    EXPECT_EQ(WaitFor(running, 60s), 0);
}

}  // namespace
