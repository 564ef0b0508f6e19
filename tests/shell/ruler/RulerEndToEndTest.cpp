// The ruler on a virtual display, driven through the X server (xdotool) as
// a person uses it: resting on its parts shows their hints, one after the
// other; a double click on the second tab stop opens the Tabs dialog on
// that stop (deleted there, the saved file keeps the first); a stop
// dragged past the window's edge scrolls the document along.

#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

#include "document/model/DocOpeningOptions.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "foundation/styles/TabManager.h"
#include "foundation/styles/TabTable.h"
#include "platform/registry/Registry.h"
#include "tests/shell/PersonDriver.h"

using namespace qrv::test;

namespace {

// One paragraph with stops at 4 and 8 cm, in a window of the centimetre's
// unit.
const char* const RulerStopsRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}"
    "\\pard\\tx2268\\tx4536\\fs32 One\\tab Two\\tab Three\\par}";

// The stops' positions (twips) of the first paragraph of the document as
// the person's program last saved it.
std::vector<Integer> RulerSavedStops(const TPerson& person) {
    TTabManager tabs;
    TTabManager* const previous = TabManager;
    TabManager = &tabs;
    std::vector<Integer> stops;
    TDoc doc(true);
    EXPECT_TRUE(person.ReadBack(doc));
    if (const TTabTable* table = tabs.Table(doc.Par(0)->Format[psTabTable]))
        for (Cardinal stop : table->Stops()) stops.push_back(TabStopPosition(stop));
    TabManager = previous;
    return stops;
}

// The ruler's band over the page's margins.
constexpr int RulerBandGrey = 0xC0C0C0;
constexpr int RulerInk = 0x000000;

// Where the horizontal ruler shows: a row through its band, the band's
// last row and where its left margin band ends (the text's left edge,
// -1 when the page's left margin is scrolled away); the tab stops are the
// dark feet standing on the band's last row, right of the indent markers.
struct TRulerView {
    int Row = -1, Bottom = -1, TextLeft = -1;
    std::vector<int> Stops;  // each stop's stem
    bool Found() const { return Row >= 0; }
};

// Where the first run of margin grey at least 20 pixels long ends on the
// row, -1 without one.
int RulerMarginEnd(const QImage& screen, const TWindowGeometry& g, int y) {
    for (int x = 0, run = 0; x < g.Width; ++x) {
        if (ColorAt(screen, g, x, y) == RulerBandGrey) ++run;
        else if (run >= 20) return x;
        else run = 0;
    }
    return -1;
}

TRulerView FindRuler(const QImage& screen, const TWindowGeometry& g) {
    TRulerView v;
    const int top = DocumentCaptionY(screen, g);
    if (top < 0) return v;
    for (int y = top + 18; y < top + 60 && !v.Found(); ++y) {
        const int end = RulerMarginEnd(screen, g, y);
        if (end > 0) v.Row = y, v.TextLeft = end;
    }
    if (!v.Found()) return v;
    v.Bottom = v.Row;
    while (ColorAt(screen, g, v.TextLeft - 20, v.Bottom + 1) == RulerBandGrey) ++v.Bottom;
    // The right indent marker stands where the right margin band begins.
    int textRight = v.TextLeft + 15;
    while (textRight < g.Width && ColorAt(screen, g, textRight, v.Row) != RulerBandGrey) ++textRight;
    for (int x = v.TextLeft + 15; x < textRight - 10; ++x) {
        int end = x;
        while (ColorAt(screen, g, end, v.Bottom) == RulerInk) ++end;
        if (end - x >= 4) v.Stops.push_back(x);
        x = end;
    }
    return v;
}

