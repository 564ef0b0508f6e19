// The hyperlink text box: links read from the coded text, wrapping at
// spaces, rules and over-wide items, clicks, double clicks, drags, hints
// and scrolling.

#include <gtest/gtest.h>

#include "foundation/app/App.h"
#include "foundation/controls/HyperBox.h"
#include "foundation/controls/ScrollBarEx.h"
#include "platform/gui/Form.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"

namespace {

int TextWidth(THyperBox& box, const WideString& s) {
    HDC dc = CreateCompatibleDC(0);
    SelectObject(dc, box.Font(false, false));
    SIZE size;
    GetTextExtentPoint32W(dc, s.data(), static_cast<int>(s.size()), size);
    DeleteDC(dc);
    return size.cx;
}

std::vector<WideString> LineTexts(const THyperBox& box) {
    std::vector<WideString> out;
    for (const auto& line : box.Lines)
        out.push_back(box.Text.substr(static_cast<std::size_t>(line->Start), static_cast<std::size_t>(line->Length)));
    return out;
}

LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

class HyperBoxTest : public testing::Test {
protected:
    void SetUp() override {
        box.SetBounds(0, 0, 300, 200);
        y0 = box.Margin + 2;  // inside the first line
    }
    void Lay(const WideString& text, int width = 0) {
        box.Text = text;
        box.LayoutText(width);
    }
    void Press(int x, int y) { box.Perform(WM_LBUTTONDOWN, 0, At(x, y)); }
    void Move(int x, int y) { box.Perform(WM_MOUSEMOVE, 0, At(x, y)); }
    void Release(int x, int y) { box.Perform(WM_LBUTTONUP, 0, At(x, y)); }

