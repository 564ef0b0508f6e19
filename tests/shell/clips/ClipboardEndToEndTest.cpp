// The clipboard between running programs on a virtual display, driven
// through the X server (xdotool): a line copied with Ctrl+C in one running
// zqv pastes with Ctrl+V into a second one (each in a sandbox of its own,
// so they are two programs) with its bold word; the same copy pastes into
// another desktop program (a Qt text edit in a child process) as formatted
// and as plain text; the text edit's own copy pastes into zqv with
// Shift+Insert; Ctrl+X takes the line out of the first document.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "document/model/Document.h"
#include "document/model/Par.h"
#include "foundation/text/CodePages.h"
#include "tests/common/Sandbox.h"
#include "tests/formats/import/LoadTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"

using namespace qrv::test;

namespace {

std::vector<std::string> Paragraphs(const TDoc& doc) {
    std::vector<std::string> out;
    for (Integer i = 0; i < doc.StoryCounts[stMain]; ++i) {
        TDocRange range;
        MakeDocRange(i, 0, i, doc.GetParLength(i) - 1, range);
        out.push_back(WideToUtf8(doc.GetRangeTextW(range, 0)));
    }
    return out;
}

bool BoldAt(const TDoc& doc, Integer par, Integer offset) {
    TCharFormat format;
    doc.GetCharFormatAtPos(par, offset, format);
    return format[csBold] != 0;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The other desktop program: a Qt text edit in a child process. "paste"
// pastes the clipboard and writes what it holds as HTML and as text, then
// ends; "copy" copies a line with a bold word, writes a ".ready" file and
// stays the clipboard's owner until it is killed.
pid_t StartPeer(const std::string& mode, const std::string& outBase) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    int argc = 1;
    char name[] = "peer";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QTextEdit edit;
    edit.show();
    if (mode == "paste") {
        QTimer::singleShot(300, [&] {
            edit.paste();
            std::ofstream(outBase + ".html") << edit.toHtml().toStdString();
            std::ofstream(outBase + ".txt") << edit.toPlainText().toStdString();
            app.quit();
        });
    } else {
        edit.setHtml(QStringLiteral("<p>From <b>peer</b> side</p>"));
        edit.selectAll();
        edit.copy();
        std::ofstream(outBase + ".ready") << "copied";
        QTimer::singleShot(60000, [&] { app.quit(); });
    }
    QTimer::singleShot(20000, [&] { app.quit(); });
    app.exec();
    _exit(0);
}

// The program's main window that is not one of those known already, once
// its document shows.
std::string NewMainWindow(const std::vector<std::string>& known) {
    std::string window;
    WaitUntil([&] {
        std::istringstream found(VisibleWindows("Quorvane Word Processor"));
        while (std::getline(found, window)) {
            if (!window.empty() && std::find(known.begin(), known.end(), window) == known.end()) return true;
        }
        window.clear();
        return false;
    });
    return window.empty() || !WaitForDocumentWindow(window) ? std::string() : window;
}

// Starts zqv on the file with its own sandbox folder below the test's,
// without the Control Board as the fixture's own program.
pid_t StartZqv(const std::string& file, const std::string& sandbox) {
    const std::string saved = SandboxPath();
    std::filesystem::create_directories(sandbox);
    setenv("QRV_PLATFORM_ROOT", sandbox.c_str(), 1);
    SetControlBoardShown(false);
    SetRunBefore();
    const pid_t pid = Spawn({ZqvPath(), file});
    setenv("QRV_PLATFORM_ROOT", saved.c_str(), 1);
    return pid;
}

// Clicks into the window's text and types the keys there.
void Keys(const std::string& window, const std::string& keys) {
    Xdo("windowraise " + window);
    Xdo("mousemove --window " + window + " 300 250 click 1");
    Xdo("windowfocus --sync " + window);
    Xdo("key --delay 150 " + keys);
}

// Keys that end with a save, waiting until the file is written.
bool KeysAndSave(const std::string& window, const std::string& keys, const std::string& file) {
    const std::string before = FileStamp(file);
    Keys(window, keys + " ctrl+s");
    return WaitForFileWritten(file, before);
}

// The two programs side by side, so that a click lands in the one meant.
bool PlaceSideBySide(const std::string& left, const std::string& right) {
    return PlaceWindow(left, {0, 0, 620, 600}) && PlaceWindow(right, {640, 0, 620, 600}) &&
           WindowGeometry(left) == TWindowGeometry{0, 0, 620, 600};
}

// What the text edit pastes as text, once it is what the test waits for.
bool PeerPastes(const std::string& outBase, const std::string& text) {
    return WaitUntil([&] {
        const pid_t reader = StartPeer("paste", outBase);
        return WaitFor(reader, 30s) == 0 && ReadAll(outBase + ".txt") == text;
    });
}

TEST_F(TProgramFixture, CopyAndPasteBetweenRunningProgramsKeepsTheFormats) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string source = TextFile("source.rtf", "{\\rtf1\\ansi Hello {\\b bold} world\\par Second\\par}");
    const std::string target = TextFile("target.rtf", "{\\rtf1\\ansi Target\\par}");
    const pid_t first = StartZqv(source, SandboxFile("first"));
    const std::string firstWindow = NewMainWindow({});
    ASSERT_FALSE(firstWindow.empty()) << "the first program did not show";
    const pid_t second = StartZqv(target, SandboxFile("second"));
    const std::string secondWindow = NewMainWindow({firstWindow});
    ASSERT_FALSE(secondWindow.empty()) << "the second program did not show";
    ASSERT_TRUE(PlaceSideBySide(firstWindow, secondWindow));

