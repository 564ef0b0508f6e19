// The document bar docked inside the toolbar band: it stands in the band's
// bar 30, its documents that do not fit drop out of that bar, and docked
// elsewhere again it goes back into the main window. And how the band lays
// its bars out: drawn again only where they changed, widths kept on request.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "commands/toolbars/CommandBar.h"
#include "commands/toolbars/CommandBarBand.h"
#include "commands/toolbars/ToolbarImages.h"
#include "commands/toolbars/ToolbarManager.h"
#include "commands/toolbars/ToolbarSettings.h"
#include "document/model/DocOpeningOptions.h"
#include "document/model/Document.h"
#include "foundation/settings/Options.h"
#include "platform/gui/User.h"
#include "shell/mainwindow/DocBar.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/dragdrop/DocDropTarget.h"
#include "tests/common/Sandbox.h"

namespace {

struct TDocBarInBandFixture : ::testing::Test {
    void SetUp() override {
        view = Options.View;
        Options.View.DocBar = true;
        Options.View.DocBarAlign = TDocBar::dpEmbedded;
        Options.View.Flags = 0;
        Options.View.ToolbarAlign = 0;
        GetToolbarManager().Settings(0).Reset();
        host.SetBounds(0, 0, 2000, 700);
        band.SetParent(&host);
        band.SetBounds(0, 0, 2000, 60);
        bar.SetParent(&host);
        band.SetDocBar(&bar);
    }
    void TearDown() override {
        d.CloseAll();
        Options.View = view;
        GetToolbarManager().Settings(0).Reset();
    }
    void Open(int count, int first = 10) {
        for (int i = 0; i < count; ++i) {
            const std::string path = qrv::test::SandboxFile("doc" + std::to_string(i + first) + ".txt");
            std::ofstream(path, std::ios::binary) << "Text " << i;
            ASSERT_TRUE(d.OpenDocument(path, fiDetect, 0));
        }
    }
    std::vector<TDoc*> DocsOf(const TDocBar& b) const {
        std::vector<TDoc*> docs;
        for (const TDocBar::TButton& button : b.Buttons()) docs.push_back(button.Document);
        return docs;
    }
    TViewOptions view;
    TDocDispatcher& d = GetDocDispatcher();
    TWinControl host;
    TCommandBarBand band;
    TDocBar bar;
};

TEST_F(TDocBarInBandFixture, ItStandsInBar30AndTheDocumentsThatDoNotFitDropOutOfIt) {
    Open(9);
    // The stored records are taken when the band is first filled.
    band.Refresh(d.ActiveDoc);
    GetToolbarManager().Settings(0).CommandRows = 1;
    band.RebuildBars();
    TCommandBar& slot = *band.Bar(DocumentBarIndex);
    ASSERT_TRUE(slot.Visible()) << "bar 30 shows while the document bar is docked in the band";
    ASSERT_TRUE(bar.Embedded());
    EXPECT_EQ(bar.Parent(), &slot);
    EXPECT_EQ(bar.Left(), 3);
    EXPECT_EQ(bar.Top(), 3);
    EXPECT_EQ(bar.Width(), slot.Width() - 6);
    EXPECT_EQ(bar.Height(), slot.Height() - 6);

    // One row of buttons 120 pixels wide (at least), the rest below.
    const TToolbarMetrics& m = ToolbarMetrics();
    const Integer perRow = std::max(1, bar.Width() / TDocBar::EmbeddedButtonWidth);
    EXPECT_EQ(bar.ButtonsPerRow, perRow);
    ASSERT_EQ(bar.Buttons().size(), static_cast<std::size_t>(perRow));
    const RECT first = bar.Buttons()[0].Rect;
    EXPECT_EQ(first.left, m.Spacing - 2);
    EXPECT_EQ(first.bottom - first.top, m.ButtonSize);
    ASSERT_NE(bar.PartnerBar, nullptr);
    TDocBar& over = *bar.PartnerBar;
    EXPECT_TRUE(over.IsOverflowBar);
    std::vector<TDoc*> all = DocsOf(bar);
    for (TDoc* doc : DocsOf(over)) all.push_back(doc);
    EXPECT_EQ(all, std::vector<TDoc*>(d.Docs.begin(), d.Docs.end())) << "the overflow bar holds the others in order";
    EXPECT_FALSE(over.MoreVisible);
    EXPECT_EQ(over.Buttons()[0].Rect.top, 0) << "under a strip at the top its rows start at its top";

    // The overflow bar drops out under the slot; its container is its size.
    ASSERT_TRUE(slot.HasOverflow());
    slot.Expand();
    ASSERT_NE(slot.OverflowBar(), nullptr);
    EXPECT_TRUE(slot.OverflowBar()->Visible());
    EXPECT_EQ(over.Parent(), slot.OverflowBar());
    EXPECT_EQ(slot.OverflowBar()->Width(), over.Width() + 6);
    EXPECT_EQ(slot.OverflowBar()->Height(), over.Height() + 2);
    slot.Collapse();

    // A click on a document of the overflow bar activates it, and both bars
    // mark it.
    TDoc* last = d.Docs[d.Docs.Count() - 1];
    d.Activate(d.Docs[0]);
    bar.SelectDocument(d.Docs[0], false);
    over.ClickButton(static_cast<Integer>(over.Buttons().size()) - 1, false, false);
    EXPECT_EQ(d.ActiveDoc, last);
    EXPECT_EQ(bar.ActiveIndex, -1);
    EXPECT_EQ(over.ActiveIndex, static_cast<Integer>(over.Buttons().size()) - 1);

    // Closing all but one: nothing is left to drop out.
    while (d.Docs.Count() > 1) d.CloseDocument(d.Docs[d.Docs.Count() - 1], true);
    bar.Refresh();
    EXPECT_EQ(bar.Buttons().size(), 1u);
    EXPECT_FALSE(slot.HasOverflow());

    // Docked at the top again it goes back into the window with all its
    // documents.
    Open(2, 30);
    Options.View.DocBarAlign = TDocBar::dpTop;
    const RECT rest = PlaceDocBar(bar, RECT{0, 60, 2000, 700});
    EXPECT_FALSE(bar.Embedded());
    EXPECT_EQ(bar.Parent(), &host);
    EXPECT_EQ(bar.Buttons().size(), 3u);
    EXPECT_EQ(rest.top, 60 + TDocBar::Thickness()) << "it takes its row of the window again";
    band.Refresh(d.ActiveDoc);
    EXPECT_FALSE(slot.Visible()) << "bar 30 goes with it";
}

// Bar 30 is in the band while the document bar is on and docked there,
// unless it is to show only with several documents open and one is
// (customising shows it all the same).
TEST_F(TDocBarInBandFixture, Bar30IsInTheMaskWhileTheDocumentBarIsDockedInTheBand) {
    struct TCase {
        const char* Name;
        bool DocBar;
        Byte Align;
        bool OnlyForSeveral;
        int Documents;
        bool Customizing;
        bool Shown;
    };
    const TCase cases[] = {
        {"docked in the band", true, TDocBar::dpEmbedded, false, 1, false, true},
        {"switched off", false, TDocBar::dpEmbedded, false, 1, false, false},
        {"docked at the bottom", true, TDocBar::dpBottom, false, 1, false, false},
        {"one document, shown only for several", true, TDocBar::dpEmbedded, true, 1, false, false},
        {"two documents, shown only for several", true, TDocBar::dpEmbedded, true, 2, false, true},
        {"one document while customising", true, TDocBar::dpEmbedded, true, 1, true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        d.CloseAll();
        Open(c.Documents);
        Options.View.DocBar = c.DocBar;
        Options.View.DocBarAlign = c.Align;
        Options.View.Flags = c.OnlyForSeveral ? 0x100 : 0;
        const Cardinal mask = TCommandBarBand::ComputeMask(GetToolbarManager().Settings(0), nullptr, c.Customizing);
        EXPECT_EQ((mask >> DocumentBarIndex) & 1, c.Shown ? 1u : 0u);
    }
}

// The bars' edge lines follow the band's placement; in a column the help
// bar above the document bar has no bottom line (the document bar's top
// line stands there), and gets it back, drawn alone, when the document
// bar leaves the band.
TEST_F(TDocBarInBandFixture, TheHelpBarAboveTheDocumentBarInAColumnHasNoBottomLine) {
    struct TCase {
        const char* Name;
        Byte Align;
        Byte DocBarAlign;
        Byte Help;
        Byte Other;
    };
    const TCase cases[] = {
        {"at the top, the document bar in the band", 0, TDocBar::dpEmbedded, 3, 3},
        {"at the left, the document bar in the band", 1, TDocBar::dpEmbedded, 6, 14},
        {"at the right, the document bar in the band", 2, TDocBar::dpEmbedded, 5, 13},
        {"at the left, the document bar at the top", 1, TDocBar::dpTop, 14, 14},
        {"at the right, the document bar at the bottom", 2, TDocBar::dpBottom, 13, 13},
    };
    Open(1);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Options.View.ToolbarAlign = c.Align;
        Options.View.DocBarAlign = c.DocBarAlign;
        band.SetBounds(0, 0, c.Align == 0 ? 2000 : 200, c.Align == 0 ? 60 : 700);
        band.Refresh(d.ActiveDoc);
        EXPECT_EQ(band.Bar(HelpBar)->EdgeFlags, c.Help);
        EXPECT_EQ(band.Bar(3)->EdgeFlags, c.Other);
    }

    // The document bar docked at the top again: only the help bar's bottom
    // line is drawn again.
    Options.View.ToolbarAlign = 1;
    Options.View.DocBarAlign = TDocBar::dpEmbedded;
    band.SetBounds(0, 0, 200, 700);
    band.Refresh(d.ActiveDoc);
    host.HandleNeeded();
    TCommandBar& help = *band.Bar(HelpBar);
    ASSERT_TRUE(help.HandleAllocated());
    ASSERT_EQ(help.EdgeFlags, 6);
    ValidateRect(help.Handle(), nullptr);
    Options.View.DocBarAlign = TDocBar::dpTop;
    band.Refresh(d.ActiveDoc);
    EXPECT_EQ(help.EdgeFlags, 14);
    RECT update{};
    ASSERT_TRUE(GetUpdateRect(help.Handle(), &update, false)) << "the new bottom line is not drawn";
    EXPECT_EQ(update.top, help.Height() - 1);
    EXPECT_EQ(update.bottom, help.Height());
}

// The bars on the band's far side: every bar of the column at the right
// edge, and at the top the document bar after the help bar while the
// strip does not scroll.
TEST_F(TDocBarInBandFixture, TheBarsOnTheFarSideAreMarked) {
    struct TCase {
        const char* Name;
        Byte Align;
        int Length;
        bool HelpShown;
        bool DocumentBar;
        bool Other;
    };
    const TCase cases[] = {
        {"at the top, all bars in the strip", 0, 2000, true, true, false},
        {"at the top, scrolling", 0, 700, true, false, false},
        {"at the top, the help bar switched off", 0, 2000, false, false, false},
        {"at the left", 1, 900, true, false, false},
        {"at the right", 2, 900, true, true, true},
    };
    Open(1);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Options.View.ToolbarAlign = c.Align;
        GetToolbarManager().Settings(0).SetBarDisabled(HelpBar, !c.HelpShown);
        band.SetBounds(0, 0, c.Align == 0 ? c.Length : 200, c.Align == 0 ? 60 : c.Length);
        band.Refresh(d.ActiveDoc);
        band.Layout();
        if (c.Align == 0) {
            ASSERT_EQ(band.Scrolling(), c.Length == 700);
        }
        EXPECT_EQ(band.Bar(DocumentBarIndex)->FarSide, c.DocumentBar);
        EXPECT_EQ(band.Bar(HelpBar)->FarSide, c.Align == 2);
        EXPECT_EQ(band.Bar(3)->FarSide, c.Other);
    }
}

