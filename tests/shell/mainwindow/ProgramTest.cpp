// The program itself on a virtual display: a document opened from the
// command line shows in the main window, a second start hands its file to
// the running instance, and a closed program ends with 0 and counts the
// run in the settings. Changes not saved come back from their safe copies
// after the program was killed or the session ended.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/app/SingleInstance.h"
#include "foundation/system/AppDataFolders.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/PngDecode.h"
#include "platform/instance/InstanceLink.h"
#include "platform/rtl/DateTime.h"
#include "platform/registry/Registry.h"
#include "tests/common/Sandbox.h"
#include "tests/formats/export/SaveTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"

using qrv::test::ReadWholeFile;
using qrv::test::SandboxFile;
using qrv::test::SandboxPath;
using qrv::test::SourcePath;
using qrv::test::WriteWholeFile;

namespace {

using namespace std::chrono_literals;
using namespace qrv::test;

std::unique_ptr<TBitmap> ReadPng(const std::string& path) {
    const std::string bytes = ReadWholeFile(path);
    auto bitmap = std::make_unique<TBitmap>();
    if (bytes.empty() || !DecodePngToBitmap(bytes.data(), bytes.size(), *bitmap)) return nullptr;
    return bitmap;
}

// The share of pixels whose colour differs from the reference's by more
// than a few levels (1.0 when the sizes differ).
double DifferingShare(TBitmap& a, TBitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return 1.0;
    long differing = 0;
    for (int y = 0; y < a.Height(); ++y) {
        const auto* ra = static_cast<const Byte*>(a.ScanLine(y));
        const auto* rb = static_cast<const Byte*>(b.ScanLine(y));
        for (int x = 0; x < a.Width(); ++x) {
            for (int c = 0; c < 3; ++c) {
                if (std::abs(int(ra[4 * x + c]) - int(rb[4 * x + c])) > 24) {
                    ++differing;
                    break;
                }
            }
        }
    }
    return double(differing) / (double(a.Width()) * a.Height());
}

std::optional<Integer> StoredRunCount() {
    TRegistry reg;
    if (!reg.OpenKey("\\Software\\Quorvane Word Processor\\Internal", false)) return std::nullopt;
    return reg.ReadInteger("RunCount");
}

TEST_F(TProgramFixture, ADocumentFromTheCommandLineShowsInTheMainWindow) {
    struct TCase {
        const char* File;
        const char* Bytes;
        const char* Picture;
    } cases[] = {
        {"some.txt", "Hello from a text file.\r\nSecond paragraph of the text.\r\n", "main-window-some-txt.png"},
        {"some.rtf",
         "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}{\\f1 Liberation Sans;}}\\f0\\fs24 A {\\b bold} and "
         "{\\i italic} line from an RTF file.\\par {\\f1\\fs36 A larger heading}\\par Third paragraph.\\par}",
         "main-window-some-rtf.png"},
    };
    // The pictures are kept beside the test programs for a look.
    const std::string artefacts = BuildPath("tests/artefacts");
    ::mkdir(artefacts.c_str(), 0755);
    // Every run adds one to the runs the sandbox counted before.
    Integer runs = StoredRunCount().value_or(0);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        TextFile(c.File, c.Bytes);
        const std::string shot = artefacts + "/" + c.Picture;
        std::remove(shot.c_str());
        setenv("QRV_DUMP_WINDOW", shot.c_str(), 1);
        const int status = WaitFor(Spawn({ZqvPath(), c.File}), 60s);
        unsetenv("QRV_DUMP_WINDOW");
        ASSERT_EQ(status, 0);
        EXPECT_EQ(StoredRunCount().value_or(-1), ++runs);
        auto picture = ReadPng(shot);
        ASSERT_NE(picture, nullptr) << shot;
        auto reference = ReadPng(SourcePath(std::string("tests/shell/golden/") + c.Picture));
        ASSERT_NE(reference, nullptr);
        EXPECT_LT(DifferingShare(*picture, *reference), 0.01) << "compare " << shot << " with the reference";
    }
}