    THyperBox box;
    int y0 = 0;
};

TEST_F(HyperBoxTest, LinksCarryIdsSubIdsAndHints) {
    EXPECT_EQ(MakeHyperLink(12, u"Heading"), u"\1\2" u"12\3Heading\1");
    EXPECT_EQ(MakeHyperLink2(12, 3, u"x"), u"\1\2" u"12:3\3x\1");
    Lay(MakeHyperLink(12, u"Heading") + u" " + MakeHyperLink2(12, 3, u"Sub") + u" \5\2" u"7\3\4tip\4Off\5 " +
        u"\1\2-4\3\6\1");
    ASSERT_EQ(box.Links.size(), 4u);
    const THyperBoxHLink& a = box.Links[0];
    EXPECT_EQ(a.Id, 12);
    EXPECT_EQ(a.SubId, 0);
    EXPECT_FALSE(a.Inactive);
    EXPECT_EQ(box.Links[1].SubId, 3);
    EXPECT_TRUE(box.Links[2].Inactive);
    EXPECT_EQ(box.Links[2].Hint, u"tip");
    EXPECT_EQ(box.Links[3].Id, -4);
    // Hidden parts take no width: the visible text is what is measured.
    EXPECT_EQ(box.Lines.size(), 1u);
    EXPECT_EQ(box.LinkByIndex(a.StartIndex + 5), &a);
    EXPECT_EQ(box.LinkByIndex(a.EndIndex + 1), nullptr);
}

TEST_F(HyperBoxTest, WrapsAtSpacesCutsLongWordsAndKeepsRulesApart) {
    const int w = TextWidth(box, u"abc d");
    // Lines are built for the width less the two margins.
    Lay(u"abc def", w + 2 * THyperBox::LeftMargin);
    EXPECT_EQ(LineTexts(box), (std::vector<WideString>{u"abc ", u"def"}));
    // No space on the line: the word is cut where the width ends.
    const int three = TextWidth(box, u"aaa");
    Lay(u"aaaaaaa", three + 2 * THyperBox::LeftMargin);
    for (const WideString& line : LineTexts(box)) EXPECT_LE(line.size(), 3u);
    EXPECT_EQ(box.LineCount(), 3);
    // A rule ends the line before it and stands alone.
    Lay(u"ab\x11" u"cd\rx");
    EXPECT_EQ(LineTexts(box), (std::vector<WideString>{u"ab", u"\x11", u"cd\r", u"x"}));
    EXPECT_TRUE(box.Lines[1]->Rule);
    // An item wider than the whole width still takes a line of its own.
    Lay(u"\x08\x08", 2 * THyperBox::LeftMargin + 3);
    EXPECT_EQ(box.LineCount(), 2);
    // No-break spaces never break.
    Lay(u"abc\u00A0def", w + 2 * THyperBox::LeftMargin);
    EXPECT_EQ(LineTexts(box)[0], u"abc\u00A0d");
}

TEST_F(HyperBoxTest, ClicksAndDoubleClicks) {
    std::vector<std::tuple<Integer, Integer, bool>> clicks;
    box.OnLinkClick = [&](THyperBox&, const THyperBoxHLink& l, POINT, bool dbl) {
        clicks.emplace_back(l.Id, l.SubId, dbl);
    };
    Lay(MakeHyperLink2(12, 3, u"Heading") + u"\r\5\2" u"9\3Plain\5");
    const int x = THyperBox::LeftMargin + 2;
    const int y1 = y0 + box.GetLineHeight();
    Press(x, y0);
    Release(x, y0);
    // Released elsewhere: no click.
    Press(x, y0);
    Release(x + 200, y0);
    // An inactive link ignores clicks but answers double clicks.
    Press(x, y1);
    Release(x, y1);
    box.Perform(WM_LBUTTONDBLCLK, 0, At(x, y1));
    using C = std::tuple<Integer, Integer, bool>;
    EXPECT_EQ(clicks, (std::vector<C>{C{12, 3, false}, C{9, 0, true}}));
    EXPECT_EQ(box.PressedLink, nullptr);
}

TEST_F(HyperBoxTest, MovingFivePixelsStartsADrag) {
    Lay(MakeHyperLink(5, u"Dragged text"));
    box.AllowDrag = true;
    int clicks = 0, drags = 0, ends = 0;
    box.OnLinkClick = [&](THyperBox&, const THyperBoxHLink&, POINT, bool) { ++clicks; };
    box.OnDragLink = [&](THyperBox&, int& cursor) {
        ++drags;
        cursor = 3;
    };
    box.OnDragEnd = [&](THyperBox&) { ++ends; };
    const int x = THyperBox::LeftMargin + 10;
    Press(x, y0);
    Move(x + 4, y0);
    EXPECT_FALSE(box.Dragging);
    Release(x + 4, y0);
    EXPECT_EQ(clicks, 1);  // still a click
    Press(x, y0);
    Move(x + 5, y0);
    EXPECT_TRUE(box.Dragging);
    EXPECT_EQ(clicks, 2);  // the dragged link is selected first
    Move(x + 9, y0);
    Release(x + 9, y0);
    EXPECT_FALSE(box.Dragging);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(drags, 2);
    EXPECT_EQ(ends, 1);
}

TEST_F(HyperBoxTest, HintsComeFromTheOwnerForActiveLinks) {
    Lay(MakeHyperLink2(4, 2, u"Tip") + u" \5\2" u"8\3Off\5");
    box.OnLinkHint = [](THintInfo& info, Integer id, Integer sub) {
        info.HintStr = u"hint " + WideString(1, u'0' + id) + WideString(1, u'0' + sub);
    };
    THintInfo info;
    info.CursorPos = POINT{THyperBox::LeftMargin + 2, y0};
    EXPECT_EQ(box.Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)), 0);
    EXPECT_EQ(info.HintStr, u"hint 42");
    EXPECT_EQ(info.ReshowTimeout, 300);
    EXPECT_EQ(info.HintData, &box.Links[0]);
    THintInfo off;
    off.CursorPos = POINT{THyperBox::LeftMargin + TextWidth(box, u"Tip O"), y0};
    EXPECT_EQ(box.Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&off)), 1);
    EXPECT_TRUE(off.HintStr.empty());
}

TEST_F(HyperBoxTest, ScrollsWhenLinesExceedTheVisibleOnes) {
    WideString text;
    for (int i = 0; i < 6; ++i) text += MakeHyperLink(i, u"Line") + u"\r";
    int top = 9;
    box.VisibleLines = 2;
    box.Text = text;
    box.LayoutText(0, &top);
    EXPECT_EQ(box.LineCount(), 6);
    EXPECT_EQ(top, 4);  // limited to count - visible
    EXPECT_TRUE(box.ScrollBar->Visible());
    EXPECT_EQ(box.ScrollBar->Max, 6);  // its last position shows the last two lines
    EXPECT_EQ(box.ScrollBar->Position(), 4);
    EXPECT_EQ(box.ScrollBar->PageSize, 2);
    EXPECT_EQ(box.LayoutWidth, 300 - 2 * THyperBox::LeftMargin - GetSystemMetrics(SM_CXVSCROLL));
    const THyperBoxHLink* link = box.LinkAt(THyperBox::LeftMargin + 2, y0);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->Id, 4);
    EXPECT_EQ(box.LinkAt(THyperBox::LeftMargin + 2, y0 + 2 * box.GetLineHeight()), nullptr);
    box.ScrollBar->SetPosition(1);
    EXPECT_EQ(top, 1);
    // Few lines: no bar, back to the top.
    box.VisibleLines = 10;
    box.LayoutText(0, &top);
    EXPECT_FALSE(box.ScrollBar->Visible());
    EXPECT_EQ(top, 0);
}

