// Drag and drop between zqv and another desktop program on a virtual
// display, the mouse driven through the X server (xdotool). The other
// program is a small Qt window in a child process: as a source it starts a
// drag of a file or of text when pressed; as a target it takes a drop and
// writes the text it got to a file. Checked: a file dropped on zqv's main
// window opens as a document; text dropped into a document goes in where
// it was dropped, not at the caret, and dropped on the other pane of a
// split window goes in there; text dragged out of a document reaches the
// other program and, moved, leaves the document.

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QDrag>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QRect>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/shapes/Shape.h"
#include "foundation/text/CodePages.h"
#include "platform/registry/Registry.h"
#include "tests/common/Sandbox.h"
#include "tests/formats/import/LoadTestSupport.h"
#include "tests/shell/PersonDriver.h"

using namespace qrv::test;

namespace {

std::vector<std::string> DndParagraphs(const TDoc& doc) {
    std::vector<std::string> out;
    for (Integer i = 0; i < doc.StoryCounts[stMain]; ++i) {
        TDocRange range;
        MakeDocRange(i, 0, i, doc.GetParLength(i) - 1, range);
        out.push_back(WideToUtf8(doc.GetRangeTextW(range, 0)));
    }
    return out;
}

std::string DndReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The other program's window: a press starts a drag of what it offers
// (a file's address or a text), writing "<out>.accepted" once a target
// accepts it; a drop writes the dropped text to "<out>.dropped". It writes
// "<out>.ready" once shown.
class TDragPeer : public QWidget {
public:
    TDragPeer(std::string offer, bool isFile, std::string out)
        : offer_(std::move(offer)), isFile_(isFile), out_(std::move(out)) {
        setAcceptDrops(true);
        setWindowTitle(QStringLiteral("drag peer"));
    }

protected:
    void mousePressEvent(QMouseEvent*) override {
        if (offer_.empty()) return;
        std::ofstream(out_ + ".pressed") << "pressed";
        auto* mime = new QMimeData;
        if (isFile_) mime->setUrls({QUrl::fromLocalFile(QString::fromStdString(offer_))});
        else mime->setText(QString::fromStdString(offer_));
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        // The target has taken the drag in once it accepts an action: only
        // then does letting go drop it there.
        QObject::connect(drag, &QDrag::actionChanged, [this](Qt::DropAction action) {
            if (action != Qt::IgnoreAction) std::ofstream(out_ + ".accepted") << "accepted";
        });
        const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
        std::ofstream(out_ + ".action") << int(done);
    }
    void dragEnterEvent(QDragEnterEvent* e) override {
        if (!e->mimeData()->hasText()) return;
        e->acceptProposedAction();
        std::ofstream(out_ + ".entered") << "entered";
    }
    void dragMoveEvent(QDragMoveEvent* e) override {
        if (e->mimeData()->hasText()) e->acceptProposedAction();
    }
    void dropEvent(QDropEvent* e) override {
        e->acceptProposedAction();
        std::ofstream(out_ + ".dropped") << e->mimeData()->text().toStdString();
    }
    void showEvent(QShowEvent*) override { std::ofstream(out_ + ".ready") << "shown"; }

private:
    std::string offer_;
    bool isFile_;
    std::string out_;
};

// Starts the peer at x = 700 on the display (to the right of zqv).
pid_t StartDragPeer(const std::string& offer, bool isFile, const std::string& out) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    int argc = 1;
    char name[] = "peer";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    TDragPeer peer(offer, isFile, out);
    peer.setGeometry(700, 100, 400, 400);
    peer.show();
    QTimer::singleShot(120000, [&] { app.quit(); });
    app.exec();
    _exit(0);
}

std::string WaitForDragPeer(const std::string& out) {
    if (!WaitUntil([&] { return DndReadAll(out + ".ready") == "shown"; })) return std::string();
    return WaitForWindow("drag peer");
}

// Starts zqv on the files in a window at the screen's top left, 620 by
// 600 pixels (the other program stands right of it), and waits for its
// document; false when that does not show.
bool StartDndZqv(TPerson& person, const std::vector<std::string>& files) {
    if (!person.Launch(files)) return false;
    if (!PlaceWindow(person.Main(), {0, 0, 620, 600})) {
        ADD_FAILURE() << "zqv's window could not be placed";
        return false;
    }
    if (!WaitForDocumentWindow(person.Main())) {
        ADD_FAILURE() << "the document did not show";
        return false;
    }
    return true;
}