TEST_F(TProgramFixture, ASecondStartHandsItsFileOverAndClosingEndsWithZero) {
    const std::string first = TextFile("first.txt", "First");
    const std::string second = TextFile("second.txt", "Second");
    const Integer runsBefore = StoredRunCount().value_or(0);
    const pid_t running = Spawn({ZqvPath(), first});
    AnsiString instance;
    WaitUntil([&] {
        instance = FindRunningInstance(1);
        return !instance.empty();
    });
    ASSERT_FALSE(instance.empty()) << "the program did not publish itself";

    // The second start passes the file on and ends at once, with 0.
    EXPECT_EQ(WaitFor(Spawn({ZqvPath(), second}), 30s), 0);
    EXPECT_EQ(ListRunningInstances().size(), 1u);
    // The running instance answers file requests by opening the file.
    EXPECT_EQ(SendFileToInstance(instance, irOpen, TextFile("third.txt", "Third")), 1);
    EXPECT_EQ(SendFileToInstance(instance, irOpen, second), 1);

    // Closing the program (as the session's end does) ends it with 0; the
    // settings count the run.
    kill(running, SIGTERM);
    EXPECT_EQ(WaitFor(running, 90s), 0);
    EXPECT_EQ(StoredRunCount().value_or(-1), runsBefore + 1);
    EXPECT_TRUE(ListRunningInstances().empty());
}

// The safe copies in the program's temporary folder.
std::vector<std::string> SafeCopies() {
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(SandboxFile("tmp"), ec)) {
        if (entry.path().extension() == ".qad" && entry.file_size(ec) > 0) found.push_back(entry.path().string());
    }
    return found;
}

void WriteSetting(const char* key, const char* name, Integer value) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(std::string("\\Software\\Quorvane Word Processor\\") + key, true));
    reg.WriteInteger(name, value);
}

// Waits for the running program to publish itself; empty when it did not.
AnsiString WaitForInstance() {
    AnsiString instance;
    for (int i = 0; i < 500 && instance.empty(); ++i) {
        instance = FindRunningInstance(1);
        if (instance.empty()) std::this_thread::sleep_for(20ms);
    }
    return instance;
}

// Types into the program's active document through the X server.
void TypeIntoTheProgram(const std::string& text) {
    const std::string type = "xdotool search --sync --onlyvisible --name '^Quorvane Word Processor$' windowfocus --sync "
                             "sleep 1 type --delay 30 '" + text + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(type.c_str()), 0);
}

// A start that restores the safe copies (the answer to its question is
// remembered: Yes) and, closing, saves them (Yes, too) under the names of
// the files they were made for; it ends once its window is written out.
void RestoreTheSafeCopiesAndSave() {
    SetStoredOptionalAnswer(4, 0x80);
    SetStoredOptionalAnswer(6, 0x80);
    const std::string shot = SandboxFile("restored.png");
    setenv("QRV_DUMP_WINDOW", shot.c_str(), 1);
    const int status = WaitFor(Spawn({ZqvPath()}), 60s);
    unsetenv("QRV_DUMP_WINDOW");
    ASSERT_EQ(status, 0);
}

TEST_F(TProgramFixture, TextTypedBeforeTheProgramIsKilledComesBackFromItsSafeCopy) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string letter = TextFile("letter.rtf", "{\\rtf1\\ansi Dear reader,\\par}");
    // A safe copy every minute.
    WriteSetting("LoadSave", "AutoSave", 1);
    const pid_t running = Spawn({ZqvPath(), letter});
    ASSERT_FALSE(WaitForInstance().empty()) << "the program did not start";
    const std::string typed = "Typed before the crash";
    TypeIntoTheProgram(typed);
    // The safe-copy timer writes the copy within its minute.
    std::vector<std::string> copies;
    WaitUntil([&] {
        copies = SafeCopies();
        return !copies.empty();
    }, 120s);
    ASSERT_EQ(copies.size(), 1u) << "no safe copy was written";
    // The copy holds the typed text before the program dies.
    ASSERT_TRUE(WaitUntil([&] { return ReadWholeFile(copies[0]).find(typed) != std::string::npos; }));
    kill(running, SIGKILL);
    WaitFor(running, 10s);
    EXPECT_EQ(ReadWholeFile(letter).find(typed), std::string::npos);

    // The next start restores the copy and saves it into the letter.
    RestoreTheSafeCopiesAndSave();
    EXPECT_NE(ReadWholeFile(letter).find(typed), std::string::npos) << ReadWholeFile(letter);
    EXPECT_NE(ReadWholeFile(letter).find("Dear reader,"), std::string::npos);
    // A normal end leaves no safe copy behind.
    EXPECT_TRUE(SafeCopies().empty());
}

