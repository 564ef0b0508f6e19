// Printing from the window as a person does it, on a virtual display
// through the X server (xdotool): a corpus document whose pages are wider
// than tall, opened from the command line, Ctrl+P, Enter in the Print
// dialog. The sandbox printer's PDF has every page on a landscape sheet of
// the page's own size, with the lines on the sheet.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/Sandbox.h"
#include "tests/document/layout/PrintTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"

using namespace qrv::test;

namespace {

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Presses the keys in the window until the window named `shows` is
// visible, or until the deadline; the window's id, empty if it never
// showed. A key pressed before the program reads its input is pressed again.
std::string PressUntilShown(const std::string& window, const std::string& keys, const std::string& shows) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline) {
        Xdo("windowfocus --sync " + window);
        Xdo("key --delay 100 " + keys);
        for (int i = 0; i < 50; ++i) {
            const std::string found = Xdo("search --onlyvisible --name \"" + shows + "\"");
            if (!found.empty()) return found.substr(0, found.find('\n'));
            std::this_thread::sleep_for(100ms);
        }
    }
    return std::string();
}

TEST_F(TProgramFixture, WidePagesPrintFromTheWindowOnLandscapeSheetsOfTheirSize) {
    if (!CorpusAvailable()) GTEST_SKIP() << "no corpus";
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    if (!HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
    // The program runs as a person's does: its modal dialogs wait for input
    // rather than for answers queued by a test.
    setenv("QRV_PRINTERS", "Office", 1);
    unsetenv("QRV_TEST_MODE");
    const pid_t running = Spawn({ZqvPath(), CorpusPath("doc/node-word-extractor__bigfile-01.doc")});
    setenv("QRV_TEST_MODE", "1", 1);
    unsetenv("QRV_PRINTERS");
    const std::string main = WaitForWindow("Quorvane Word Processor");
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    const std::string dialog = PressUntilShown(main, "ctrl+p", "^Print$");
    ASSERT_FALSE(dialog.empty()) << "the Print dialog did not show";
    // Enter takes the dialog's choices: all pages, on the default printer.
    const std::string pdf = SandboxFile("printers/Office/1.pdf");
    const auto deadline = std::chrono::steady_clock::now() + 90s;
    while (!FileExists(pdf) && std::chrono::steady_clock::now() < deadline) {
        if (!Xdo("search --onlyvisible --name \"^Print$\"").empty()) {
            Xdo("windowfocus --sync " + dialog);
            Xdo("key Return");
        }
        std::this_thread::sleep_for(200ms);
    }
    ASSERT_TRUE(FileExists(pdf)) << "nothing was printed";
    Xdo("windowfocus --sync " + main);
    Xdo("key --delay 100 alt+F4");
    EXPECT_EQ(WaitFor(running, 60s), 0);

    // The document's pages are 18810 x 15840 twips (940.5 x 792 points).
    const std::vector<TPdfPage> pages = ReadPdfWords(pdf);
    ASSERT_EQ(pages.size(), 16u);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE("page " + std::to_string(i + 1));
        EXPECT_NEAR(pages[i].Width, 940.5, 1.0);
        EXPECT_NEAR(pages[i].Height, 792, 1.0);
        double right = 0;
        for (const TPdfWord& word : pages[i].Words) right = std::max(right, word.Right);
        EXPECT_LT(right, pages[i].Width) << "a line runs off the sheet";
    }
    // The first page's lines reach past where a portrait sheet would end.
    double right = 0;
    for (const TPdfWord& word : pages[0].Words) right = std::max(right, word.Right);
    EXPECT_GT(right, 800);
}

}  // namespace