// Presses at the screen point, moves in steps to the other one (the
// desktop's drag needs moves to follow) and lets go there. The drag runs
// in the programs' own time: the moves start once started() holds, and the
// button goes up once arrived() does (the mouse nudged meanwhile, so that
// the target hears of the position again).
void DragOnScreen(const TPerson& person, POINT from, POINT to, const std::function<bool()>& started,
                  const std::function<bool()>& arrived) {
    person.MoveOnScreen(from.x, from.y);
    person.ButtonDown();
    person.MoveOnScreen(from.x + 3, from.y + 3);
    EXPECT_TRUE(WaitUntil(started)) << "the drag did not start";
    constexpr int steps = 12;
    for (int i = 1; i <= steps; ++i)
        person.MoveOnScreen(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
    int nudge = 0;
    EXPECT_TRUE(WaitUntil([&] {
        person.MoveOnScreen(to.x + (++nudge % 2), to.y);
        return arrived();
    })) << "the drag did not reach its target";
    person.MoveOnScreen(to.x, to.y);
    person.ButtonUp();
}

// The keys pressed in zqv's window.
void DndKeys(const TPerson& person, const std::string& keys) {
    person.Focus();
    person.Keys(keys, 150);
}

// The keys, then Ctrl+S unless the keys save themselves, and whether the
// file was written in time.
bool DndKeysAndSave(const TPerson& person, const std::string& keys, const std::string& file, bool addCtrlS = true) {
    const std::string before = FileStamp(file);
    DndKeys(person, addCtrlS ? keys + " ctrl+s" : keys);
    return WaitForFileWritten(file, before);
}

// The paragraphs of the saved document, a line each; empty when it does
// not read.
std::string DndTexts(const std::string& file) {
    TDoc doc(true);
    TRecordedPrompts prompts;
    std::string all;
    if (LoadFile(doc, file, prompts))
        for (const std::string& text : DndParagraphs(doc)) all += text + "\n";
    return all;
}

std::string DndLines(const std::string& stem, int count) {
    std::string rtf = "{\\rtf1\\ansi ";
    for (int i = 0; i < count; ++i) rtf += stem + " " + std::to_string(i) + "\\par ";
    return rtf + "}";
}

struct TDragDropFixture : TProgramFixture {
    void SetUp() override {
        TProgramFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    }
    void TearDown() override {
        for (pid_t pid : peers_) {
            kill(pid, SIGTERM);
            WaitFor(pid, 10s);
        }
        TProgramFixture::TearDown();
    }
    // Starts the other program offering the text (with isFile, the file)
    // and waits until it shows; the stem of its marks, empty (with the
    // failure added) when it does not show.
    std::string StartPeer(const std::string& offer, bool isFile) {
        const std::string out = SandboxFile("peer");
        peers_.push_back(StartDragPeer(offer, isFile, out));
        if (!WaitForDragPeer(out).empty()) return out;
        ADD_FAILURE() << "the peer did not show";
        return std::string();
    }
    // What the other program offers dragged from it to the screen point
    // (let go once the target there took it), and whether the drag ended
    // in time. With `untilDropped`, a drag the desktop ended without a drop
    // (the other program's action 0, on a busy machine) is made again, as a
    // person would, and whether one dropped within three.
    static bool DragFromThePeer(const TPerson& person, const std::string& out, POINT to, bool untilDropped = false) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            for (const char* mark : {".pressed", ".accepted", ".action"}) std::filesystem::remove(out + mark);
            DragOnScreen(person, {900, 300}, to, [&] { return DndReadAll(out + ".pressed") == "pressed"; },
                         [&] { return DndReadAll(out + ".accepted") == "accepted"; });
            if (!WaitUntil([&] { return !DndReadAll(out + ".action").empty(); })) return false;
            if (!untilDropped || DndReadAll(out + ".action") != "0") return true;
        }
        return false;
    }
    std::vector<pid_t> peers_;
};

// The lines of a document of DndLines("Line", n) that are no longer as
// written.
std::vector<int> DndChangedLines(const std::vector<std::string>& texts) {
    std::vector<int> changed;
    for (int i = 0; i < static_cast<int>(texts.size()); ++i)
        if (texts[i] != "Line " + std::to_string(i)) changed.push_back(i);
    return changed;
}

TEST_F(TDragDropFixture, FileDroppedOnTheMainWindowOpens) {
    const std::string first = TextFile("first.rtf", "{\\rtf1\\ansi First\\par}");
    const std::string dropped = TextFile("dropped.rtf", "{\\rtf1\\ansi Dropped file\\par}");
    TPerson person;
    ASSERT_TRUE(StartDndZqv(person, {first})) << "zqv did not show";
    const std::string out = StartPeer(dropped, true);
    ASSERT_FALSE(out.empty());

    // Onto the menu bar: the main window, not a document. The drag is
    // over once the drop was taken (the file opened then); the dropped file
    // is the active document: what is typed and saved goes into it.
    EXPECT_TRUE(DragFromThePeer(person, out, {450, 8}));
    EXPECT_TRUE(DndKeysAndSave(person, "ctrl+End Return x y z", dropped));
    person.Focus();
    EXPECT_EQ(person.Quit(), 0);

    TDoc opened(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(opened, dropped, prompts));
    const std::vector<std::string> texts = DndParagraphs(opened);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Dropped file");
    EXPECT_EQ(texts[1], "xyz");
    TDoc untouched(true);
    ASSERT_TRUE(person.ReadBack(untouched));
    EXPECT_EQ(DndParagraphs(untouched)[0], "First");
}