// The session ends (SIGTERM) while a document has unsaved changes: the
// program asks nothing and ends with 0, the file as it was, the changes in
// a safe copy that the next start offers back. A document without changes
// leaves no copy.
TEST_F(TProgramFixture, TheSessionsEndKeepsTheUnsavedChangesInASafeCopyWithoutAsking) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string letter = TextFile("letter.rtf", "{\\rtf1\\ansi Dear reader,\\par}");
    const std::string other = TextFile("other.txt", "Untouched");
    const pid_t running = Spawn({ZqvPath(), letter});
    const AnsiString instance = WaitForInstance();
    ASSERT_FALSE(instance.empty()) << "the program did not start";
    const std::string typed = "Typed before the end";
    TypeIntoTheProgram(typed);
    // Answered once the program has gone through its events, the keys too.
    ASSERT_EQ(SendFileToInstance(instance, irOpen, other), 1);
    kill(running, SIGTERM);
    ASSERT_EQ(WaitFor(running, 90s), 0) << "the program did not end by itself";
    EXPECT_EQ(ReadWholeFile(letter).find(typed), std::string::npos);
    ASSERT_EQ(SafeCopies().size(), 1u);
    EXPECT_TRUE(ListRunningInstances().empty());

    RestoreTheSafeCopiesAndSave();
    EXPECT_NE(ReadWholeFile(letter).find(typed), std::string::npos) << ReadWholeFile(letter);
    EXPECT_NE(ReadWholeFile(letter).find("Dear reader,"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(other), "Untouched");
    EXPECT_TRUE(SafeCopies().empty());
}

// The session ends while the first start's questions wait for an answer:
// the program ends by itself, with 0, whether the question was up or the
// tip that follows it, and shows nothing more. (The question ended by the
// session's end went on to the tip, which then showed in the toolkit's
// own message box, whose loop nothing ended: the program lived on.)
TEST_F(TProgramFixture, TheSessionsEndEndsTheProgramWhileAStartQuestionWaits) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    struct TCase {
        const char* Keys;    // pressed on the question before the end
        const char* Window;  // what is up when the session ends
    } cases[] = {{"", "^Confirm$"}, {"Escape", "^Information$"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Window);
        {
            // A sandbox that has counted no run: the program's first start.
            TRegistry registry;
            ASSERT_TRUE(registry.OpenKey("\\Software\\Quorvane Word Processor\\Internal", true));
            registry.DeleteValue("RunCount");
        }
        unsetenv("QRV_TEST_MODE");
        const pid_t running = Spawn({ZqvPath(), TextFile("first.rtf", "{\\rtf1\\ansi First line.\\par}")});
        setenv("QRV_TEST_MODE", "1", 1);
        const std::string question = WaitForWindow("^Confirm$");
        ASSERT_FALSE(question.empty()) << "the first start offered nothing";
        if (*c.Keys != '\0') {
            Xdo("windowfocus --sync " + question);
            Xdo(std::string("key --delay 150 ") + c.Keys);
        }
        ASSERT_FALSE(WaitForWindow(c.Window).empty());
        kill(running, SIGTERM);
        EXPECT_EQ(WaitFor(running, 60s), 0) << "the program did not end by itself";
    }
}

// A copy started with "-dls -dss" (the test copy of Tools > Factory
// Settings) says so when asked, and is the one found; a copy started with
// the settings says no. (Every copy said no, so a second test copy was
// started each time.)
TEST_F(TProgramFixture, ARunningTestCopyIsFoundByItsSwitches) {
    // The copies run as on a desktop: a question either of them asks on
    // its factory settings waits for a person.
    unsetenv("QRV_TEST_MODE");
    const pid_t plain = Spawn({ZqvPath()});
    const pid_t test = Spawn({ZqvPath(), "-dls", "-dss"});
    setenv("QRV_TEST_MODE", "1", 1);
    ASSERT_TRUE(WaitUntil([] { return ListRunningInstances().size() == 2; }));
    const std::vector<AnsiString> both = ListRunningInstances();
    const AnsiString found = FindRunningInstance(rfWithoutSettings);
    ASSERT_FALSE(found.empty());
    for (const AnsiString& instance : both)
        EXPECT_EQ(SendToInstance(instance, irStartedWithoutSettings), instance == found ? 1 : 0);
    for (const pid_t running : {test, plain}) {
        kill(running, SIGTERM);
        EXPECT_EQ(WaitFor(running, 90s), 0);
    }
}

