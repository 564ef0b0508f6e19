// The program on a virtual display, the mouse driven through the X server
// (xdotool), for what the document window shows as the mouse passes over
// it: a link's address in a tip that goes when the mouse leaves the link;
// the page and heading the vertical thumb is dragged to, in a hint that
// goes when the thumb is let go; and the cursors, read back from the X
// server: the hand over a link, the arrow over selected text, the
// program's own pictures over a table's border and left of a line, the
// sizing cursor over the ruler's margin edge; the middle button held marks
// its point and scrolls the document towards the mouse until it is let go;
// while Vade Dovu pans, the pointer stays where the document can follow it.

#include <gtest/gtest.h>

#include <QImage>

#include <sstream>
#include <string>

#include "commands/HotKeyManager.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/registry/Registry.h"
#include "tests/shell/CursorTestSupport.h"
#include "tests/shell/PersonDriver.h"

using namespace qrv::test;

namespace {

// Three pages, a heading on each; on the first a blue link and a table
// with green borders.
const char* const HoverRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue255;\\red0\\green160\\blue0;}"
    "\\pard\\li1440\\outlinelevel0\\fs32 Heading One\\par"
    "\\pard\\li1440\\fs32 Plain words to select here.\\par"
    "\\pard\\li1440\\fs32 Go {\\field{\\*\\fldinst HYPERLINK \"http://example.com/\"}{\\fldrslt\\cf1 linked words}} here.\\par"
    "\\trowd\\trgaph108"
    "\\clbrdrt\\brdrs\\brdrw30\\brdrcf2\\clbrdrl\\brdrs\\brdrw30\\brdrcf2\\clbrdrb\\brdrs\\brdrw30\\brdrcf2"
    "\\clbrdrr\\brdrs\\brdrw30\\brdrcf2\\cellx3000"
    "\\clbrdrt\\brdrs\\brdrw30\\brdrcf2\\clbrdrl\\brdrs\\brdrw30\\brdrcf2\\clbrdrb\\brdrs\\brdrw30\\brdrcf2"
    "\\clbrdrr\\brdrs\\brdrw30\\brdrcf2\\cellx6000"
    "\\pard\\intbl\\fs32 One\\cell Two\\cell\\row"
    "\\pard\\li1440\\fs32 After the table.\\par"
    "\\pard\\li1440\\outlinelevel0\\page Heading Two\\par"
    "\\pard\\li1440 Second page text.\\par"
    "\\pard\\li1440\\outlinelevel0\\page Heading Three\\par"
    "\\pard Third page text.\\par"
    "}";

struct TBounds {
    int Left = 1 << 20, Top = 1 << 20, Right = -1, Bottom = -1;
    bool Empty() const { return Right < 0; }
    int X() const { return (Left + Right) / 2; }
    int Y() const { return (Top + Bottom) / 2; }
    void Add(int x, int y) {
        Left = std::min(Left, x);
        Right = std::max(Right, x);
        Top = std::min(Top, y);
        Bottom = std::max(Bottom, y);
    }
};

// Where the window shows pixels of that colour.
TBounds ColourBounds(const QImage& screen, const TWindowGeometry& g, int colour) {
    TBounds b;
    for (int y = 0; y < g.Height; ++y)
        for (int x = 0; x < g.Width; ++x)
            if (ColorAt(screen, g, x, y) == colour) b.Add(x, y);
    return b;
}

constexpr int LinkBlue = 0x0000FF;
constexpr int BorderGreen = 0x00A000;
// The ruler's band over the page's margins.
constexpr int RulerMarginGrey = 0xC0C0C0;

class THoverFixture : public TProgramFixture {
protected:
    // The program on the document, its window placed, the link and the
    // table shown; false when they do not show.
    bool Start() {
        SetSpellingAsYouType(false);
        TRegistry registry;
        if (registry.OpenKey("\\Software\\Quorvane Word Processor\\View", true)) registry.WriteInteger("Ruler", 1);
        if (!person_.Start(TextFile("hover.rtf", HoverRtf))) return false;
        main_ = person_.Main();
        geometry_ = WindowGeometry(main_);
        screen_ = WaitForPixels(main_, [&](const QImage&) {
            const QImage whole = GrabScreen();
            return !ColourBounds(whole, geometry_, LinkBlue).Empty() &&
                   !ColourBounds(whole, geometry_, BorderGreen).Empty();
        });
        screen_ = GrabScreen();
        link_ = ColourBounds(screen_, geometry_, LinkBlue);
        border_ = ColourBounds(screen_, geometry_, BorderGreen);
        return !link_.Empty() && !border_.Empty();
    }
    // The mouse moved to the point of the main window.
    void MoveTo(int x, int y) const { person_.MoveTo(main_, x, y); }
    TPerson person_;
    std::string main_;
    TWindowGeometry geometry_;
    QImage screen_;
    TBounds link_, border_;
};

