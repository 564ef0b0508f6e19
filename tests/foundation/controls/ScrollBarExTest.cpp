// The drawn scroll bar: layout of arrows, track, thumb and extra buttons,
// the position's limits, pressing, dragging and auto-repeat, and painting.

#include <gtest/gtest.h>

#include "foundation/controls/ScrollBarEx.h"
#include "foundation/graphics/GuiColors.h"
#include "platform/gui/Form.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/TestHooks.h"
#include "platform/sys/Ticks.h"
#include "tests/common/FakeTicks.h"
#include "tests/common/MessagePump.h"

namespace {

using qrv::test::FakeNow;
using qrv::test::FakeTicks;
using qrv::test::PumpWideMessages;

struct Span {
    int Start, End;
    bool operator==(const Span&) const = default;
};

Span Along(const TScrollBarEx& b, Byte part) { return {b.PartRect(part).top, b.PartRect(part).bottom}; }

TEST(ScrollBarExTest, Layout) {
    struct Case {
        int Length;
        Byte Parts;
        Integer Max, PageSize, Position;
        Byte Visible;
        Span Thumb;
    };
    const Case cases[] = {
        // 17 x 5 for arrows and the three browse buttons leaves a 15-pixel
        // track: too short for the thumb's 17.
        {100, 0xFF, 100, 10, 0, 0x7F, {17, 32}},
        // Only the outer browse buttons fit; the filler takes nothing and the
        // thumb is cut to the 2-pixel track.
        {70, 0xFF, 100, 10, 0, 0x5F, {17, 19}},
        // The page covers the range: the thumb fills the track.
        {134, 0x0F, 10, 40, 0, 0x0F, {17, 117}},
        // The thumb is proportional, never shorter than an arrow, and at the
        // end of the track for the last position.
        {134, 0x0F, 100, 50, 50, 0x0F, {67, 117}},
        {134, 0x0F, 1000, 1, 0, 0x0F, {17, 34}},
        {134, 0x0F, 1000, 1, 999, 0x0F, {100, 117}},
        // No room for a track.
        {34, 0x0F, 100, 10, 0, 0x09, {0, 0}},
    };
    for (const Case& c : cases) {
        TScrollBarEx b;
        b.Parts = c.Parts;
        b.Max = c.Max;
        b.PageSize = c.PageSize;
        b.SetPosition(c.Position);
        b.CalcLayout(c.Length);
        EXPECT_EQ(b.VisibleParts(), c.Visible) << c.Length;
        EXPECT_EQ(Along(b, 2), c.Thumb) << c.Length << " " << c.Position;
        EXPECT_EQ(Along(b, 0), (Span{0, 17}));
        EXPECT_EQ(Along(b, 3).End, c.Length - 17 * __builtin_popcount(c.Visible & 0xF0));
        EXPECT_LE(b.PageSize, b.Max - b.Min);
    }
}

TEST(ScrollBarExTest, PositionLimitsAndPartAt) {
    TScrollBarEx b;
    b.Max = 100;
    b.PageSize = 20;
    int changes = 0;
    b.OnChange = [&](TScrollBarEx&) { ++changes; };
    const std::pair<Integer, Integer> moves[] = {{50, 50}, {500, 80}, {-5, 0}, {0, 0}};
    for (auto [to, got] : moves) {
        b.SetPosition(to);
        EXPECT_EQ(b.Position(), got) << to;
    }
    EXPECT_EQ(changes, 3);
    b.SetBounds(0, 0, 17, 134);
    b.CalcLayout(0);
    EXPECT_EQ(b.PartAt(5, 5), 0);
    EXPECT_EQ(b.PartAt(5, 20), 2);  // the thumb lies over the track
    EXPECT_EQ(b.PartAt(5, 100), 1);
    EXPECT_EQ(b.PartAt(5, 130), 3);
    EXPECT_EQ(b.PartAt(20, 5), TScrollBarEx::NoPart);
}

class ScrollBarExMouseTest : public testing::Test {
protected:
    void SetUp() override {
        FakeNow() = 1000;
        SetTickSource(FakeTicks);
        form.SetBounds(0, 0, 100, 300);
        bar.SetParent(&form);
        bar.SetBounds(10, 10, 17, 200);
        bar.Max = 100;
        bar.PageSize = 10;
        bar.LargeChange = 10;
        bar.Parts = 0xFF;
        bar.OnChange = [this](TScrollBarEx&) { ++changes; };
        bar.OnRelease = [this](TScrollBarEx&) { ++releases; };
        bar.OnButtonClick = [this](TScrollBarEx&, Byte part) { clicks.push_back(part); };
        bar.OnThumbTrack = [this](TScrollBarEx&) { ++tracks; };
        form.Show();
        bar.CalcLayout(0);
    }
    void TearDown() override { SetTickSource(nullptr); }
    void Wait(Cardinal ms) {
        for (Cardinal i = 0; i < ms; i += 10) {
            FakeNow() += 10;
            PumpWideMessages();
        }
    }
    HWND H() { return bar.Handle(); }