TEST_F(HyperBoxTest, PaintsLinksInTheLinkColourAndRulesAcrossTheLine) {
    auto app = std::make_unique<TApp>();
    TForm form;
    form.SetBounds(50, 50, 320, 220);
    box.SetParent(&form);
    box.VisibleLines = 8;
    form.Show();
    Lay(u"\x0C" + MakeHyperLink(1, u"Bold link") + u"\x0C \x06 \x07 \x08 \x09 \x0B \x13" u"255\x13 " +
        u"\x0E" u"32768\x0E green\x0E\x0E\r\x11\x10" u"65535\x10\x16" u"centred\x16 \x14indented\x14 \x12" u"3\x12 " +
        u"\x0F high\x0F" + WideString(40, u'w'));
    app->ProcessMessages();
    HDC dc = GetDC(box.Handle());
    auto count = [&](int y1, int y2, auto match) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = 0; x < box.Width(); ++x) n += match(GetPixel(dc, x, y));
        return n;
    };
    const int h = box.GetLineHeight();
    const int m = box.Margin;
    auto channel = [](COLORREF c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
    // The link in blue, the swatch in red, the text run in green.
    EXPECT_GT(count(m, m + h, [&](COLORREF c) { return channel(c, 16) > 160 && channel(c, 0) < 100; }), 10);
    EXPECT_GT(count(m, m + h, [&](COLORREF c) { return c == RGB(255, 0, 0); }), 50);
    EXPECT_GT(count(m, m + h, [&](COLORREF c) { return channel(c, 8) > 90 && channel(c, 0) < 60; }), 5);
    // The rule's band on the second line, the yellow background of the third.
    EXPECT_GT(count(m + h, m + 2 * h, [](COLORREF c) { return c == RGB(192, 192, 255); }), 100);
    EXPECT_GT(count(m + 2 * h, m + 3 * h, [](COLORREF c) { return c == RGB(255, 255, 0); }), 100);
    ReleaseDC(box.Handle(), dc);
    box.SetParent(nullptr);
    form.Hide();
}

// Highlighted text inside a link stays grey while the link is not hot; the
// rest of the link is in the link colour, and the whole link in the hot
// colour under the mouse.
TEST_F(HyperBoxTest, AHighlightedPartOfALinkStaysGreyUntilTheLinkIsHot) {
    auto app = std::make_unique<TApp>();
    TForm form;
    form.SetBounds(50, 50, 320, 220);
    box.SetParent(&form);
    box.BackColor = RGB(255, 255, 255);
    box.VisibleLines = 8;
    form.Show();
    Lay(MakeHyperLink(1, u"\x0FWWWWWWWW\x0F MMMMMMMM"));
    app->ProcessMessages();
    const int h = box.GetLineHeight();
    const int split = box.LeftMargin + TextWidth(box, u"WWWWWWWW ");
    auto count = [&](int x1, int x2, auto match) {
        app->ProcessMessages();
        HDC dc = GetDC(box.Handle());
        int n = 0;
        for (int y = box.Margin; y < box.Margin + h; ++y)
            for (int x = x1; x < x2; ++x) n += match(GetPixel(dc, x, y));
        ReleaseDC(box.Handle(), dc);
        return n;
    };
    auto channel = [](COLORREF c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
    const auto grey = [&](COLORREF c) {
        return channel(c, 0) == channel(c, 8) && channel(c, 8) == channel(c, 16) && channel(c, 0) > 100 &&
               channel(c, 0) < 200;
    };
    const auto blue = [&](COLORREF c) { return channel(c, 16) > 160 && channel(c, 0) < 100; };
    const auto red = [&](COLORREF c) { return channel(c, 0) > 160 && channel(c, 16) < 100; };
    EXPECT_GT(count(box.LeftMargin, split, grey), 10) << "the highlighted part";
    EXPECT_EQ(count(box.LeftMargin, split, blue), 0);
    EXPECT_GT(count(split, box.Width() - 4, blue), 10) << "the rest in the link colour";
    Move(split + 4, box.Margin + h / 2);
    EXPECT_GT(count(box.LeftMargin, split, red), 10) << "hot: all of it in the hot colour";
    EXPECT_EQ(count(box.LeftMargin, split, grey), 0);
    box.SetParent(nullptr);
    form.Hide();
}

}  // namespace