TEST_F(TDragDropFixture, TextDroppedIntoADocumentGoesInAtTheDropPoint) {
    const std::string target = TextFile("target.rtf", DndLines("Line", 30));
    TPerson person;
    ASSERT_TRUE(StartDndZqv(person, {target})) << "zqv did not show";
    const std::string out = StartPeer("Dropped", false);
    ASSERT_FALSE(out.empty());

    // The caret stays at the start; the drop lands far below it.
    DndKeys(person, "ctrl+Home");
    EXPECT_TRUE(DragFromThePeer(person, out, {300, 400}, true));
    EXPECT_TRUE(DndKeysAndSave(person, "", target));
    person.Focus();
    EXPECT_EQ(person.Quit(), 0);

    TDoc dropped(true);
    ASSERT_TRUE(person.ReadBack(dropped));
    const std::vector<std::string> texts = DndParagraphs(dropped);
    ASSERT_EQ(texts.size(), 30u);
    const std::vector<int> changed = DndChangedLines(texts);
    ASSERT_EQ(changed.size(), 1u) << texts[0];
    EXPECT_GT(changed[0], 2) << texts[changed[0]];
    EXPECT_NE(texts[changed[0]].find("Dropped"), std::string::npos) << texts[changed[0]];
}

// In split view, text dragged onto the other pane (the picture of the
// document as it was last seen there) goes in where it was let go in that
// pane, which becomes the live one. (The drop went to the live pane's
// text at the same window point: lines that pane showed far below.)
TEST_F(TDragDropFixture, TextDroppedOnTheOtherPaneOfASplitWindowGoesInThere) {
    const std::string target = TextFile("target.rtf", DndLines("Line", 40));
    TPerson person;
    ASSERT_TRUE(StartDndZqv(person, {target})) << "zqv did not show";
    const std::string out = StartPeer("Dropped", false);
    ASSERT_FALSE(out.empty());

    // Split (stacked): both panes show the start; the upper, live one is
    // then taken to the end, the lower one keeps showing the first lines.
    DndKeys(person, "ctrl+Home alt+v p");
    DndKeys(person, "ctrl+End");
    EXPECT_TRUE(DragFromThePeer(person, out, {300, 480}, true));
    EXPECT_TRUE(DndKeysAndSave(person, "", target));
    person.Focus();
    EXPECT_EQ(person.Quit(), 0);

    TDoc dropped(true);
    ASSERT_TRUE(person.ReadBack(dropped));
    const std::vector<std::string> texts = DndParagraphs(dropped);
    ASSERT_EQ(texts.size(), 40u);
    const std::vector<int> changed = DndChangedLines(texts);
    ASSERT_EQ(changed.size(), 1u) << texts[0];
    // Among the first lines, which the lower pane showed.
    EXPECT_LT(changed[0], 20) << texts[changed[0]];
    EXPECT_NE(texts[changed[0]].find("Dropped"), std::string::npos) << texts[changed[0]];
}

TEST_F(TDragDropFixture, FilesDroppedIntoADocumentGoInAsContentOrWithCtrlAsLinks) {
    const std::string target = TextFile("target.rtf", DndLines("Line", 30));
    const std::string inserted = TextFile("inserted.txt", "Inserted content");
    TPerson person;
    ASSERT_TRUE(StartDndZqv(person, {target})) << "zqv did not show";
    const std::string out = StartPeer(inserted, true);
    ASSERT_FALSE(out.empty());

    // The peer's drag ends as soon as the drop is sent, and zqv reads the
    // keyboard's state when it takes the drop in: each drop is known to be
    // in (the document saved by keys queued behind it) before Ctrl changes.
    // The first save goes through the menu, so that no Ctrl is down while
    // the drop may still be waiting; the second is Ctrl+S with the Ctrl
    // that is held for the drop.
    DndKeys(person, "ctrl+Home");
    EXPECT_TRUE(DragFromThePeer(person, out, {300, 400}));
    EXPECT_TRUE(DndKeysAndSave(person, "alt+f s", target, false));
    person.HoldDown("ctrl");
    EXPECT_TRUE(DragFromThePeer(person, out, {300, 200}));
    EXPECT_TRUE(DndKeysAndSave(person, "s", target, false));
    person.LetGo("ctrl");
    person.Focus();
    EXPECT_EQ(person.Quit(), 0);

    TDoc dropped(true);
    ASSERT_TRUE(person.ReadBack(dropped));
    std::string all;
    for (const std::string& text : DndParagraphs(dropped)) all += text + "\n";
    EXPECT_NE(all.find("Inserted content"), std::string::npos) << all;
    EXPECT_NE(all.find(inserted), std::string::npos) << all;
    EXPECT_EQ(dropped.Fields.Count(), 1) << all;
}

