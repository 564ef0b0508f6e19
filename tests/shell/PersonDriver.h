#pragma once
// A person at the program, for the window tests: the program started on a
// document in the test's sandbox (TProgramFixture gives the display and
// QRV_PLATFORM_ROOT), or on several with only its main window awaited;
// keys pressed, held and let go, text typed, windows opened by their keys
// and waited for until they close, clicks, drags and the buttons held at
// points of a window or of the screen, the document saved with Ctrl+S and
// read back, the program closed with Alt+F4 or by the session's end; so
// that a test reads as the steps a person takes and what they see. Each
// step that shows something waits for it (a window, a file, the pointer
// where it was moved), never for a time.
//
//     TPerson person;
//     ASSERT_TRUE(person.Start(file));
//     const std::string dialog = person.Open("Escape alt+i h", "Insert Hyperlink");
//     person.Type("https://example.org/");
//     person.Keys("Return");
//     ASSERT_TRUE(person.Closes(dialog));
//     ASSERT_TRUE(person.Uses("Escape alt+i x", "^Index$", "Return"));
//     TDoc doc(true);
//     ASSERT_TRUE(person.SavesQuitsAndReadsBack(doc));

#include <gtest/gtest.h>

#include <QImage>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <concepts>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "document/model/Document.h"
#include "foundation/fonts/FontManager.h"
#include "platform/text/CharSets.h"
#include "tests/common/Sandbox.h"
#include "tests/formats/import/LoadTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"

namespace qrv::test {

// A font manager for the documents the test reads back, while it lives
// (what the program saved may name fonts of other character sets).
struct TFontManagerInUse {
    TFontManagerInUse() : Previous(FontManager) { FontManager = &Fonts; }
    ~TFontManagerInUse() { FontManager = Previous; }
    TFontManagerInUse(const TFontManagerInUse&) = delete;
    TFontManagerInUse& operator=(const TFontManagerInUse&) = delete;
    TFontManager Fonts{ANSI_CHARSET};
    TFontManager* Previous;
};

class TPerson {
public:
    TPerson() = default;
    // A program the test left running (a failed step) is ended, so that
    // it does not outlive its display.
    ~TPerson() {
        if (running_ <= 0 || waitpid(running_, nullptr, WNOHANG) != 0) return;
        kill(running_, SIGKILL);
        waitpid(running_, nullptr, 0);
    }
    TPerson(const TPerson&) = delete;
    TPerson& operator=(const TPerson&) = delete;

    // Starts the program on the file (StartProgram) and waits until its
    // document shows and takes the keys; false, with the reason as a
    // failure, when it does not show.
    bool Start(const std::string& file, const TStartAs& as = {}) {
        file_ = file;
        main_ = StartProgram(file, running_, as);
        return !main_.empty();
    }
    // Starts the program on the files (none: a new document) and waits
    // only for its main window, the keyboard and the mouse left alone: for
    // a start whose document shows beside the Control Board, in several
    // windows or in a window the test places, which the test then waits
    // for itself. Its dialogs take the test mode's queued answers unless
    // `onKeys`; false, with the reason as a failure, when no main window
    // shows.
    bool Launch(const std::vector<std::string>& files, bool onKeys = false) {
        file_ = files.empty() ? std::string() : files.front();
        running_ = SpawnProgram(files, TStartAs{.TestMode = !onKeys});
        main_ = WaitForWindow("Quorvane Word Processor");
        if (main_.empty()) ADD_FAILURE() << StartFailure(running_);
        return !main_.empty();
    }

    // The main window's id; the program's process; the document's file.
    const std::string& Main() const { return main_; }
    pid_t Running() const { return running_; }
    const std::string& File() const { return file_; }

    // Presses the keys (an xdotool key list: "ctrl+Home shift+End").
    void Keys(const std::string& keys, int delay = 80) const {
        Xdo("key --delay " + std::to_string(delay) + " " + keys);
    }
    // Types the UTF-8 text as a keyboard that has its letters would.
    void Type(const std::string& text, int delay = 80) const { TypeText(text, delay); }