class TRulerWindowFixture : public TProgramFixture {
protected:
    // The program on the document with the ruler shown and its two stops
    // found; false when they do not show.
    bool Start() {
        SetSpellingAsYouType(false);
        TRegistry registry;
        if (registry.OpenKey("\\Software\\Quorvane Word Processor\\View", true)) registry.WriteInteger("Ruler", 1);
        return person_.Start(TextFile("stops.rtf", RulerStopsRtf)) && FindStops();
    }
    // The ruler's two stops, once the ruler shows them with its text's
    // left edge somewhere else than at oldLeft.
    bool FindStops(int oldLeft = -1) {
        geometry_ = WindowGeometry(person_.Main());
        WaitForScreen([&](const QImage& screen) {
            ruler_ = FindRuler(screen, geometry_);
            return ruler_.Stops.size() == 2 && ruler_.TextLeft != oldLeft;
        });
        return ruler_.Stops.size() == 2 && ruler_.TextLeft != oldLeft;
    }
    // Rests the mouse on the stop until the ruler shows its hint (the
    // ruler knows the mouse is there); false when no hint shows.
    bool RestOnStop(int stop) {
        MoveTo(StopX(stop), ruler_.Bottom - 2);
        return !person_.Sees("^Tab position \\(", 30s).empty();
    }
    int StopX(int stop) const { return ruler_.Stops[static_cast<std::size_t>(stop)] + 1; }
    // Moves the mouse to a point of the main window.
    void MoveTo(int x, int y) const { person_.MoveTo(person_.Main(), x, y); }
    // The stops of the document as Ctrl+S saves it.
    std::vector<Integer> SavedStops() const {
        EXPECT_TRUE(person_.Save()) << "the document was not saved";
        return RulerSavedStops(person_);
    }
    TPerson person_;
    TWindowGeometry geometry_;
    TRulerView ruler_;
};

// Resting on the tab-kind box shows its hint; moving on to a stop, that
// one's hint takes its place. (The ruler showed no hints: its mouse moves
// never reached the application's hints.)
TEST_F(TRulerWindowFixture, ThePartsOfTheRulerExplainThemselvesInTheirHints) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    ASSERT_TRUE(Start()) << "the ruler did not show its two stops";
    // The box at the ruler's left end, left of the page.
    MoveTo(12, (ruler_.Row + ruler_.Bottom) / 2);
    const std::string box = person_.Sees("^Tab selector switch$", 30s);
    ASSERT_FALSE(box.empty()) << "no hint over the tab-kind box";
    MoveTo(StopX(0), ruler_.Bottom - 2);
    EXPECT_TRUE(person_.Closes(box)) << "the box's hint stayed over the stop";
    EXPECT_FALSE(person_.Sees("^Tab position \\(", 30s).empty()) << "no hint over the tab stop";
}

// A double click on the second stop opens the Tabs dialog with that stop
// chosen: Delete takes it out, and the saved file keeps the first one.
TEST_F(TRulerWindowFixture, ADoubleClickOnTheSecondStopOpensTabsOnThatStop) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    ASSERT_TRUE(Start()) << "the ruler did not show its two stops";
    ASSERT_EQ(RulerSavedStops(person_), (std::vector<Integer>{2268, 4536}));
    ASSERT_TRUE(RestOnStop(1)) << "no hint over the second stop";
    person_.ClickHere(2);
    const std::string tabs = person_.Sees("^Tabs$");
    ASSERT_FALSE(tabs.empty()) << "the double click opened no Tabs dialog";
    ASSERT_TRUE(person_.ClosesWith(tabs, "alt+d Return", 100));
    EXPECT_EQ(SavedStops(), std::vector<Integer>{2268});
}

// In a window narrower than the page, a stop dragged past the window's
// right edge and held there scrolls the document along until it is let
// go, and lands further right than the window showed. (The document stood
// still.)
TEST_F(TRulerWindowFixture, AStopDraggedPastTheWindowsEdgeScrollsTheDocumentAlong) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    ASSERT_TRUE(Start()) << "the ruler did not show its two stops";
    TWindowGeometry narrow = geometry_;
    narrow.Width = 560;
    ASSERT_TRUE(PlaceWindow(person_.Main(), narrow));
    // The page no longer fits: it stands at the window's left.
    ASSERT_TRUE(FindStops(ruler_.TextLeft)) << "the narrow window's ruler did not show the stops";
    const int margin = ruler_.TextLeft;
    const int y = ruler_.Bottom - 2;
    ASSERT_TRUE(RestOnStop(1)) << "no hint over the second stop";
    person_.ButtonDown();
    for (int step = 1; step <= 6; ++step) MoveTo(StopX(1) + (geometry_.Width - ruler_.Stops[1]) * step / 6, y);
    // The page moves left under the held mouse: its left margin goes.
    const bool scrolled = WaitForScreen([&](const QImage& screen) {
        const int end = RulerMarginEnd(screen, geometry_, ruler_.Row);
        return end < margin - 40;
    });
    person_.ButtonUp();
    EXPECT_TRUE(scrolled) << "the document did not scroll while the stop was held past the edge";
    const std::vector<Integer> stops = SavedStops();
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[0], 2268);
    // The window showed the page up to about its edge.
    EXPECT_GT(stops[1], (geometry_.Width - margin) * 15);
}

}  // namespace
