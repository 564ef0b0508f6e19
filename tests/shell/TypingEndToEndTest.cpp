// The program on a virtual display, driven by a person's input through the
// X server (xdotool): a copy of a real RTF document is opened, a sentence
// with accents and an emoji typed, a word made bold, the file saved and the
// program closed with Alt+F4. The saved file, read again, holds the
// sentence, the bold word and everything the file held before. And a small
// document's words replaced through the Find/Replace window (Ctrl+H) and
// saved. And a word double-clicked and dragged with the mouse to just past
// the end of its line goes to the end of the paragraph: saved as RTF and as
// text, the document is the one paragraph "beta gamma alpha", and after an
// undo "alpha beta gamma" again.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "document/model/Document.h"
#include "document/model/Par.h"
#include "tests/common/Sandbox.h"
#include "tests/formats/import/LoadTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"

using namespace qrv::test;

namespace {

// The document's paragraphs of the main text as UTF-16.
std::vector<std::u16string> Paragraphs(const TDoc& doc) {
    std::vector<std::u16string> out;
    for (Integer i = 0; i < doc.StoryCounts[stMain]; ++i) {
        TDocRange range;
        MakeDocRange(i, 0, i, doc.GetParLength(i) - 1, range);
        out.push_back(doc.GetRangeTextW(range, 0));
    }
    return out;
}

TEST_F(TProgramFixture, TypingABoldWordAndSavingThroughTheKeyboardKeepsTheDocument) {
    if (!CorpusAvailable()) GTEST_SKIP() << "no corpus";
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string copy = SandboxFile("typed.rtf");
    std::filesystem::copy_file(CorpusPath("rtf/tika__testRTF.rtf"), copy);

    std::vector<std::u16string> before;
    {
        TDoc doc(true);
        TRecordedPrompts prompts;
        ASSERT_TRUE(LoadFile(doc, copy, prompts));
        before = Paragraphs(doc);
    }

    const pid_t running = Spawn({ZqvPath(), copy});
    const std::string window = WaitForWindow("Quorvane Word Processor");
    ASSERT_FALSE(window.empty()) << "the main window did not show";
    std::this_thread::sleep_for(3000ms);
    // Into the text, to its start; the sentence, Enter; the last word of the
    // sentence selected and made bold; saved; closed.
    Xdo("windowfocus --sync " + window);
    Xdo("mousemove --window " + window + " 400 300 click 1");
    std::this_thread::sleep_for(300ms);
    Xdo("key --delay 120 ctrl+Home");
    Xdo("type --delay 120 \"Caf\xC3\xA9 d\xC3\xA9j\xC3\xA0 vu \xF0\x9F\x98\x80 na\xC3\xAFve w\xC3\xB6rd\"");
    Xdo("key --delay 120 Return Left shift+ctrl+Left ctrl+b");
    std::this_thread::sleep_for(300ms);
    Xdo("key --delay 120 ctrl+s");
    std::this_thread::sleep_for(1000ms);
    Xdo("key --delay 120 alt+F4");
    EXPECT_EQ(WaitFor(running, 60s), 0);

    TDoc doc(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, copy, prompts));
    const std::vector<std::u16string> after = Paragraphs(doc);
    ASSERT_FALSE(after.empty());
    const std::u16string sentence = u"Caf\u00E9 d\u00E9j\u00E0 vu \U0001F600 na\u00EFve w\u00F6rd";
    EXPECT_EQ(after[0], sentence);
    // The last word is bold, the rest of the sentence is not.
    TCharFormat format;
    doc.GetCharFormatAtPos(0, static_cast<Integer>(sentence.size()) - 2, format);
    EXPECT_NE(format[csBold], 0);
    doc.GetCharFormatAtPos(0, 1, format);
    EXPECT_EQ(format[csBold], 0);
    // Everything the file held follows, paragraph by paragraph.
    ASSERT_EQ(after.size(), before.size() + 1);
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i + 1], before[i]) << i;
}