// A band laid out again draws again only where its bars moved, came or
// went; with keep the bars keep the widths they have.
TEST_F(TDocBarInBandFixture, TheBandIsDrawnAgainOnlyWhereItsBarsChanged) {
    Open(1);
    band.Refresh(d.ActiveDoc);
    host.HandleNeeded();
    ASSERT_TRUE(band.HandleAllocated());
    band.Layout();
    ValidateRect(band.Handle(), nullptr);
    band.Layout();
    RECT update{};
    EXPECT_FALSE(GetUpdateRect(band.Handle(), &update, false)) << "nothing moved, nothing is drawn";

    // The Format bar (3) switched off: the bars from its place on move left.
    TCommandBar& format = *band.Bar(3);
    const int formatLeft = format.Left();
    GetToolbarManager().Settings(0).SetBarDisabled(3, true);
    band.Refresh(d.ActiveDoc);
    ASSERT_FALSE(format.Visible());
    ASSERT_TRUE(GetUpdateRect(band.Handle(), &update, false));
    EXPECT_EQ(update.left, formatLeft) << "the bars before it are not drawn again";
    EXPECT_TRUE(IsWindowRedrawOn(band.Handle())) << "the band draws again after the layout";

    // Keep: a bar's width stays as it is.
    TCommandBar& edit = *band.Bar(1);
    const int width = edit.Width();
    edit.SetBounds(edit.Left(), edit.Top(), width + 17, edit.Height());
    band.Layout(true);
    EXPECT_EQ(edit.Width(), width + 17);
    band.Layout();
    EXPECT_EQ(edit.Width(), width);
}