    // Presses the keys until a window of that name shows (KeysUntilWindow)
    // and gives it the keyboard; its id, empty when none shows in time.
    std::string Open(const std::string& keys, const std::string& name, const std::string& focus = std::string(),
                     const std::string& afterMiss = std::string()) const {
        return KeysUntilWindow(keys, name, focus, afterMiss);
    }
    // Presses the keys once and waits for a window of that name, leaving
    // the keyboard where the program puts it; its id, empty when none shows
    // in time.
    std::string Shows(const std::string& keys, const std::string& name, int delay = 60) const {
        Keys(keys, delay);
        return WaitForWindow(name);
    }
    // Opens a window with its keys (Open), presses the keys in it and waits
    // until it closes; a failure tells which step did not show.
    ::testing::AssertionResult Uses(const std::string& openKeys, const std::string& name,
                                    const std::string& keys) const {
        return Fills(openKeys, name, {}, keys);
    }
    // Opens a window with its keys (Open), fills its fields in turn (a
    // field's keys, such as its access key and what selects its text, then
    // the text typed), presses the closing keys and waits until it closes;
    // a failure tells which step did not show.
    ::testing::AssertionResult Fills(const std::string& openKeys, const std::string& name,
                                     const std::vector<std::pair<std::string, std::string>>& fields,
                                     const std::string& closeKeys = "Return") const {
        const std::string window = Open(openKeys, name);
        if (window.empty()) return ::testing::AssertionFailure() << openKeys << " showed no window " << name;
        for (const auto& [keys, text] : fields) {
            if (!keys.empty()) Keys(keys);
            Type(text);
        }
        Keys(closeKeys);
        if (!Closes(window)) return ::testing::AssertionFailure() << closeKeys << " did not close the window " << name;
        return ::testing::AssertionSuccess();
    }
    // Gives the window the keyboard, presses the keys in it and whether it
    // closes (or hides) in time.
    bool ClosesWith(const std::string& window, const std::string& keys, int delay = 80) const {
        Focus(window);
        Keys(keys, delay);
        return Closes(window);
    }
    // The first window of that name once it shows; empty when none does
    // within the limit.
    std::string Sees(const std::string& name, std::chrono::milliseconds limit = std::chrono::seconds(90)) const {
        return WaitForWindow(name, limit);
    }
    // What the window says: its title (a tip's text).
    std::string Reads(const std::string& window) const {
        xcb_connection_t* c = DisplayLink();
        if (c == nullptr) return std::string();
        return WindowTitle(c, static_cast<xcb_window_t>(std::stoul(window)), InternAtom(c, "_NET_WM_NAME"),
                           InternAtom(c, "UTF8_STRING"));
    }
    // Whether every window of that name is hidden within the limit.
    bool SeesNo(const std::string& name, std::chrono::milliseconds limit = std::chrono::seconds(30)) const {
        return WaitUntil([&] { return VisibleWindows(name).empty(); }, limit);
    }
    // Whether the window closes (or hides) in time.
    bool Closes(const std::string& window) const { return WaitForWindowGone(window); }
    // Gives the window (the main window when none is named) the keyboard.
    void Focus(const std::string& window = std::string()) const {
        Xdo("windowfocus --sync " + (window.empty() ? main_ : window));
    }