TEST_F(TProgramFixture, CtrlHReplaceAllAndSaveWritesTheReplacedText) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("pets.rtf", "{\\rtf1\\ansi cat and dog and cat\\par a cat\\par}");

    // Replace All reports its count in a message box the user answers: the
    // program runs as a user runs it, not in the test mode that answers
    // message boxes from a queue.
    unsetenv("QRV_TEST_MODE");
    const pid_t running = Spawn({ZqvPath(), file});
    setenv("QRV_TEST_MODE", "1", 1);
    const std::string main = WaitForWindow("Quorvane Word Processor");
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    std::this_thread::sleep_for(3000ms);
    Xdo("windowfocus --sync " + main);
    Xdo("mousemove --window " + main + " 400 300 click 1");
    std::this_thread::sleep_for(300ms);
    Xdo("key --delay 120 ctrl+Home ctrl+h");
    const std::string dialog = WaitForWindow("Find/Replace");
    ASSERT_FALSE(dialog.empty()) << "Ctrl+H did not open the Find/Replace window";
    std::this_thread::sleep_for(500ms);
    // The Find box has the focus, holding the word at the caret: emptied,
    // the pattern typed; the Replace box clicked into and the replacement typed;
    // Replace All clicked. The window is laid out in design pixels scaled
    // by its width.
    std::string geometry = Xdo("getwindowgeometry " + dialog);
    const std::size_t at = geometry.find("Geometry: ");
    ASSERT_NE(at, std::string::npos) << geometry;
    const int width = std::stoi(geometry.substr(at + 10));
    const auto place = [&](int x, int y) {
        return std::to_string(x * width / 470) + " " + std::to_string(y * width / 470);
    };
    Xdo("key --delay 60 End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace");
    Xdo("type --delay 120 cat");
    // A click on a box opens its list and a second one closes it.
    Xdo("mousemove --window " + dialog + " " + place(210, 62) + " click --repeat 2 --delay 300 1");
    std::this_thread::sleep_for(300ms);
    Xdo("type --delay 120 lion");
    Xdo("mousemove --window " + dialog + " " + place(395, 97) + " click 1");
    std::this_thread::sleep_for(1000ms);
    // The count of replacements, then the window closed with Esc.
    Xdo("key --delay 120 Return");
    std::this_thread::sleep_for(300ms);
    Xdo("key --delay 120 Escape");
    std::this_thread::sleep_for(300ms);
    Xdo("windowfocus --sync " + main);
    Xdo("key --delay 120 ctrl+s");
    std::this_thread::sleep_for(1000ms);
    Xdo("key --delay 120 alt+F4");
    EXPECT_EQ(WaitFor(running, 60s), 0);

    TDoc doc(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, file, prompts));
    const std::vector<std::u16string> pars = Paragraphs(doc);
    ASSERT_GE(pars.size(), 2u);
    EXPECT_EQ(std::vector<std::u16string>(pars.begin(), pars.begin() + 2),
              (std::vector<std::u16string>{u"lion and dog and lion", u"a lion"}));
}

// The window's pixels as the display shows them, grabbed by a child
// process (a Qt client of its own on the display); a null image when the
// grab fails.
QImage GrabWindow(const std::string& window, const std::string& png) {
    std::filesystem::remove(png);
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        int argc = 1;
        char name[] = "grab";
        char* argv[] = {name, nullptr};
        QGuiApplication app(argc, argv);
        const QPixmap pixels = app.primaryScreen()->grabWindow(std::stoul(window));
        _exit(pixels.save(QString::fromStdString(png)) ? 0 : 1);
    }
    if (WaitFor(pid, 30s) != 0) return QImage();
    return QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
}

// A line of three words that appeared in the window: the first band of
// rows, from the top, whose pixels differ from those of the blank window
// and that holds three words (column spans parted by at least 3 unchanged
// columns).
struct TTextLine {
    int Top = 0, Bottom = 0;
    std::vector<std::pair<int, int>> Words;
    int Y() const { return (Top + Bottom) / 2; }
    int Right() const { return Words.back().second; }
};

bool FindTextLine(const QImage& blank, const QImage& now, TTextLine& line) {
    if (blank.isNull() || now.isNull() || blank.size() != now.size()) return false;
    const auto changed = [&](int x, int y) { return blank.pixel(x, y) != now.pixel(x, y); };
    const auto rowChanged = [&](int y) {
        for (int x = 0; x < now.width(); ++x)
            if (changed(x, y)) return true;
        return false;
    };
    for (int y = 0; y < now.height(); ++y) {
        if (!rowChanged(y)) continue;
        int bottom = y;
        while (bottom + 1 < now.height() && rowChanged(bottom + 1)) ++bottom;
        TTextLine band{y, bottom, {}};
        int gap = 3;
        for (int x = 0; x < now.width(); ++x) {
            bool ink = false;
            for (int r = y; r <= bottom && !ink; ++r) ink = changed(x, r);
            if (!ink) {
                ++gap;
                continue;
            }
            if (gap >= 3) band.Words.push_back({x, x});
            band.Words.back().second = x;
            gap = 0;
        }
        if (bottom - y >= 5 && band.Words.size() == 3) {
            line = band;
            return true;
        }
        y = bottom;
    }
    return false;
}

// The share of the pixels in the box that differ between the two images.
double ChangedShare(const QImage& a, const QImage& b, int left, int top, int right, int bottom) {
    if (a.size() != b.size()) return 0;
    int changed = 0, all = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x, ++all) changed += a.pixel(x, y) != b.pixel(x, y);
    return all > 0 ? double(changed) / all : 0;
}