TEST_F(TDragDropFixture, TextDraggedOutOfADocumentReachesTheOtherProgramAndLeaves) {
    // Lines wide enough that the press lands on text.
    const std::string source =
        TextFile("source.rtf", DndLines("Moving words here and there across the whole width of the page", 40));
    TPerson person;
    ASSERT_TRUE(StartDndZqv(person, {source})) << "zqv did not show";
    const std::string out = StartPeer("", false);
    ASSERT_FALSE(out.empty());

    // Everything selected, so the press lands in the selection.
    DndKeys(person, "ctrl+a");
    DragOnScreen(person, {300, 300}, {900, 300}, [] { return true; },
                 [&] { return DndReadAll(out + ".entered") == "entered"; });
    EXPECT_TRUE(WaitUntil([&] { return !DndReadAll(out + ".dropped").empty(); }));
    const std::string got = DndReadAll(out + ".dropped");
    EXPECT_NE(got.find("the page 0"), std::string::npos) << got;
    EXPECT_NE(got.find("the page 39"), std::string::npos) << got;
    // The peer took it as a move: the text is gone from the document.
    EXPECT_TRUE(DndKeysAndSave(person, "", source));
    person.Focus();
    EXPECT_EQ(person.Quit(), 0);

    TDoc moved(true);
    ASSERT_TRUE(person.ReadBack(moved));
    const std::vector<std::string> texts = DndParagraphs(moved);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0], "");
}

// Text dragged out to the other program and brought back over its own
// window before the button goes up: it drops as the window's own drag
// would, the text moving to where it is let go (the other program gets
// nothing).
TEST_F(TDragDropFixture, TextDraggedOutAndBackIntoItsOwnWindowMovesThere) {
    const std::string source =
        TextFile("source.rtf", DndLines("Moving words here and there across the whole width of the page", 40));
    TPerson person;
    ASSERT_TRUE(StartDndZqv(person, {source})) << "zqv did not show";
    const std::string out = StartPeer("", false);
    ASSERT_FALSE(out.empty());

    // From the start to the line under the pointer selected.
    person.MoveOnScreen(150, 330);
    person.ClickHere();
    DndKeys(person, "shift+ctrl+Home");
    const QImage before = GrabScreen();
    const QRect dropArea(100, 410, 200, 20);
    person.MoveOnScreen(152, 280);
    person.ButtonDown();
    for (int i = 1; i <= 12; ++i) person.MoveOnScreen(152 + (900 - 152) * i / 12, 280 + (300 - 280) * i / 12);
    int nudge = 0;
    EXPECT_TRUE(WaitUntil([&] {
        person.MoveOnScreen(900 + (++nudge % 2), 300);
        return DndReadAll(out + ".entered") == "entered";
    })) << "the drag did not reach the other program";
    // Back over the document, below the selection: the drop mark shows
    // there once the window has the drag again.
    for (int i = 1; i <= 12; ++i) person.MoveOnScreen(900 + (152 - 900) * i / 12, 300 + (420 - 300) * i / 12);
    EXPECT_TRUE(WaitForScreen([&](const QImage& screen) {
        person.MoveOnScreen(152 + (++nudge % 2), 420);
        return screen.copy(dropArea) != before.copy(dropArea);
    })) << "the window did not take its drag back";
    person.MoveOnScreen(152, 420);
    person.ButtonUp();
    EXPECT_TRUE(DndKeysAndSave(person, "", source));
    person.Focus();
    EXPECT_EQ(person.Quit(), 0);
    EXPECT_TRUE(DndReadAll(out + ".dropped").empty()) << "the other program got the text";

    const std::string all = DndTexts(source);
    // Every line's end once; the first line moved down after others.
    std::size_t count = 0;
    for (std::size_t at = all.find("the page "); at != std::string::npos; at = all.find("the page ", at + 1)) ++count;
    EXPECT_EQ(count, 40u) << all;
    EXPECT_NE(all.find("the page "), all.find("the page 0\n")) << "the text did not move: " << all;
}

// Dark pixels in the part of the screen: text shows as many of them, an
// empty page (with its caret) as a few.
int DndDarkPixels(const QImage& screen, const QRect& part) {
    int dark = 0;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            if (qGray(screen.pixel(x, y)) < 100) ++dark;
    return dark;
}