    // The mouse moved to the point of the window and left resting there.
    void MoveTo(const std::string& window, int x, int y) const {
        Xdo("mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y));
    }
    // A click of the button at the point of the window.
    void Click(const std::string& window, int x, int y, int button = 1) const {
        Xdo("mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) + " click " +
            std::to_string(button));
    }

    // A double click at the point of the window, the clicks `delay` ms
    // apart, with the modifier keys `held` ("ctrl", "shift") held down.
    void DoubleClick(const std::string& window, int x, int y, const std::string& held = std::string(),
                     int delay = 80) const {
        const std::string clicks = "click --repeat 2 --delay " + std::to_string(delay) + " 1";
        Xdo("mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) + " " +
            (held.empty() ? clicks : "keydown " + held + " " + clicks + " keyup " + held));
    }
    // The button (the left one unless named) pressed at the point of the
    // window and held; let go at another (the moves between are the
    // caller's steps).
    void Press(const std::string& window, int x, int y, int button = 1) const {
        Xdo("mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) + " mousedown " +
            std::to_string(button));
    }
    void Release(const std::string& window, int x, int y, int button = 1) const {
        Xdo("mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) + " mouseup " +
            std::to_string(button));
    }
    // The mouse moved to the point of the screen, the step ending once the
    // pointer is there: a drag between programs follows only the moves
    // the desktop has seen.
    void MoveOnScreen(int x, int y) const { Xdo("mousemove --sync " + std::to_string(x) + " " + std::to_string(y)); }
    // The left button pressed, let go, or clicked `count` times where the
    // mouse rests.
    void ButtonDown() const { Xdo("mousedown 1"); }
    void ButtonUp() const { Xdo("mouseup 1"); }
    void ClickHere(int count = 1) const { Xdo("click --repeat " + std::to_string(count) + " --delay 80 1"); }
    // A key ("ctrl", "shift") held down over the steps that follow, until
    // it is let go.
    void HoldDown(const std::string& key) const { Xdo("keydown " + key); }
    void LetGo(const std::string& key) const { Xdo("keyup " + key); }
    // The left button pressed at the first point of the window, the mouse
    // moved through the points between and let go at the last, each step
    // a press of the key presser of its own.
    void Drag(const std::string& window, const std::vector<POINT>& points) const {
        if (points.empty()) return;
        Press(window, points.front().x, points.front().y);
        for (std::size_t k = 1; k + 1 < points.size(); ++k) MoveTo(window, points[k].x, points[k].y);
        Release(window, points.back().x, points.back().y);
    }
    // Clicks at the point of the window until a window shows that did not
    // before (a drop-down list, a gallery, a menu); a click that opened one
    // is not repeated, as a second would close it. The windows shown before
    // the click, for ShowsOnly once the new one is closed; empty when
    // nothing showed in time.
    std::string ClickUntilSomethingShows(const std::string& window, int x, int y) const {
        const std::string before = VisibleWindows("");
        const bool opened = WaitUntil([&] {
            Click(window, x, y);
            return WaitUntil([&] { return VisibleWindows("") != before; }, std::chrono::seconds(3));
        });
        return opened ? before : std::string();
    }
    // A window shown now that was not among the windows listed (as
    // VisibleWindows lists them) once one shows; empty when none does in
    // time.
    std::string SeesANewWindow(const std::string& before) const {
        std::string shown;
        WaitUntil([&] {
            std::istringstream now(VisibleWindows(""));
            for (std::string line; std::getline(now, line);)
                if (before.find(line + "\n") == std::string::npos) shown = line;
            return !shown.empty();
        });
        return shown;
    }
    // Whether the windows shown come back to those listed (what opened
    // meanwhile is closed) in time.
    bool ShowsOnly(const std::string& windows) const {
        return WaitUntil([&] { return VisibleWindows("") == windows; });
    }

    // The mouse wheel turned where the mouse rests: notches down (towards
    // the person), or up for a negative count.
    void Wheel(int notches) const {
        Xdo("click --repeat " + std::to_string(notches < 0 ? -notches : notches) + " --delay 80 " +
            (notches < 0 ? "4" : "5"));
    }

    // The window (the whole screen when none is named) as it shows now.
    QImage Screenshot(const std::string& window = "0") const { return GrabWindow(window); }

    // The session ends under the program (the desktop's SIGTERM, as at a
    // log-out), and its exit status (-1 when it did not end in time).
    int SessionEnds() {
        if (running_ <= 0) return -1;
        kill(running_, SIGTERM);
        const int status = WaitFor(running_, std::chrono::seconds(90));
        running_ = -1;
        return status;
    }

    // Ctrl+S in the main window; whether the document's file was written
    // again in time.
    bool Save() const { return SaveWithCtrlS(file_, main_); }
    // Alt+F4 in the focused window, and the program's exit status (-1 when
    // it did not end in time).
    int Quit(std::chrono::milliseconds limit = std::chrono::seconds(90)) {
        if (running_ <= 0) return -1;
        Keys("alt+F4", 120);
        const int status = WaitFor(running_, limit);
        running_ = -1;
        return status;
    }

    // The keys (Ctrl+S on a document never saved, F12) open the Save As
    // dialog, the path is typed over the name it offers and Enter pressed;
    // whether the dialog closed and the file came (Save As makes it empty
    // first, then puts the whole document in its place).
    ::testing::AssertionResult SavesAs(const std::string& path, const std::string& keys = "ctrl+s") const {
        const std::string dialog = Shows(keys, "Save Document As", 120);
        if (dialog.empty()) return ::testing::AssertionFailure() << keys << " asked for no name";
        Keys("ctrl+a", 60);
        Type(path, 60);
        Keys("Return", 120);
        if (!WaitUntil([&] { return !FileStamp(path).empty() && FileStamp(path).rfind("0:", 0) != 0; }))
            return ::testing::AssertionFailure() << "Save As wrote nothing";
        if (!Closes(dialog)) return ::testing::AssertionFailure() << "the Save As dialog stayed";
        return ::testing::AssertionSuccess();
    }

    // Ctrl+S where the keyboard is; whether the file was written again in
    // time.
    bool SaveHere() const { return SaveWithCtrlS(file_); }
    // Ctrl+S where the keyboard is and the saved document read into doc
    // from a copy, the program going on.
    ::testing::AssertionResult SavesAndReadsBack(TDoc& doc) const {
        if (!SaveHere()) return ::testing::AssertionFailure() << "the document was not saved";
        if (!ReadBack(doc)) return ::testing::AssertionFailure() << "the saved document did not read back";
        return ::testing::AssertionSuccess();
    }

    // Ctrl+S, Alt+F4 and the saved document read into doc; the program's
    // exit status is checked on the way without stopping the test.
    ::testing::AssertionResult SavesQuitsAndReadsBack(TDoc& doc) {
        if (!Save()) return ::testing::AssertionFailure() << "the document was not saved";
        EXPECT_EQ(Quit(), 0) << "the program did not end cleanly on Alt+F4";
        if (!ReadBack(doc)) return ::testing::AssertionFailure() << "the saved document did not read back";
        return ::testing::AssertionSuccess();
    }

    // SavesQuitsAndReadsBack, and the paragraphs of the saved document's
    // main text (MainParagraphs); none, with the failure added, when a step
    // failed.
    std::vector<std::u16string> SavesQuitsAndReadsParagraphs() {
        TDoc doc(true);
        const ::testing::AssertionResult saved = SavesQuitsAndReadsBack(doc);
        if (!saved) ADD_FAILURE() << saved.message();
        return saved ? MainParagraphs(doc) : std::vector<std::u16string>();
    }
    // The first of them; empty, with the failure added, when there is none.
    std::u16string SavesQuitsAndReadsFirstParagraph() {
        const std::vector<std::u16string> pars = SavesQuitsAndReadsParagraphs();
        if (pars.empty()) ADD_FAILURE() << "the saved document has no paragraph";
        return pars.empty() ? std::u16string() : pars[0];
    }

    // The window as it shows once two pictures of it in a row agree (what
    // it draws after a step has come); a null image when it never settles.
    QImage Settled(const std::string& window) const {
        return Settled([&] { return GrabWindow(window); });
    }
    // What grab() takes (a part of the screen) once two pictures of it in
    // a row agree; a null image when it never settles.
    template <std::invocable Grab>
    QImage Settled(Grab grab) const {
        QImage last, now;
        const bool settled = WaitUntil([&] {
            now = grab();
            const bool same = !now.isNull() && now == last;
            last = now;
            return same;
        });
        return settled ? now : QImage();
    }

    // The saved document's bytes as they are now.
    std::string SavedBytes() const {
        std::ifstream in(file_, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // The saved document read into doc; from a copy of it while the
    // program still has the file open.
    bool ReadBack(TDoc& doc) const {
        TRecordedPrompts prompts;
        if (running_ <= 0) return LoadFile(doc, file_, prompts);
        const std::string name = file_.substr(file_.find_last_of('/') + 1);
        const std::string copy = SandboxFile("read-back-" + name);
        std::ofstream(copy, std::ios::binary) << SavedBytes();
        return LoadFile(doc, copy, prompts);
    }

private:
    std::string file_;
    std::string main_;
    pid_t running_ = -1;
};

}  // namespace qrv::test