    TForm form;
    TScrollBarEx bar;
    int changes = 0, releases = 0, tracks = 0;
    std::vector<Byte> clicks;
};

TEST_F(ScrollBarExMouseTest, HoldingAnArrowRepeats) {
    const int y = bar.PartRect(3).top + 5;
    InjectMouseMove(H(), 5, y);
    InjectMouseDown(H(), 0, 5, y);
    PumpWideMessages();
    EXPECT_EQ(bar.Position(), 1);  // once at once
    Wait(450);
    EXPECT_EQ(bar.Position(), 1);
    Wait(100);
    EXPECT_GE(bar.Position(), 2);
    const Integer at = bar.Position();
    Wait(200);
    EXPECT_EQ(bar.Position(), at + 4);  // then every 50 ms
    InjectMouseUp(H(), 0, 5, y);
    PumpWideMessages();
    Wait(200);
    EXPECT_EQ(bar.Position(), at + 4);
    EXPECT_EQ(releases, 1);
}

TEST_F(ScrollBarExMouseTest, TrackPagesUntilTheThumbReachesTheCursor) {
    const int y = (bar.PartRect(1).top + bar.PartRect(1).bottom) / 2;
    InjectMouseMove(H(), 5, y);
    InjectMouseDown(H(), 0, 5, y);
    PumpWideMessages();
    EXPECT_EQ(bar.Position(), 10);
    Wait(3000);
    EXPECT_GT(bar.Position(), 10);
    EXPECT_LT(bar.Position(), 90);  // stopped under the cursor, not at the end
    const RECT thumb = bar.PartRect(2);
    EXPECT_TRUE(y >= thumb.top && y < thumb.bottom) << thumb.top << " " << thumb.bottom;
    InjectMouseUp(H(), 0, 5, y);
    PumpWideMessages();
}

TEST_F(ScrollBarExMouseTest, ExtraButtonsClickOnlyWhenReleasedOverThem) {
    const RECT b4 = bar.PartRect(4), b6 = bar.PartRect(6);
    InjectMouseDown(H(), 0, 5, b4.top + 3);
    InjectMouseUp(H(), 0, 5, b4.top + 3);
    InjectMouseDown(H(), 0, 5, b6.top + 3);
    InjectMouseUp(H(), 0, 5, b4.top + 3);
    PumpWideMessages();
    EXPECT_EQ(clicks, std::vector<Byte>{4});
    EXPECT_EQ(releases, 2);
    EXPECT_EQ(bar.PressedPart(), TScrollBarEx::NoPart);
    EXPECT_EQ(changes, 0);
}

TEST_F(ScrollBarExMouseTest, DraggingTheThumbAndLosingTheCapture) {
    bar.Max = 100000;
    bar.PageSize = 1000;
    bar.CalcLayout(0);
    const int y = bar.PartRect(2).top + 2;
    InjectMouseDown(H(), 0, 5, y);
    InjectMouseMove(H(), 5, bar.PartRect(1).bottom + 50);  // beyond the end
    PumpWideMessages();
    EXPECT_EQ(bar.Position(), 99000);  // the full position, past 32767
    EXPECT_EQ(tracks, 2);
    // Another window taking the capture ends the press.
    HWND other = form.Handle();
    SetCapture(other);
    PumpWideMessages();
    EXPECT_EQ(bar.PressedPart(), TScrollBarEx::NoPart);
    EXPECT_EQ(releases, 1);
    ReleaseCapture();
}

// The bar paints in the interface's colour set, in its light and its dark
// form: the buttons on the face colour, a pressed one in the pressed
// colour, the track lighter than the face (darker on a dark face). (It
// painted in the system's colours whatever the toolbars' background.)
TEST_F(ScrollBarExMouseTest, PaintsPressedPartAndTrackInTheInterfacesColours) {
    const TGuiColors kept = GuiColors();
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        TGuiColors colors = GuiColorTable(dark);
        SetFaceColors(colors, dark ? RGB(40, 60, 80) : RGB(224, 216, 208));
        SetGuiColors(colors);
        InvalidateRect(H(), nullptr, false);
        PumpWideMessages();
        const int y = bar.PartRect(0).top + 8;
        InjectMouseDown(H(), 0, 5, y);
        PumpWideMessages();
        HDC dc = GetDC(H());
        const COLORREF pressed = GetPixel(dc, 3, y);
        const COLORREF track = GetPixel(dc, 3, bar.PartRect(1).bottom - 2);
        const COLORREF face = GetPixel(dc, 3, bar.PartRect(3).top + 3);
        ReleaseDC(H(), dc);
        EXPECT_EQ(pressed, colors.Pressed);
        EXPECT_EQ(face, colors.Face);
        EXPECT_EQ(track, dark ? RGB(30, 45, 60) : RGB(239, 235, 231));
        InjectMouseUp(H(), 0, 5, y);
        PumpWideMessages();
    }
    SetGuiColors(kept);
}

}  // namespace