// "-fs" starts the program in full screen: the main window covers the
// whole 1280 x 1024 screen. Closing it there (Alt+F4) leaves full screen
// first: the window goes back to its place before it goes. (The switch
// was read and nothing done with it.)
TEST_F(TProgramFixture, TheFullScreenSwitchStartsInFullScreenAndClosingLeavesItFirst) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const pid_t running = Spawn({ZqvPath(), "-fs", TextFile("letter.rtf", "{\\rtf1\\ansi Dear reader,\\par}")});
    const std::string main = WaitForWindow("^Quorvane Word Processor$");
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    const TWindowGeometry whole{0, 0, 1280, 1024};
    EXPECT_TRUE(WaitUntil([&] { return WindowGeometry(main) == whole; })) << "not in full screen";
    // The sizes the window takes from here on, until the program ends.
    xcb_connection_t* c = DisplayLink();
    ASSERT_NE(c, nullptr);
    const auto window = static_cast<xcb_window_t>(std::stoul(main));
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    std::free(xcb_request_check(c, xcb_change_window_attributes_checked(c, window, XCB_CW_EVENT_MASK, &mask)));
    while (xcb_generic_event_t* stale = xcb_poll_for_event(c)) std::free(stale);
    Xdo("windowfocus --sync " + main);
    Xdo("key --delay 100 alt+F4");
    EXPECT_EQ(WaitFor(running, 90s), 0);
    int narrowest = 1280;
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        if ((event->response_type & 0x7F) == XCB_CONFIGURE_NOTIFY) {
            const auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
            if (configure->window == window) narrowest = std::min<int>(narrowest, configure->width);
        }
        std::free(event);
    }
    EXPECT_LT(narrowest, 1280) << "the program ended in full screen";
}

// A start without status bar settings on the 1280-pixel screen shows the
// sections meant for screens from 1200 pixels (1, 3 and 9) besides the
// usual ones, and keeps them in the settings. (The sections' default was
// taken before the screen was measured.)
TEST_F(TProgramFixture, AFirstStartOnAWideScreenShowsTheWideScreenStatusBarSections) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("\\Software\\Quorvane Word Processor\\View", true));
        reg.DeleteValue("SBarPanels3");
    }
    const pid_t running = Spawn({ZqvPath(), TextFile("letter.rtf", "{\\rtf1\\ansi Dear reader,\\par}")});
    const std::string main = WaitForWindow("^Quorvane Word Processor$");
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    Xdo("windowfocus --sync " + main);
    Xdo("key --delay 100 alt+F4");
    ASSERT_EQ(WaitFor(running, 90s), 0);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Quorvane Word Processor\\View", false));
    const Integer shown = reg.ReadInteger("SBarPanels3").value_or(0);
    EXPECT_EQ(shown & 0x20A, 0x20A) << std::hex << shown;
    EXPECT_EQ(shown & 0x7C075, 0x7C075) << std::hex << shown;
}