    // The first line copied in the first program.
    Keys(firstWindow, "ctrl+Home shift+End ctrl+c");

    // The text edit pastes it as formatted text and as text.
    const std::string peerOut = SandboxFile("peer");
    EXPECT_TRUE(PeerPastes(peerOut, "Hello bold world")) << ReadAll(peerOut + ".txt");
    const std::string html = ReadAll(peerOut + ".html");
    const size_t bold = html.find(">bold<");
    ASSERT_NE(bold, std::string::npos) << html;
    EXPECT_NE(html.rfind("font-weight:", bold), std::string::npos) << html;
    EXPECT_EQ(html.find("font-weight:", html.find("world")), std::string::npos) << html;

    // The second program pastes it at the end of its line.
    Keys(secondWindow, "ctrl+Home End ctrl+v Return");

    // Cut in the first program: the line is gone there.
    EXPECT_TRUE(KeysAndSave(firstWindow, "ctrl+Home shift+End ctrl+x", source));

    // The text edit's copy, pasted with Shift+Insert.
    const pid_t writer = StartPeer("copy", peerOut);
    EXPECT_TRUE(WaitUntil([&] { return ReadAll(peerOut + ".ready") == "copied"; })) << "the text edit copied nothing";
    EXPECT_TRUE(KeysAndSave(secondWindow, "shift+Insert", target));
    kill(writer, SIGTERM);
    WaitFor(writer, 10s);

    Keys(secondWindow, "alt+F4");
    Keys(firstWindow, "alt+F4");
    EXPECT_EQ(WaitFor(second, 90s), 0);
    EXPECT_EQ(WaitFor(first, 90s), 0);

    TDoc pasted(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(pasted, target, prompts));
    const std::vector<std::string> texts = Paragraphs(pasted);
    ASSERT_GE(texts.size(), 2u) << (texts.empty() ? "" : texts[0]);
    // Whole words pasted after a word get a blank before them (smart cut
    // and paste is on).
    EXPECT_EQ(texts[0], "Target Hello bold world");
    EXPECT_EQ(texts[1], "From peer side");
    EXPECT_TRUE(BoldAt(pasted, 0, 13));
    EXPECT_FALSE(BoldAt(pasted, 0, 8));
    EXPECT_FALSE(BoldAt(pasted, 0, 19));
    EXPECT_TRUE(BoldAt(pasted, 1, 5));
    EXPECT_FALSE(BoldAt(pasted, 1, 1));

    TDoc cut(true);
    ASSERT_TRUE(LoadFile(cut, source, prompts));
    const std::vector<std::string> left = Paragraphs(cut);
    ASSERT_GE(left.size(), 2u);
    EXPECT_EQ(left[0], "");
    EXPECT_EQ(left[1], "Second");
}

}  // namespace