// A drag that rests over a document's button on the document bar brings
// that document forward; the drag goes on into it and drops there.
TEST_F(TDragDropFixture, ADragRestingOnADocumentsButtonActivatesItForTheDrop) {
    std::string rtf = "{\\rtf1\\ansi ";
    for (int i = 0; i < 40; ++i) rtf += "Written Written Written Written Written Written Written\\par ";
    const std::string written = TextFile("written.rtf", rtf + "}");
    const std::string empty = TextFile("empty.rtf", "{\\rtf1\\ansi \\par}");
    const std::string emptyBefore = DndReadAll(empty);
    TPerson person;
    ASSERT_TRUE(StartDndZqv(person, {written, empty})) << "zqv did not show";
    const std::string out = StartPeer("Dropped", false);
    ASSERT_FALSE(out.empty());
    // The document last opened is in front: its page is empty.
    const QRect page(150, 250, 300, 150);
    const auto textShows = [&] { return DndDarkPixels(GrabScreen(), page) > 1000; };
    ASSERT_TRUE(WaitUntil([&] { return DndDarkPixels(GrabScreen(), page) < 200; })) << "the empty document is not in front";

    person.MoveOnScreen(900, 300);
    person.ButtonDown();
    person.MoveOnScreen(903, 303);
    ASSERT_TRUE(WaitUntil([&] { return DndReadAll(out + ".pressed") == "pressed"; })) << "the drag did not start";
    for (int i = 1; i <= 12; ++i) person.MoveOnScreen(903 - (903 - 300) * i / 12, 303 + (570 - 303) * i / 12);
    // The document bar lies above the status bar at the window's foot; the
    // first button (the written document's) is at its left. The drag rests
    // at heights from the foot up until the written document shows.
    bool shown = false;
    for (int y = 592; y >= 520 && !shown; y -= 8) {
        person.MoveOnScreen(60, y);
        shown = WaitUntil(textShows, 3s);
    }
    EXPECT_TRUE(shown) << "resting on the document's button did not bring it forward";
    // Over the bar beside the buttons nothing drops; on into the document,
    // which takes the drag again.
    std::filesystem::remove(out + ".accepted");
    person.MoveOnScreen(560, 560);
    int nudge = 0;
    EXPECT_TRUE(WaitUntil([&] {
        person.MoveOnScreen(300 + (++nudge % 2), 300);
        return DndReadAll(out + ".accepted") == "accepted";
    })) << "the document did not take the drag";
    person.MoveOnScreen(302, 300);
    person.ButtonUp();
    EXPECT_TRUE(WaitUntil([&] { return !DndReadAll(out + ".action").empty(); }));
    EXPECT_TRUE(DndKeysAndSave(person, "", written));
    person.Focus();
    EXPECT_EQ(person.Quit(), 0);

    const std::string all = DndTexts(written);
    EXPECT_NE(all.find("Dropped"), std::string::npos) << all;
    EXPECT_EQ(DndReadAll(empty), emptyBefore) << "the drop went into the other document";
}

// The document bar docked in the toolbar band (its window made anew
// there): text dragged from the other program rests over the button of
// the document behind, which comes to the front; let go on the button,
// the text goes nowhere and an information box says how to go on.
TEST_F(TDragDropFixture, TextHeldOverADocumentButtonInTheBandActivatesItAndDroppedThereIsExplained) {
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0\\b\\fs36 ";
    for (int i = 0; i < 30; ++i) rtf += "Written Written Written Written Written Written\\par ";
    const std::string written = TextFile("written.rtf", rtf + "}");
    const std::string empty = TextFile("empty.rtf", "{\\rtf1\\ansi \\par}");
    const std::string writtenBefore = DndReadAll(written), emptyBefore = DndReadAll(empty);
    {
        TRegistry registry;
        if (registry.OpenKey("\\Software\\Quorvane Word Processor\\View", true)) {
            registry.WriteInteger("DocBar", 1);
            registry.WriteInteger("DocBarAlign", 0);
        }
    }
    // Not in test mode: the message box shows as it does for a person.
    TPerson person;
    ASSERT_TRUE(person.Launch({written, empty}, true)) << "zqv did not show";
    // 1280 pixels wide, the band holds all its default bars and bar 30,
    // which holds the document bar, at its right end.
    ASSERT_TRUE(PlaceWindow(person.Main(), {0, 0, 1280, 1000}));
    const TWindowGeometry g = WindowGeometry(person.Main());
    // The page left of the other program's window: the document last
    // opened, empty, is in front.
    const QRect page(g.X + 150, g.Y + 250, 450, 200);
    const auto textShows = [&] { return DndDarkPixels(GrabScreen(), page) > 1000; };
    ASSERT_TRUE(WaitUntil([&] { return DndDarkPixels(GrabScreen(), page) < 200; })) << "the empty document is not in front";
    const std::string out = StartPeer("Dropped", false);
    ASSERT_FALSE(out.empty());

    // The written document's button: the first of bar 30 (270 pixels wide
    // at the band's right end, the document bar 3 pixels inside, buttons
    // 130 pixels wide 2 pixels in), in the band's first row.
    const POINT button{g.X + 1280 - 270 + 3 + 2 + 60, g.Y + 19 + 3 + 2 + 16};
    person.MoveOnScreen(900, 300);
    person.ButtonDown();
    person.MoveOnScreen(903, 303);
    ASSERT_TRUE(WaitUntil([&] { return DndReadAll(out + ".pressed") == "pressed"; })) << "the drag did not start";
    // Out of the other program (which takes text itself) onto the band
    // beside the document bar, which takes nothing, then onto the button.
    for (int i = 1; i <= 12; ++i) person.MoveOnScreen(903 + (button.x - 40 - 903) * i / 12, 303 + (button.y - 303) * i / 12);
    std::filesystem::remove(out + ".accepted");
    // The other program tells the window where the drag is only as the
    // mouse moves: the hand shakes a pixel until the button takes it (the
    // band may still be laying out its bars for the new window width).
    int nudge = 0;
    EXPECT_TRUE(WaitUntil([&] {
        person.MoveOnScreen(button.x + (++nudge % 2), button.y);
        return DndReadAll(out + ".accepted") == "accepted";
    }, 30s)) << "the button did not take the drag";
    // Held still over the button: the document comes forward.
    EXPECT_TRUE(WaitUntil(textShows, 20s)) << "resting on the document's button did not bring it forward";
    person.MoveOnScreen(button.x + 1, button.y);
    person.MoveOnScreen(button.x, button.y);
    person.ButtonUp();
    const std::string message = person.Sees("Information", 30s);
    EXPECT_FALSE(message.empty()) << "the drop onto the button was not explained";
    // (The other program hears the last action offered, not the refusal.)
    EXPECT_TRUE(WaitUntil([&] { return !DndReadAll(out + ".action").empty(); }, 30s)) << "the drag did not end";
    if (!message.empty()) EXPECT_TRUE(person.ClosesWith(message, "Return")) << "Enter did not answer the message";
    // Neither document took the text: the window closes without asking to
    // save either.
    person.Focus();
    EXPECT_EQ(person.Quit(), 0);
    EXPECT_EQ(DndReadAll(written), writtenBefore);
    EXPECT_EQ(DndReadAll(empty), emptyBefore);
}