// Over the link a tip shows its address (and, with the default option,
// how to follow it); it goes when the mouse moves on to plain text. (No
// tip showed.)
TEST_F(THoverFixture, ALinksTipShowsItsAddressAndGoesWhenTheMouseLeavesTheLink) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    ASSERT_TRUE(Start()) << "the document did not show its link and table";
    MoveTo(link_.X(), link_.Y());
    const std::string tip = person_.Sees("^http://example\\.com/", 30s);
    ASSERT_FALSE(tip.empty()) << "no tip over the link";
    EXPECT_NE(person_.Reads(tip).find("Use Ctrl+Click to follow hyperlink"), std::string::npos);
    // On the words before the link.
    MoveTo(link_.Left - 25, link_.Y());
    EXPECT_TRUE(person_.Closes(tip)) << "the tip stayed after the mouse left the link";
}

// The vertical thumb dragged down the bar shows, at the text area's top
// right, the page it reaches and that page's heading; let go, the hint
// goes. (Nothing showed.)
TEST_F(THoverFixture, TheThumbDraggedShowsThePageAndHeadingItReachesUntilItIsLetGo) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    ASSERT_TRUE(Start()) << "the document did not show its link and table";
    // The thumb's light top edge, below the bar's up arrow.
    const int x = geometry_.Width - 10;
    int thumbTop = -1;
    for (int y = DocumentCaptionY(screen_, geometry_) + 24; y < geometry_.Height && thumbTop < 0; ++y)
        if (ColorAt(screen_, geometry_, x, y) == 0xBFBFBF) thumbTop = y;
    ASSERT_GT(thumbTop, 0) << "no thumb on the vertical bar";
    person_.Press(main_, x, thumbTop + 12);
    const int bottom = geometry_.Height - 150;
    for (int step = 1; step <= 10; ++step) MoveTo(x, thumbTop + 12 + (bottom - thumbTop - 12) * step / 10);
    const std::string hint = person_.Sees("^Page 3.*Heading Three", 30s);
    EXPECT_FALSE(hint.empty()) << "no hint of the last page while the thumb is dragged";
    person_.Release(main_, x, bottom);
    if (!hint.empty()) EXPECT_TRUE(person_.Closes(hint)) << "the hint stayed after the thumb was let go";
}

// The cursors, as the X server shows them: the desktop's text beam over
// plain text; over the link its pointing hand once Ctrl is held (the
// default option follows links with Ctrl+click); its arrow over selected
// text; the west-east sizing arrow over the ruler's left margin edge; and
// the program's own pictures: the column border's arrows over the border
// between two cells, the line-selection arrow left of a line. (The
// program's own cursors were all the arrow, later the desktop's nearest
// shapes, and the ruler set none.)
TEST_F(THoverFixture, TheCursorTellsWhatAClickWouldDoOverTextLinksSelectionBordersAndTheRuler) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    ASSERT_TRUE(Start()) << "the document did not show its link and table";
    EXPECT_EQ(CursorNameAt(main_, link_.Left - 25, link_.Y(), "text"), "text");
    person_.HoldDown("ctrl");
    EXPECT_EQ(CursorNameAt(main_, link_.X(), link_.Y(), "pointer"), "pointer");
    person_.LetGo("ctrl");

    // The border between the cells: the green column between the table's
    // left and right ones.
    int middle = -1;
    for (int x = border_.Left + 5; x < border_.Right - 5 && middle < 0; ++x)
        if (ColorAt(screen_, geometry_, x, border_.Y()) == BorderGreen) middle = x;
    ASSERT_GT(middle, 0) << "no border between the cells";
    EXPECT_TRUE(ShowsProgramCursorAt(main_, middle, border_.Y(), "VSplit")) << "shown: " << ShownCursor().Name;

    // Left of the link's line, in the paragraph's indent: the leftmost
    // dark pixel before the link is where the line's text starts (the
    // page's edge lies over two inches further left).
    const auto dark = [](int c) { return ((c >> 16) & 0xFF) < 0x60 && ((c >> 8) & 0xFF) < 0x60 && (c & 0xFF) < 0x60; };
    int textStart = link_.Left;
    for (int y = link_.Top; y <= link_.Bottom; ++y)
        for (int x = std::max(0, link_.Left - 150); x < textStart; ++x)
            if (dark(ColorAt(screen_, geometry_, x, y))) textStart = x;
    ASSERT_LT(textStart, link_.Left) << "no text before the link";
    EXPECT_TRUE(ShowsProgramCursorAt(main_, textStart - 30, link_.Y(), "SelLine")) << "shown: " << ShownCursor().Name;

    // The ruler's left margin edge: where its grey margin band ends.
    int rulerY = -1, edge = -1;
    for (int y = DocumentCaptionY(screen_, geometry_) + 18; y < border_.Top && edge < 0; ++y) {
        int run = 0;
        for (int x = 0; x < geometry_.Width / 2 && edge < 0; ++x) {
            if (ColorAt(screen_, geometry_, x, y) == RulerMarginGrey) ++run;
            else if (run >= 30) edge = x, rulerY = y;
            else run = 0;
        }
    }
    ASSERT_GT(edge, 0) << "no margin band on the ruler";
    EXPECT_EQ(CursorNameAt(main_, edge, rulerY, "size_hor"), "size_hor");

    // Everything selected: the arrow over it.
    person_.Keys("ctrl+a", 100);
    EXPECT_EQ(CursorNameAt(main_, link_.Left - 25, link_.Y(), "left_ptr"), "left_ptr");
}