// A button dragged off the band's document bar over the documents that
// dropped out of it: the insertion mark stands on the overflow bar and
// none on the band's; back over the band's bar the mark goes with it; let
// go over the overflow bar, the document takes the place marked there.
TEST_F(TDocBarInBandFixture, ADraggedButtonIsMarkedOnTheBarOfThePairItIsOver) {
    Open(9);
    band.Refresh(d.ActiveDoc);
    GetToolbarManager().Settings(0).CommandRows = 1;
    band.RebuildBars();
    host.HandleNeeded();
    TCommandBar& slot = *band.Bar(DocumentBarIndex);
    ASSERT_TRUE(slot.HasOverflow());
    slot.Expand();
    ASSERT_NE(bar.PartnerBar, nullptr);
    TDocBar& over = *bar.PartnerBar;
    ASSERT_TRUE(over.HandleAllocated() && over.Visible());
    ASSERT_GE(over.Buttons().size(), 2u);
    ASSERT_GE(bar.Buttons().size(), 2u);
    const HWND wnd = bar.Handle();
    const auto mouse = [&](UINT message, POINT p) {
        SendMessage(wnd, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(p.x, p.y));
    };
    // Points of the overflow bar in the pressed bar's pixels (it has the
    // mouse while the button is dragged).
    const auto onOver = [&](POINT p) { return bar.ScreenToClient(over.ClientToScreen(p)); };
    const RECT first = bar.Buttons()[0].Rect;
    const RECT next = bar.Buttons()[1].Rect;
    const RECT second = over.Buttons()[1].Rect;
    TDoc* dragged = bar.Buttons()[0].Document;
    TDoc* after = over.Buttons()[1].Document;
    const int midY = (first.top + first.bottom) / 2;
    mouse(WM_LBUTTONDOWN, POINT{first.left + 10, midY});
    mouse(WM_MOUSEMOVE, POINT{first.left + 30, midY});

    const POINT overSecond = onOver(POINT{second.left + 5, (second.top + second.bottom) / 2});
    mouse(WM_MOUSEMOVE, overSecond);
    EXPECT_TRUE(over.DropMarkShown()) << "the mark stands on the overflow bar";
    EXPECT_EQ((over.DropMark().left + over.DropMark().right) / 2, second.left);
    EXPECT_FALSE(bar.DropMarkShown()) << "and on no other";

    // Past the middle of the band's second button: the place after it.
    mouse(WM_MOUSEMOVE, POINT{next.right - 5, midY});
    EXPECT_TRUE(bar.DropMarkShown()) << "back on the band's bar the mark is there";
    EXPECT_EQ((bar.DropMark().left + bar.DropMark().right) / 2, next.right);
    EXPECT_FALSE(over.DropMarkShown()) << "and gone from the overflow bar";

    mouse(WM_MOUSEMOVE, overSecond);
    mouse(WM_LBUTTONUP, overSecond);
    EXPECT_FALSE(bar.DropMarkShown() || over.DropMarkShown()) << "no mark is left after the drop";
    const Integer at = d.Docs.IndexOf(dragged);
    ASSERT_GE(at, 0);
    ASSERT_LT(at + 1, d.Docs.Count());
    EXPECT_EQ(d.Docs[at + 1], after) << "the document went where the overflow bar marked";
}