// Two documents cascaded: the one behind shows only its left edge. A drag
// from the other program entering that edge brings its window to the
// front, so the drag goes on into its text and drops there.
TEST_F(TDragDropFixture, ADragEnteringADocumentWindowBehindAnotherBringsItToTheFront) {
    const std::string behind = TextFile("behind.rtf", DndLines("Behind", 30));
    const std::string front = TextFile("front.rtf", "{\\rtf1\\ansi Front\\par}");
    const std::string frontBefore = DndReadAll(front);
    TPerson person;
    ASSERT_TRUE(StartDndZqv(person, {behind, front})) << "zqv did not show";
    const std::string out = StartPeer("Dropped", false);
    ASSERT_FALSE(out.empty());
    // View, Cascade: the first document at the area's left edge, the second
    // one step (24 pixels) further in and in front of it.
    DndKeys(person, "alt+v e");

    person.MoveOnScreen(900, 300);
    person.ButtonDown();
    person.MoveOnScreen(903, 303);
    ASSERT_TRUE(WaitUntil([&] { return DndReadAll(out + ".pressed") == "pressed"; })) << "the drag did not start";
    for (int i = 1; i <= 12; ++i) person.MoveOnScreen(903 - (903 - 12) * i / 12, 303 + (330 - 303) * i / 12);
    int nudge = 0;
    EXPECT_TRUE(WaitUntil([&] {
        person.MoveOnScreen(12 + (++nudge % 2), 330);
        return DndReadAll(out + ".accepted") == "accepted";
    })) << "the window behind did not take the drag";
    for (int i = 1; i <= 6; ++i) person.MoveOnScreen(12 + (300 - 12) * i / 6, 330);
    person.MoveOnScreen(301, 330);
    person.MoveOnScreen(300, 330);
    person.ButtonUp();
    EXPECT_TRUE(WaitUntil([&] { return !DndReadAll(out + ".action").empty(); }));
    EXPECT_TRUE(DndKeysAndSave(person, "", behind));
    person.Focus();
    EXPECT_EQ(person.Quit(), 0);

    const std::string all = DndTexts(behind);
    EXPECT_NE(all.find("Dropped"), std::string::npos) << all;
    EXPECT_EQ(DndReadAll(front), frontBefore) << "the drop went into the window in front";
}