// Under a window manager, the start-up question about safe copies stays
// above the main window that shows while it waits and has the keyboard:
// the person sees it and answers it with a key. (The main window covered
// it, and nothing showed what the program waited for; then the keys went
// to the main window until the question was clicked.)
TEST_F(TProgramFixture, TheStartUpQuestionStaysAboveTheMainWindowAndHasTheKeyboard) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    if (access("/usr/bin/openbox", X_OK) != 0) GTEST_SKIP() << "openbox is not installed";
    const std::string letter = TextFile("letter.rtf", "{\\rtf1\\ansi Dear reader,\\par}");
    const pid_t first = Spawn({ZqvPath(), letter});
    const AnsiString instance = WaitForInstance();
    ASSERT_FALSE(instance.empty()) << "the program did not start";
    TypeIntoTheProgram("Typed before the end");
    // Answered once the program has gone through its events, the keys too.
    ASSERT_EQ(SendFileToInstance(instance, irOpen, TextFile("other.txt", "Untouched")), 1);
    kill(first, SIGTERM);
    ASSERT_EQ(WaitFor(first, 90s), 0);
    ASSERT_EQ(SafeCopies().size(), 1u);

    const TWindowManager manager;
    ASSERT_TRUE(manager.Running()) << "the window manager did not start";
    unsetenv("QRV_TEST_MODE");
    const pid_t running = Spawn({ZqvPath()});
    setenv("QRV_TEST_MODE", "1", 1);
    const std::string question = WaitForWindow("^Confirm$");
    ASSERT_FALSE(question.empty()) << "no question about the safe copy";
    const std::string main = WaitForWindow("^Quorvane Word Processor$");
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    const auto above = [&] {
        const std::vector<std::string> stacked = StackedWindows();
        const auto q = std::find(stacked.begin(), stacked.end(), question);
        const auto m = std::find(stacked.begin(), stacked.end(), main);
        return q != stacked.end() && m != stacked.end() && q > m;
    };
    // The main window shows while the question waits: give it its time.
    EXPECT_TRUE(WaitUntil(above, 30s)) << "the question is not above the main window";
    // The desktop gave the keyboard to the main window it mapped last; the
    // program hands it on to the question, which takes a key unclicked.
    EXPECT_TRUE(WaitUntil([&] { return Xdo("getwindowfocus") == question + "\n"; }, 30s));
    EXPECT_TRUE(above());
    Xdo("key n");
    EXPECT_TRUE(WaitForWindowGone(question)) << "the key did not reach the question";
    // The keyboard goes back to the main window, which Alt+F4 closes.
    EXPECT_TRUE(WaitUntil([&] { return Xdo("getwindowfocus") == main + "\n"; }, 30s));
    Xdo("key alt+F4");
    EXPECT_EQ(WaitFor(running, 90s), 0);
}

// A property of the window made of `count` 32-bit values; empty when the
// window has none of that length.
std::vector<std::uint32_t> WindowValues(const std::string& window, const char* name, std::uint32_t count) {
    std::vector<std::uint32_t> values;
    xcb_connection_t* c = DisplayLink();
    if (c == nullptr) return values;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c,
        xcb_get_property(c, 0, static_cast<xcb_window_t>(std::stoul(window)), InternAtom(c, name),
                         XCB_GET_PROPERTY_TYPE_ANY, 0, count),
        nullptr);
    if (reply != nullptr && xcb_get_property_value_length(reply) == static_cast<int>(4 * count)) {
        const auto* read = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        values.assign(read, read + count);
    }
    std::free(reply);
    return values;
}

// The frame the window manager puts around a window it manages: left,
// right, top and bottom widths; empty when it told none.
std::vector<std::uint32_t> FrameExtents(const std::string& window) {
    return WindowValues(window, "_NET_FRAME_EXTENTS", 4);
}

// The functions a window asks the desktop to offer (the second of the
// five values the window managers read): move, resize, minimize (8),
// maximize (16), close.
std::uint32_t OfferedFunctions(const std::string& window) {
    const std::vector<std::uint32_t> hints = WindowValues(window, "_MOTIF_WM_HINTS", 5);
    return hints.size() == 5 ? hints[1] : 0;
}

// A dialog offers no minimize or maximize button (minimized, it would
// leave the program waiting on a window nobody sees); the main window
// offers both.
TEST_F(TProgramFixture, ADialogOffersNoMinimizeOrMaximizeButton) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    pid_t running = -1;
    const std::string main =
        StartProgramOnKeys(TextFile("letter.rtf", "{\\rtf1\\ansi Dear reader,\\par}"), running);
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    const std::string dialog = KeysUntilWindow("alt+o p", "^Paragraph Format$", main);
    ASSERT_FALSE(dialog.empty()) << "Format > Paragraph showed no dialog";
    const std::uint32_t offered = OfferedFunctions(dialog);
    EXPECT_EQ(offered & 0x18, 0u) << offered;
    EXPECT_NE(offered & 0x20, 0u) << "the dialog cannot be closed";
    EXPECT_EQ(OfferedFunctions(main) & 0x18, 0x18u);
    Xdo("key Escape");
    ASSERT_TRUE(WaitForWindowGone(dialog));
    Xdo("key alt+F4");
    EXPECT_EQ(WaitFor(running, 90s), 0);
}