// With the mouse on the first heading a red button shows left of it; a
// click on it folds the heading's text away (the link below goes) and the
// button stays, its minus now a plus. (Nothing drew the button.)
TEST_F(THoverFixture, TheHeadingUnderTheMouseShowsItsCollapseButtonWhichFoldsItsText) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    ASSERT_TRUE(Start()) << "the document did not show its link and table";
    constexpr int ButtonRed = 0xFF0000;
    // Upwards from the link's line, past the plain paragraph's rows: the
    // rows of the heading's text.
    auto darkRow = [&](int y) {
        for (int x = link_.Left - 40; x < link_.Left + 150; ++x) {
            const int c = ColorAt(screen_, geometry_, x, y);
            if (c >= 0 && (c >> 16) < 0x60 && ((c >> 8) & 0xFF) < 0x60 && (c & 0xFF) < 0x60) return true;
        }
        return false;
    };
    int runs = 0, headingBottom = -1, headingTop = -1;
    bool inRun = false;
    for (int y = link_.Top - 1; y > 0 && headingTop < 0; --y) {
        const bool dark = darkRow(y);
        if (dark && !inRun && ++runs == 2) headingBottom = y;
        if (!dark && inRun && runs == 2) headingTop = y + 1;
        inRun = dark;
    }
    ASSERT_GT(headingTop, 0) << "the heading's line was not found above the link";
    const int headingY = (headingTop + headingBottom) / 2;
    // Where red shows in the margin beside the heading.
    auto redBeside = [&](const QImage& shown) {
        TBounds b;
        for (int y = headingTop - 10; y <= headingBottom + 10; ++y)
            for (int x = link_.Left - 100; x < link_.Left - 2; ++x)
                if (ColorAt(shown, geometry_, x, y) == ButtonRed) b.Add(x, y);
        return b;
    };
    ASSERT_TRUE(redBeside(screen_).Empty()) << "a button showed before the mouse came";
    // The red pixels of the button.
    auto redIn = [&](const QImage& shown, const TBounds& b) {
        int n = 0;
        for (int y = b.Top; y <= b.Bottom; ++y)
            for (int x = b.Left; x <= b.Right; ++x) n += ColorAt(shown, geometry_, x, y) == ButtonRed ? 1 : 0;
        return n;
    };

    MoveTo(link_.Left, headingY);
    TBounds button;
    int minus = 0;
    ASSERT_TRUE(WaitForScreen([&](const QImage& shown) {
        button = redBeside(shown);
        minus = button.Empty() ? 0 : redIn(shown, button);
        return !button.Empty();
    }, 30s)) << "no collapse button by the heading under the mouse";
    EXPECT_LT(button.Right, link_.Left - 20) << "the button stands left of the text";
    EXPECT_LE(button.Top, headingBottom);
    EXPECT_GE(button.Bottom, headingTop);

    MoveTo(button.X(), button.Y());
    person_.ClickHere();
    EXPECT_TRUE(WaitForScreen([&](const QImage& shown) {
        return ColourBounds(shown, geometry_, LinkBlue).Empty() && redIn(shown, button) > minus;
    }, 30s)) << "the heading's text did not fold away under its button, or the button showed no plus";
}