// Two documents side by side: lines dragged from one into the other move
// there, and one undo in the document they went to puts them back where
// they came from (both files saved after the move and after the undo).
TEST_F(TDragDropFixture, TextMovedIntoAnotherDocumentWindowComesBackWithOneUndo) {
    const std::string source =
        TextFile("source.rtf", DndLines("Moving words here and there across the whole width of the page", 40));
    const std::string target = TextFile("target.rtf", "{\\rtf1\\ansi Target\\par}");
    TPerson person;
    ASSERT_TRUE(StartDndZqv(person, {source, target})) << "zqv did not show";
    const std::string out = StartPeer("", false);
    ASSERT_FALSE(out.empty());
    // View, Tile Vertical: the source on the left half, the target on the
    // right (the active one, its caption strip lit).
    DndKeys(person, "alt+v v");
    const TWindowGeometry geometry = WindowGeometry(person.Main());
    int caption = -1;
    const auto lit = [&](const QImage& screen, int x) { return ColorAt(screen, geometry, x, caption) == ActiveCaptionColor; };
    ASSERT_TRUE(WaitForScreen([&](const QImage& screen) {
        caption = DocumentCaptionY(screen, geometry);
        return caption >= 0 && !lit(screen, 150);
    })) << "the windows were not tiled";
    // The source's first twenty lines selected.
    person.MoveOnScreen(150, 300);
    person.ClickHere();
    std::string lines = "ctrl+Home";
    for (int i = 0; i < 20; ++i) lines += " shift+Down";
    DndKeys(person, lines);
    ASSERT_TRUE(WaitForScreen([&](const QImage& screen) { return lit(screen, 150); }));

    const auto saveAll = [&] {
        const std::string sourceBefore = FileStamp(source);
        const std::string targetBefore = FileStamp(target);
        DndKeys(person, "alt+f l l");
        EXPECT_TRUE(WaitForFileWritten(source, sourceBefore));
        EXPECT_TRUE(WaitForFileWritten(target, targetBefore));
    };
    // Pressed in the selection and dragged across; the button goes up once
    // the drop mark shows in the target (its area changes: the program
    // repaints nothing else while the drag runs).
    const QImage before = GrabScreen();
    const auto targetArea = [&](const QImage& screen) {
        return screen.copy(geometry.X + 330, geometry.Y + caption + 10, 260, 300);
    };
    // (xdotool's synchronous move waits long for a pointer already there.)
    person.MoveOnScreen(152, 300);
    person.ButtonDown();
    for (int i = 1; i <= 12; ++i) person.MoveOnScreen(152 + (450 - 152) * i / 12, 300);
    int nudge = 0;
    EXPECT_TRUE(WaitForScreen([&](const QImage& screen) {
        person.MoveOnScreen(450 + (++nudge % 2), 300);
        return targetArea(screen) != targetArea(before);
    })) << "the target did not take the drag";
    person.MoveOnScreen(452, 300);
    person.ButtonUp();
    saveAll();
    // The program keeps its files open: what they held after the move is
    // read once it has ended.
    const std::string sourceMoved = TextFile("source-moved.rtf", DndReadAll(source));
    const std::string targetMoved = TextFile("target-moved.rtf", DndReadAll(target));

    // The target is the active document after the drop: its undo takes the
    // move back in both.
    DndKeys(person, "ctrl+z");
    saveAll();
    person.Focus();
    EXPECT_EQ(person.Quit(), 0);
    const std::string moved = DndTexts(targetMoved);
    EXPECT_NE(moved.find("the page 0"), std::string::npos) << moved;
    EXPECT_NE(moved.find("the page 19"), std::string::npos) << moved;
    EXPECT_EQ(DndTexts(sourceMoved).find("the page 0\n"), std::string::npos);
    const std::string back = DndTexts(source);
    EXPECT_NE(back.find("the page 0\n"), std::string::npos) << back;
    EXPECT_NE(back.find("the page 39"), std::string::npos) << back;
    EXPECT_EQ(DndTexts(target), "Target\n");
}

// Text dragged out of a document onto the document bar rests on the other
// document's button: that document comes forward while the program's own
// drag runs, and the text drops into it.
TEST_F(TDragDropFixture, TextDraggedOntoAnotherDocumentsButtonBringsItForwardAndDropsThere) {
    const std::string target = TextFile("target.rtf", "{\\rtf1\\ansi Target\\par}");
    const std::string source =
        TextFile("source.rtf", DndLines("Moving words here and there across the whole width of the page", 40));
    TPerson person;
    ASSERT_TRUE(StartDndZqv(person, {target, source})) << "zqv did not show";
    // The document last opened, the source, is in front: its page is full.
    const QRect page(150, 250, 300, 150);
    const auto pageDark = [&] { return DndDarkPixels(GrabScreen(), page); };
    ASSERT_TRUE(WaitUntil([&] { return pageDark() > 1000; })) << "the source is not in front";
    // Its first twenty lines selected.
    std::string lines = "ctrl+Home";
    for (int i = 0; i < 20; ++i) lines += " shift+Down";
    DndKeys(person, lines);

    person.MoveOnScreen(300, 300);
    person.ButtonDown();
    for (int i = 1; i <= 12; ++i) person.MoveOnScreen(300 - (300 - 60) * i / 12, 300 + (570 - 300) * i / 12);
    // The document bar lies above the status bar at the window's foot; the
    // target's button is the first. The drag rests at heights from the
    // foot up until the target shows.
    bool shown = false;
    for (int y = 592; y >= 520 && !shown; y -= 8) {
        person.MoveOnScreen(60, y);
        shown = WaitUntil([&] { return pageDark() < 200; }, 3s);
    }
    EXPECT_TRUE(shown) << "resting on the target's button did not bring it forward";
    // On into the target's text: the button goes up once the drop mark
    // shows there (the program repaints nothing else while its drag runs).
    const QRect text(20, 120, 560, 380);
    const QImage before = person.Settled("0").copy(text);
    person.MoveOnScreen(560, 560);
    int nudge = 0;
    EXPECT_TRUE(WaitForScreen([&](const QImage& screen) {
        person.MoveOnScreen(300 + (++nudge % 2), 300);
        return screen.copy(text) != before;
    })) << "the target did not take the drag";
    person.MoveOnScreen(300, 300);
    person.ButtonUp();
    const std::string sourceBefore = FileStamp(source), targetBefore = FileStamp(target);
    DndKeys(person, "alt+f l l");
    EXPECT_TRUE(WaitForFileWritten(target, targetBefore));
    EXPECT_TRUE(WaitForFileWritten(source, sourceBefore));
    person.Focus();
    EXPECT_EQ(person.Quit(), 0);

    const std::string dropped = DndTexts(target);
    EXPECT_NE(dropped.find("Target"), std::string::npos) << dropped;
    EXPECT_NE(dropped.find("the page 0"), std::string::npos) << dropped;
    EXPECT_NE(dropped.find("the page 19"), std::string::npos) << dropped;
    const std::string left = DndTexts(source);
    EXPECT_EQ(left.find("the page 0\n"), std::string::npos) << left;
    EXPECT_NE(left.find("the page 39"), std::string::npos) << left;
}

}  // namespace