// A drag from another window over a button of the overflow bar arms that
// document for the pair (the band's bar keeps it, which the main window's
// timer activates), as one over the band's bar does.
TEST_F(TDocBarInBandFixture, ADragOverTheOverflowBarsButtonArmsItsDocumentForThePair) {
    Open(9);
    band.Refresh(d.ActiveDoc);
    GetToolbarManager().Settings(0).CommandRows = 1;
    band.RebuildBars();
    host.HandleNeeded();
    TCommandBar& slot = *band.Bar(DocumentBarIndex);
    ASSERT_TRUE(slot.HasOverflow());
    slot.Expand();
    ASSERT_NE(bar.PartnerBar, nullptr);
    TDocBar& over = *bar.PartnerBar;
    ASSERT_TRUE(over.HandleAllocated() && over.Visible());
    const Integer savedEdit = Options.Edit.Flags;
    Options.Edit.Flags |= 0x1;
    TDocBarDropTarget target(over);
    TDragData drag;
    drag.Entries = {{"text/plain", "words"}};
    drag.Keys = MK_LBUTTON;
    drag.Allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    const RECT r = over.Buttons()[0].Rect;
    drag.Point = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    d.Activate(d.Docs[0]);
    EXPECT_EQ(target.DragOver(drag), DROPEFFECT_MOVE);
    TDoc* armed = over.Buttons()[0].Document;
    EXPECT_EQ(bar.DropHoverDocument, armed) << "the band's bar keeps the pair's document";
    EXPECT_EQ(over.DropHoverDocument, nullptr);
    TDocBarDropTarget::ActivateHoverDocument(bar);
    EXPECT_EQ(d.ActiveDoc, armed);
    target.DragLeave();
    EXPECT_EQ(bar.DropHoverDocument, nullptr);
    Options.Edit.Flags = savedEdit;
}

}  // namespace