// Under a window manager the pop-up windows (a context menu here; the
// lists of the value boxes, word completion and the hints are made alike)
// show without a title bar and leave the keyboard where it was: the
// manager framed them as ordinary windows with a title and buttons.
TEST_F(TProgramFixture, UnderAWindowManagerTheContextMenuShowsWithoutAFrame) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    if (access("/usr/bin/openbox", X_OK) != 0) GTEST_SKIP() << "openbox is not installed";
    const TWindowManager manager;
    ASSERT_TRUE(manager.Running()) << "the window manager did not start";
    pid_t running = -1;
    const std::string main =
        StartProgramOnKeys(TextFile("letter.rtf", "{\\rtf1\\ansi Dear reader,\\par}"), running);
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    ASSERT_TRUE(WaitUntil([&] { return Xdo("getwindowfocus") == main + "\n"; }, 30s));
    const std::vector<std::string> before = StackedWindows();
    Xdo("mousemove --window " + main + " 400 300 click 3");
    std::string menu;
    ASSERT_TRUE(WaitUntil([&] {
        for (const std::string& w : StackedWindows())
            if (std::find(before.begin(), before.end(), w) == before.end()) menu = w;
        return !menu.empty();
    })) << "no context menu";
    EXPECT_TRUE(WaitUntil([&] { return !FrameExtents(menu).empty(); }, 10s));
    EXPECT_EQ(FrameExtents(menu), (std::vector<std::uint32_t>{0, 0, 0, 0})) << "the menu has a frame";
    EXPECT_EQ(Xdo("getwindowfocus"), main + "\n") << "the menu took the keyboard";
    Xdo("key Escape");
    EXPECT_TRUE(WaitUntil([&] {
        const std::vector<std::string> now = StackedWindows();
        return std::find(now.begin(), now.end(), menu) == now.end();
    })) << "Escape left the menu open";
    Xdo("key alt+F4");
    EXPECT_EQ(WaitFor(running, 90s), 0);
}

// Under a window manager an item clicked in a drop-down list is chosen: the
// Paragraph dialog's alignment list, opened from the keyboard, and
// "Centered" clicked, OK: the paragraph is saved centred. (The manager
// gave the clicked list the keyboard, the box closed its list when the
// keyboard left it, and the click chose nothing.)
TEST_F(TProgramFixture, UnderAWindowManagerAnItemClickedInADropDownListIsChosen) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    if (access("/usr/bin/openbox", X_OK) != 0) GTEST_SKIP() << "openbox is not installed";
    const TWindowManager manager;
    ASSERT_TRUE(manager.Running()) << "the window manager did not start";
    const std::string file = TextFile("letter.rtf", "{\\rtf1\\ansi Dear reader,\\par}");
    pid_t running = -1;
    const std::string main = StartProgramOnKeys(file, running);
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    // A letter typed first: the document is saved whatever the list chose.
    Xdo("key --delay 80 ctrl+Home x");
    const std::string dialog = KeysUntilWindow("alt+o p", "^Paragraph Format$", main);
    ASSERT_FALSE(dialog.empty()) << "Format > Paragraph showed no dialog";
    const std::vector<std::string> before = StackedWindows();
    Xdo("key --delay 80 alt+a alt+Down");
    std::string list;
    ASSERT_TRUE(WaitUntil([&] {
        for (const std::string& w : StackedWindows())
            if (std::find(before.begin(), before.end(), w) == before.end()) list = w;
        return !list.empty() && WindowGeometry(list).Height > 0;
    })) << "the alignment list did not open";
    // Four rows under a one-pixel frame: the middle of the second.
    const int row = (WindowGeometry(list).Height - 2) / 4;
    Xdo("mousemove --window " + list + " 20 " + std::to_string(1 + row + row / 2) + " click 1");
    EXPECT_TRUE(WaitUntil([&] {
        const std::vector<std::string> now = StackedWindows();
        return std::find(now.begin(), now.end(), list) == now.end();
    })) << "the click left the list open";
    Xdo("key --delay 80 Return");
    ASSERT_TRUE(WaitForWindowGone(dialog)) << "Enter did not close the dialog";
    ASSERT_TRUE(SaveWithCtrlS(file, main)) << "the document was not saved";
    EXPECT_NE(ReadWholeFile(file).find("\\qc"), std::string::npos) << "the paragraph is not centred";
    Xdo("key alt+F4");
    EXPECT_EQ(WaitFor(running, 90s), 0);
}