namespace {

// A wide picture file dropped into a table of four columns goes into the
// cell it is dropped on, scaled down to that cell's width (it was fitted
// to the whole text width and stuck out of the cell and the page).
TEST_F(TDragDropFixture, APictureDroppedIntoANarrowTableCellFitsTheCell) {
    constexpr Integer ColumnWidth = 2340;
    std::string rtf = "{\\rtf1\\ansi ";
    for (int row = 0; row < 30; ++row) {
        rtf += "\\trowd";
        for (int cell = 1; cell <= 4; ++cell) rtf += "\\cellx" + std::to_string(cell * ColumnWidth);
        rtf += "\\pard\\intbl a\\cell b\\cell c\\cell d\\cell\\row ";
    }
    rtf += "\\pard end\\par}";
    const std::string target = TextFile("table.rtf", rtf);
    QImage wide(1500, 100, QImage::Format_RGB32);
    wide.fill(QColor(0, 0, 200));
    const std::string picture = SandboxFile("wide.png");
    ASSERT_TRUE(wide.save(QString::fromStdString(picture), "PNG"));
    TPerson person;
    ASSERT_TRUE(StartDndZqv(person, {target})) << "zqv did not show";
    const std::string out = StartPeer(picture, true);
    ASSERT_FALSE(out.empty());
    // The picture's blue shows in the window once it is in.
    const auto showsPicture = [&] {
        const QImage shot = GrabWindow(person.Main());
        for (int y = 0; y < shot.height(); y += 2)
            for (int x = 0; x < shot.width(); x += 2)
                if (shot.pixel(x, y) == qRgb(0, 0, 200)) return true;
        return false;
    };
    // A drag the desktop ended without a drop (the peer's action 0, on a
    // busy machine) is made again, as a person would.
    bool dropped = false;
    for (int attempt = 0; attempt < 3 && !dropped; ++attempt) {
        EXPECT_TRUE(DragFromThePeer(person, out, {300, 400}));
        dropped = DndReadAll(out + ".action") != "0" && WaitUntil(showsPicture, 30s);
    }
    ASSERT_TRUE(dropped) << "the dropped picture did not show";
    EXPECT_TRUE(DndKeysAndSave(person, "alt+f s", target, false));
    person.Focus();
    EXPECT_EQ(person.Quit(), 0);

    TDoc saved(true);
    ASSERT_TRUE(person.ReadBack(saved));
    ASSERT_EQ(saved.Shapes.Count(), 1) << "the picture did not go in";
    const TShape& shape = *saved.Shapes[0];
    Integer holder = -1;
    for (Integer p = 0; p < saved.StoryCounts[stMain] && holder < 0; ++p) {
        const TMemory& codes = saved.Par(p)->Codes;
        if (std::find(codes.Data(), codes.Data() + codes.Size(), Byte(ccShape)) != codes.Data() + codes.Size())
            holder = p;
    }
    ASSERT_GE(holder, 0) << "the picture is no character of the text";
    EXPECT_NE(saved.Par(holder)->Format[psTableLevel], 0) << "the picture is not in the table";
    const Integer shown = shape.Props->Width * shape.Props->ScaleX / 100;
    EXPECT_GT(shown, 0);
    EXPECT_LE(shown, ColumnWidth) << "the picture is wider than its cell";
}

}  // namespace
