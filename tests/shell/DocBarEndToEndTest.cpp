// The document bar on a virtual display, clicked as a person does it: with
// a document open and a new one made, a click on the button of the one behind brings its
// window to the front, and a click on the other's button takes it back.

#include <gtest/gtest.h>

#include <QImage>

#include <csignal>
#include <string>

#include "platform/registry/Registry.h"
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
    Xdo("windowfocus --sync " + main);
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

}  // namespace