// The display goes away (the X server dies) while a document has unsaved
// changes: the program ends with 1 instead of crashing in its teardown,
// the file as it was, the changes in a safe copy like the session's end
// leaves.
TEST_F(TProgramFixture, ALostDisplayKeepsTheUnsavedChangesInASafeCopy) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string letter = TextFile("letter.rtf", "{\\rtf1\\ansi Dear reader,\\par}");
    const pid_t running = Spawn({ZqvPath(), letter});
    const AnsiString instance = WaitForInstance();
    ASSERT_FALSE(instance.empty()) << "the program did not start";
    const std::string typed = "Typed before the display went";
    TypeIntoTheProgram(typed);
    // Answered once the program has gone through its events, the keys too.
    ASSERT_EQ(SendFileToInstance(instance, irOpen, TextFile("other.txt", "Untouched")), 1);
    kill(xvfb_, SIGKILL);
    WaitFor(xvfb_, 10s);
    xvfb_ = -1;
    EXPECT_EQ(WaitFor(running, 90s), 1) << "the program did not end by itself with 1";
    EXPECT_EQ(ReadWholeFile(letter).find(typed), std::string::npos);
    const std::vector<std::string> copies = SafeCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_NE(ReadWholeFile(copies[0]).find(typed), std::string::npos);
}

}  // namespace

namespace {

// The monthly update check opens on the way out once 30 days have passed
// since the last one, not after 29; closing it ends the program, and the
// day of the check is noted.
TEST_F(TProgramFixture, TheMonthlyUpdateCheckOpensAtCloseOnceThirtyDaysHavePassed) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("monthly.txt", "Checked monthly.");
    const Integer today = DateToDayIndex(Date());
    for (const Integer days : {29, 30}) {
        SCOPED_TRACE(days);
        SetMonthlyUpdateCheck(true, today - days);
        pid_t running = -1;
        const std::string main = StartProgramOnKeys(file, running);
        ASSERT_FALSE(main.empty());
        Xdo("key alt+F4");
        if (days == 30) {
            const std::string check = WaitForWindow("Check for Updates");
            ASSERT_FALSE(check.empty()) << StartFailure(running);
            Xdo("windowfocus --sync " + check);
            Xdo("key Escape");
        }
        EXPECT_EQ(WaitFor(running, 90s), 0);
        EXPECT_EQ(StoredInteger("Internal", "LastChkForUpd").value_or(-1), days == 30 ? today : today - days);
    }
}

TEST_F(TProgramFixture, PrintToPrintsTheDocumentWithoutADialogAndEnds) {
    const std::string doc = TextFile("print.rtf",
                                     "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 Printed "
                                     "from the command line.\\par}");
    setenv("QRV_PRINTERS", "Office;Other", 1);
    const int status = WaitFor(Spawn({ZqvPath(), "-PrintTo", doc, "Other"}), 60s);
    unsetenv("QRV_PRINTERS");
    ASSERT_EQ(status, 0);
    const std::string pdf = ReadWholeFile(SandboxFile("printers/Other/1.pdf"));
    EXPECT_EQ(pdf.rfind("%PDF", 0), 0u) << "printed to the named printer";
    EXPECT_TRUE(ReadWholeFile(SandboxFile("printers/Office/1.pdf")).empty()) << "not to the default one";
}

TEST_F(TProgramFixture, ShutDownStartsTheProgramWithItsDocumentAndEndsWithoutAQuestion) {
    // "-sd": once everything started (message 2044), the main window
    // closes; the close query asks nothing more.
    const std::string doc = TextFile("sd.txt", "Started and closed.");
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitFor(Spawn({ZqvPath(), "-sd", doc}), 60s), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 30s);
    EXPECT_TRUE(ListRunningInstances().empty());
}

}  // namespace