// The middle button pressed on the blank page: its point gets the pan mark
// (a ring with a dot in the middle); the mouse moved a little below it,
// with the scrolling cursor pointing down, scrolls the document slowly up
// under it; let go, the scrolling stops where it is, the table still in
// sight. (The middle button did nothing.)
TEST_F(THoverFixture, TheMiddleButtonHeldScrollsTowardsTheMouseUntilItIsLetGo) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    ASSERT_TRUE(Start()) << "the document did not show its link and table";
    const int x = link_.X(), y = std::min(border_.Bottom + 120, geometry_.Height - 120);
    ASSERT_EQ(ColorAt(screen_, geometry_, x, y), 0xFFFFFF) << "the press point is not on the blank page";
    person_.Press(main_, x, y, 2);
    EXPECT_TRUE(WaitUntil([&] { return ColorAt(GrabScreen(), geometry_, x, y) == 0x000000; }))
        << "no mark at the press point";
    // The program's own cursor pointing down (the page does not scroll
    // sideways).
    EXPECT_TRUE(ShowsProgramCursorAt(main_, x, y + 30, "WhlScl21")) << "shown: " << ShownCursor().Name;
    const bool scrolled = WaitUntil([&] {
        const TBounds now = ColourBounds(GrabScreen(), geometry_, LinkBlue);
        return now.Empty() || now.Top < link_.Top - 10;
    });
    person_.Release(main_, x, y + 30, 2);
    EXPECT_TRUE(scrolled) << "the document did not scroll towards the mouse";
    // Let go, the picture settles and stays.
    const QImage last = person_.Settled("0");
    EXPECT_FALSE(last.isNull()) << "the document went on scrolling after the button was let go";
    EXPECT_FALSE(ColourBounds(last, geometry_, BorderGreen).Empty()) << "the scrolling ran on past the table";
}

// Vade Dovu (on Ctrl+Shift+Q here) pressed on the first page: the pointer
// cannot go down or sideways, where the document has no more to show, and
// goes up as far as it likes, the document following it; let go, it goes
// anywhere again. (The pointer left the window while the document stood
// still at its end.)
TEST_F(THoverFixture, WhileVadeDovuPansThePointerStaysWhereTheDocumentCanFollowIt) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    {
        TOptions options;
        TOptionsHolder holder(options, TOptionsEnvironment::System());
        holder.LoadAll();
        holder.HotKeyOverrides.clear();
        for (const Integer value : {Integer{701}, Integer{1}, MakeKeyCode(hkCtrl | hkShift, 'Q')})
            for (int i = 0; i < 4; ++i)
                holder.HotKeyOverrides.push_back(static_cast<Byte>(static_cast<Cardinal>(value) >> (8 * i)));
        ASSERT_EQ(holder.SaveAll(), "");
    }
    ASSERT_TRUE(Start()) << "the document did not show its link and table";
    const int x = link_.X(), y = std::min(border_.Bottom + 120, geometry_.Height - 160);
    Xdo("key --delay 100 ctrl+shift+q");
    ASSERT_TRUE(ShowsProgramCursorAt(main_, x, y, "Hand")) << "no Vade Dovu hand; shown: " << ShownCursor().Name;
    const auto pointer = [] {
        POINT p{-1, -1};
        std::istringstream lines(Xdo("getmouselocation --shell"));
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("X=", 0) == 0) p.x = std::atoi(line.c_str() + 2);
            if (line.rfind("Y=", 0) == 0) p.y = std::atoi(line.c_str() + 2);
        }
        return p;
    };
    const POINT press = pointer();
    const auto moveBy = [&](int dx, int dy) {
        Xdo("mousemove " + std::to_string(press.x + dx) + " " + std::to_string(press.y + dy));
    };
    Xdo("mousedown 1");
    // A first step up scrolls the document: the link goes up with it.
    moveBy(0, -20);
    ASSERT_TRUE(WaitUntil([&] {
        const TBounds now = ColourBounds(GrabScreen(), geometry_, LinkBlue);
        return now.Empty() || now.Top < link_.Top - 10;
    })) << "the document did not follow the hand";
    // Down and right: put back at once.
    moveBy(300, 300);
    POINT held{};
    EXPECT_TRUE(WaitUntil([&] {
        held = pointer();
        return held.y <= press.y && held.x <= press.x;
    }, 20s)) << "the pointer went past the document's top or left end to " << held.x << ", " << held.y;
    moveBy(0, -100);
    EXPECT_EQ(pointer().y, press.y - 100) << "the pointer could not go up, where the document has more";
    Xdo("mouseup 1");
    EXPECT_TRUE(WaitUntil([&] {
        moveBy(0, 60);
        return pointer().y == press.y + 60;
    })) << "the pointer stayed held after the button was let go";
}

}  // namespace