// Grabs the window until fit accepts what it shows, for up to 30 s.
template <class Fit>
QImage WaitForPixels(const std::string& window, const std::string& png, Fit fit) {
    for (int i = 0; i < 100; ++i) {
        QImage now = GrabWindow(window, png);
        if (!now.isNull() && fit(now)) return now;
        std::this_thread::sleep_for(300ms);
    }
    return QImage();
}

// The file's modification time in nanoseconds, 0 while it is missing.
long long ModifiedAt(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

TEST_F(TProgramFixture, AWordDraggedPastTheEndOfItsLineGoesToTheEndOfTheParagraph) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    struct TCase {
        const char* File;
        const char* Content;
    } cases[] = {
        {"dragged.rtf", "{\\rtf1\\ansi }"},
        {"dragged.txt", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        const std::string file = TextFile(c.File, c.Content);
        const long long created = ModifiedAt(file);
        const pid_t running = Spawn({ZqvPath(), file});
        const std::string window = WaitForWindow("Quorvane Word Processor");
        ASSERT_FALSE(window.empty()) << "the main window did not show";
        const std::string png = SandboxFile("window.png");
        Xdo("windowfocus --sync " + window);
        Xdo("mousemove --window " + window + " 400 300 click 1");
        // The empty window once two grabs in a row agree.
        QImage blank;
        const QImage settled = WaitForPixels(window, png, [&](const QImage& now) {
            const bool same = now == blank;
            blank = now;
            return same;
        });
        ASSERT_FALSE(settled.isNull()) << "the window does not settle";

        // The line typed; its three words found on the screen once the last
        // one stays as wide as it was.
        Xdo("type --delay 60 \"alpha beta gamma\"");
        TTextLine line;
        int right = -1;
        const QImage typed = WaitForPixels(window, png, [&](const QImage& now) {
            if (!FindTextLine(blank, now, line)) return false;
            const bool same = std::abs(line.Right() - right) <= 3;
            right = line.Right();
            return same;
        });
        ASSERT_FALSE(typed.isNull()) << "the typed line does not show";

        // "alpha" double-clicked: it shows selected.
        const auto [alphaLeft, alphaRight] = line.Words[0];
        const int alpha = (alphaLeft + alphaRight) / 2;
        const int y = line.Y();
        const auto at = [&](int x) {
            return "mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) + " ";
        };
        Xdo(at(alpha) + "click --repeat 2 --delay 80 1");
        const QImage selected = WaitForPixels(window, png, [&](const QImage& now) {
            return ChangedShare(typed, now, alphaLeft, line.Top, alphaRight, line.Bottom) > 0.25;
        });
        ASSERT_FALSE(selected.isNull()) << "the double click selected nothing";

        // Pressed on the selection after the hand moved off and back (no
        // third click), dragged in steps to just past the end of the line,
        // let go.
        Xdo(at(alpha + 12));
        Xdo(at(alpha) + "mousedown 1");
        const int past = line.Right() + 40;
        for (int step = 1; step <= 8; ++step) Xdo(at(alpha + (past - alpha) * step / 8));
        Xdo(at(past) + "mouseup 1");

        // Saved with Ctrl+S (the window answers its keys after the drop);
        // the drop undone with Ctrl+Z and saved again; closed.
        long long stamp = created;
        const auto saves = [&](const std::string& want) {
            SCOPED_TRACE(want);
            Xdo("key --delay 120 ctrl+s");
            for (int i = 0; i < 300 && ModifiedAt(file) == stamp; ++i) std::this_thread::sleep_for(100ms);
            ASSERT_NE(ModifiedAt(file), stamp) << "the document was not saved";
            stamp = ModifiedAt(file);
            std::ifstream in(file, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            if (std::string(c.File).ends_with(".txt")) {
                // The text, with no line break: one paragraph.
                EXPECT_EQ(bytes.str(), want);
            } else {
                // Read from a copy: the program keeps its file open.
                const std::string copy = TextFile("saved.rtf", bytes.str());
                TDoc doc(true);
                TRecordedPrompts prompts;
                ASSERT_TRUE(LoadFile(doc, copy, prompts));
                EXPECT_EQ(Paragraphs(doc), std::vector<std::u16string>{std::u16string(want.begin(), want.end())});
            }
        };
        saves("beta gamma alpha");
        Xdo("key --delay 120 ctrl+z");
        saves("alpha beta gamma");
        Xdo("key --delay 120 alt+F4");
        EXPECT_EQ(WaitFor(running, 60s), 0);
    }
}

}  // namespace
