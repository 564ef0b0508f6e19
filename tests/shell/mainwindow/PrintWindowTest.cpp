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
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/app/SingleInstance.h"
#include "platform/instance/InstanceLink.h"
#include "platform/registry/Registry.h"
#include "platform/sys/ShellOpen.h"
#include "tests/common/Sandbox.h"
#include "tests/common/SoundSamples.h"
#include "tests/document/layout/PrintTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"

using namespace qrv::test;

namespace {

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

std::string VisibleWindow(const std::string& name) {
    const std::string found = VisibleWindows(name);
    return found.substr(0, found.find('\n'));
}

// Presses the keys in the window until `done` holds, or until a generous
// deadline; whether it held. A key pressed before the program reads its
// input is pressed again while the window is visible, but only after long
// enough that one still on its way has been taken.
bool PressUntil(const std::string& window, const std::string& name, const std::string& keys,
                const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (VisibleWindow(name) == window) {
            Xdo("windowfocus --sync " + window);
            Xdo("key --delay 100 " + keys);
        }
        const auto again = std::chrono::steady_clock::now() + 15s;
        while (std::chrono::steady_clock::now() < std::min(again, deadline)) {
            if (done()) return true;
            std::this_thread::sleep_for(100ms);
        }
    }
    return done();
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
    // Generous deadlines: a loaded machine may take long to start the
    // program and lay out the document.
    const std::string main = WaitForWindow("Quorvane Word Processor", 120s);
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    std::string dialog;
    ASSERT_TRUE(PressUntil(main, "Quorvane Word Processor", "ctrl+p",
                           [&] { return !(dialog = VisibleWindow("^Print$")).empty(); }))
        << "the Print dialog did not show";
    // Enter takes the dialog's choices: all pages, on the default printer.
    const std::string pdf = SandboxFile("printers/Office/1.pdf");
    ASSERT_TRUE(PressUntil(dialog, "^Print$", "Return", [&] { return FileExists(pdf); })) << "nothing was printed";
    // A Print dialog of a Ctrl+P pressed again is closed before the program.
    std::string again;
    for (int i = 0; i < 100 && !(again = VisibleWindow("^Print$")).empty(); ++i) {
        Xdo("windowfocus --sync " + again);
        Xdo("key Escape");
        std::this_thread::sleep_for(200ms);
    }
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

// Ctrl+P and Enter print a date field with today's date: "Update fields
// on print" is on by default. (The saved result was printed.) The Print
// command is heard as it starts (the sound scheme's "PRINTDOC").
TEST_F(TProgramFixture, ADateFieldPrintsTodaysDateFromTheWindow) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    if (!HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
    auto today = [] {
        const std::time_t now = std::time(nullptr);
        char text[16];
        std::strftime(text, sizeof text, "%Y-%m-%d", std::localtime(&now));
        return std::string(text);
    };
    const std::string file = SandboxFile("dated.rtf");
    std::ofstream(file) << "{\\rtf1\\ansi Printed on {\\field{\\*\\fldinst DATE \\\\@ \"yyyy-MM-dd\"}{\\fldrslt 2001-02-03}}.\\par}";
    const std::string scheme = SandboxFile("print.qsn");
    std::ofstream(scheme, std::ios::binary) << SchemeFileBytes({{"PRINTDOC", SilentWave(1)}});
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("\\Software\\Quorvane Word Processor\\Sounds\\General Settings", true));
        registry.WriteString("SoundScheme", scheme);
    }
    const auto heard = [] {
        const std::vector<AnsiString> log = ReadShellLog();
        return std::count(log.begin(), log.end(), "sound event 2080");
    };
    setenv("QRV_PRINTERS", "Office", 1);
    unsetenv("QRV_TEST_MODE");
    const pid_t running = Spawn({ZqvPath(), file});
    setenv("QRV_TEST_MODE", "1", 1);
    unsetenv("QRV_PRINTERS");
    const std::string main = WaitForWindow("Quorvane Word Processor", 120s);
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    std::string dialog;
    ASSERT_TRUE(PressUntil(main, "Quorvane Word Processor", "ctrl+p",
                           [&] { return !(dialog = VisibleWindow("^Print$")).empty(); }))
        << "the Print dialog did not show";
    EXPECT_EQ(heard(), 1) << "the Print command is heard as it starts";
    const std::string before = today();
    const std::string pdf = SandboxFile("printers/Office/1.pdf");
    ASSERT_TRUE(PressUntil(dialog, "^Print$", "Return", [&] { return FileExists(pdf); })) << "nothing was printed";
    std::string text;
    EXPECT_TRUE(WaitUntil([&] {
        text = RunAndRead("pdftotext " + Quote(pdf) + " - 2>/dev/null");
        return text.find(before) != std::string::npos || text.find(today()) != std::string::npos;
    })) << text;
    EXPECT_EQ(text.find("2001-02-03"), std::string::npos) << text;
    // The updated field changed the document: closing asks whether to save
    // it; No closes the program.
    Xdo("windowfocus --sync " + main);
    Xdo("key --delay 100 alt+F4");
    const std::string question = WaitForWindow("^Confirm$", 60s);
    ASSERT_FALSE(question.empty()) << "closing did not ask about the changed document";
    EXPECT_TRUE(PressUntil(question, "^Confirm$", "n", [&] { return VisibleWindow("^Confirm$").empty(); }));
    EXPECT_EQ(WaitFor(running, 60s), 0);
}

// "zqv -p" while the program runs hands the document to the running copy,
// which opens it, prints it through its Print dialog (Enter) and closes it
// again; the second start ends at once. (The running copy opened it and
// printed nothing.)
TEST_F(TProgramFixture, APrintStartHandsItsDocumentToTheRunningCopyWhichPrintsIt) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    if (!HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
    const std::string letter = SandboxFile("letter.rtf");
    std::ofstream(letter) << "{\\rtf1\\ansi Dear reader,\\par}";
    const std::string handed = SandboxFile("handed.rtf");
    std::ofstream(handed) << "{\\rtf1\\ansi Handed over for printing\\par}";
    setenv("QRV_PRINTERS", "Office", 1);
    unsetenv("QRV_TEST_MODE");
    const pid_t running = Spawn({ZqvPath(), letter});
    setenv("QRV_TEST_MODE", "1", 1);
    const std::string main = WaitForWindow("Quorvane Word Processor", 120s);
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    // The running copy takes documents once its start-up is over.
    ASSERT_TRUE(WaitUntil([] {
        const std::vector<AnsiString> running = ListRunningInstances();
        return !running.empty() && SendToInstance(running.front(), irCanAccept) == 1;
    })) << "the program did not publish itself";
    EXPECT_EQ(WaitFor(Spawn({ZqvPath(), "-p", handed}), 60s), 0);
    unsetenv("QRV_PRINTERS");
    const std::string dialog = WaitForWindow("^Print$", 60s);
    ASSERT_FALSE(dialog.empty()) << "the running copy showed no Print dialog";
    const std::string pdf = SandboxFile("printers/Office/1.pdf");
    ASSERT_TRUE(PressUntil(dialog, "^Print$", "Return", [&] { return FileExists(pdf); })) << "nothing was printed";
    ASSERT_TRUE(WaitUntil([&] { return RunAndRead("pdftotext " + Quote(pdf) + " - 2>/dev/null").find("Handed over") != std::string::npos; }));
    Xdo("windowfocus --sync " + main);
    Xdo("key --delay 100 alt+F4");
    EXPECT_EQ(WaitFor(running, 60s), 0);
}

}  // namespace
