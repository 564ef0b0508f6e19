/*
 * Checks the view side of a document: unit conversion, zoom, scrolling, view modes and print
 * preview, with the values worked out for 96 pixels per inch. Documents built with true have no
 * window and cover the arithmetic and the stored state; those built with false get a window whose
 * client size the tests set by hand, since fitting and clamping depend on it. Several tests also
 * write the global options, the main form or the shared dispatcher, so the order of their steps
 * matters.
 */
#include <gtest/gtest.h>

#include "document/model/Document.h"
#include "document/model/undo/PostActions.h"
#include "document/model/Section.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/graphics/ScreenScaling.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/docwindow/DocForm.h"
#include "shell/mainwindow/Main.h"

namespace {

class DocView : public testing::Test {
protected:
    // The expected pixel counts hold only at this resolution: half an inch, 720 twips, is 48
    // pixels at 96 per inch.
    void SetUp() override { SetScreenPixelsPerInch(96); }
};

TEST_F(DocView, UnitConversions) {
    TDoc doc(true);
    struct Case {
        Integer zoom;
        // Font heights are negative and never come out smaller than 3 pixels here: 2 half points
        // are 1.33 pixels at 100 percent, yet give -3. 24 half points are 12 points, so 16 pixels
        // at 100 percent and 12 at 75. PixelsToTwips runs the other way: 48 pixels cover 960 twips
        // at 75 percent, because a zoomed-out pixel spans more paper.
        Integer twips720Y, scaled720At50, halfPoints2, halfPoints24, pixelsToTwips48, zoom200;
    };
    const Case cases[] = {
        {100, 48, 24, -3, -16, 720, 200},
        {75, 36, 18, -3, -12, 960, 150},
        {200, 96, 48, -3, -32, 360, 400},
    };
    for (const Case& c : cases) {
        doc.SetZoom(c.zoom);
        EXPECT_EQ(doc.TwipsToPixelsY(720), c.twips720Y) << c.zoom;
        EXPECT_EQ(doc.TwipsToPixelsX(720), c.twips720Y) << c.zoom;
        EXPECT_EQ(doc.ScaledTwipsToPixelsY(720, 50), c.scaled720At50) << c.zoom;
        EXPECT_EQ(doc.HalfPointsToFontHeight(2), c.halfPoints2) << c.zoom;
        EXPECT_EQ(doc.HalfPointsToFontHeight(24), c.halfPoints24) << c.zoom;
        EXPECT_EQ(doc.PixelsToTwips(48), c.pixelsToTwips48) << c.zoom;
        EXPECT_EQ(doc.ApplyZoom(200), c.zoom200) << c.zoom;
        EXPECT_EQ(doc.ApplyLayoutZoom(200), c.zoom200) << c.zoom;
    }
    doc.SetZoom(100);
    // Rounding half up: 7.5 pixels become 8, -7.5 become -7.
    EXPECT_EQ(doc.TwipsToPixelsY(113), 8);
    // A pixel is 15 twips at this zoom, so 113 twips are 7.53 pixels and 112 are 7.47; the pair
    // sits on either side of the rounding point.
    EXPECT_EQ(doc.TwipsToPixelsY(112), 7);
    EXPECT_EQ(doc.TwipsToPixelsY(-112), -7);
    EXPECT_EQ(doc.ScaledTwipsToPixelsX(75, 100), 5);
}

TEST_F(DocView, HeadlessZoomStoresValuesOnly) {
    TDoc doc(true);
    doc.SetZoom(150);
    EXPECT_EQ(doc.ZoomPercent, 150);
    EXPECT_EQ(doc.LayoutZoom, 150);
    // 96 pixels per inch at 150 percent make 144. The PixelPageWidth and TextHeightPixels values
    // below ignore the zoom, while the zoomed and layout values follow it: a page of 816 pixels
    // becomes 1224.
    EXPECT_EQ(doc.ZoomedResolutionY, 144);
    const TPageParams& p = doc.Sections[0]->PageParams;
    EXPECT_EQ(p.PixelPageWidth, 816);
    EXPECT_EQ(p.ZoomedPageWidth, 1224);
    EXPECT_EQ(p.ZoomedTopMargin, 144);
    EXPECT_EQ(p.LayoutLeftMargin, 144);
    EXPECT_EQ(p.TextHeightPixels, 864);
    EXPECT_EQ(p.TextWidth, 9360);
    EXPECT_EQ(doc.Window, nullptr);

    doc.SetZoom(0);
    EXPECT_EQ(doc.ZoomPercent, MinZoom);
    // Out-of-range requests are clamped, not refused. The lowest zoom of 10 percent gives 9.6
    // pixels per inch, which rounds to 10.
    EXPECT_EQ(doc.ZoomedResolutionY, 10);
    doc.SetZoom(9000);
    EXPECT_EQ(doc.ZoomPercent, MaxZoom);
}

TEST_F(DocView, FitZoomStaysWithinItsRange) {
    TDoc doc(false);
    doc.Window->ClientSize = SIZE{800, 600};
    struct Case {
        Byte mode;
        Integer width, height, zoom;
    };
    // With an 800 by 600 client, fitting the page width gives 95 percent but the whole page only
    // 54, because there the height is the tighter limit. The last three rows hit the ends of the
    // range, 10 and 500.
    const Case cases[] = {
        {zmPercent, 800, 600, 100},  {zmPageWidth, 800, 600, 95}, {zmTextWidth, 800, 600, 121},
        {zmWholePage, 800, 600, 54}, {zmTwoPages, 800, 600, 46},  {zmTwoPages, 1800, 2000, 108},
        {zmPageWidth, 10, 10, 10},   {zmWholePage, 5, 5, 10},     {zmPageWidth, 10000, 600, 500},
    };
    for (const Case& c : cases) {
        doc.Window->ClientSize = SIZE{c.width, c.height};
        doc.ZoomMode = c.mode;
        // The mode must be set first: in the fitting modes SetZoom ignores the 100 and takes the
        // computed fit, and only zmPercent keeps it.
        doc.SetZoom(100);
        EXPECT_EQ(doc.ZoomPercent, c.zoom) << int(c.mode) << " " << c.width << "x" << c.height;
        EXPECT_EQ(doc.Flag(sfWholePageFitted), false);  // consumed by the zoom change's scrolling
    }
    doc.Window->ClientSize = SIZE{5, 5};
    doc.ZoomMode = zmWholePage;
    // Called directly, without the scrolling that SetZoom brings, the computation leaves
    // sfWholePageFitted set for a later step to consume.
    EXPECT_EQ(doc.ComputeFitZoom(), 10);
    EXPECT_TRUE(doc.Flag(sfWholePageFitted));

    // The draft view fits only the text width.
    doc.Window->ClientSize = SIZE{800, 600};
    doc.ViewMode = vmDraft;
    doc.ZoomMode = zmTextWidth;
    // The text is 9360 twips or 624 pixels wide, and 800 / 624 is 128 percent. Print layout gives
    // 121 for the same window, since it leaves some room beside the text.
    EXPECT_EQ(doc.ComputeFitZoom(), 128);
    doc.ZoomMode = zmPageWidth;
    doc.ZoomPercent = 77;
    // There is no page to fit in the draft view, so the current zoom comes back unchanged.
    EXPECT_EQ(doc.ComputeFitZoom(), 77);
}

TEST_F(DocView, ScrollOriginIsClamped) {
    TDoc doc(false);
    doc.Window->ClientSize = SIZE{800, 600};
    doc.DocumentExtent = SIZE{2000, 3000};
    // The furthest origin is the extent less the client size: 2000 - 800 = 1200 across and 3000 -
    // 600 = 2400 down.
    doc.SetScrollOrigin(POINT{5000, 5000});
    EXPECT_EQ(doc.ScrollOrigin, (POINT{1200, 2400}));
    EXPECT_EQ(doc.Window->ScrollPos, (POINT{1200, 2400}));
    doc.SetScrollOrigin(POINT{-5, 10});
    EXPECT_EQ(doc.ScrollOrigin, (POINT{0, 10}));

    // The same origin again only refreshes the scroll bars.
    const Integer paints = doc.Window->Invalidations;
    // Cleared behind the document's back, so that the position can only come back if
    // SetScrollOrigin writes it again even though the origin is unchanged.
    doc.Window->ScrollPos = POINT{};
    doc.SetScrollOrigin(POINT{0, 10});
    EXPECT_EQ(doc.Window->Invalidations, paints);
    EXPECT_EQ(doc.Window->ScrollPos, (POINT{0, 10}));

    doc.SetFlag(sfNoScrollClamp, true);
    doc.SetScrollOrigin(POINT{-5, 9000});
    EXPECT_EQ(doc.ScrollOrigin, (POINT{-5, 9000}));
}

TEST_F(DocView, ViewModeAndPrintPreviewRoundTrip) {
    TDoc doc(false);
    doc.Window->ClientSize = SIZE{800, 600};
    doc.SetViewMode(vmDraft);
    EXPECT_EQ(doc.ViewMode, vmDraft);
    // Choosing a view also records it in the global options as the view for new documents.
    EXPECT_EQ(Options.Internal.NewDocViewMode, vmDraft);
    doc.SetViewMode(vmPrintLayout);
    EXPECT_EQ(doc.ViewMode, vmPrintLayout);
    doc.SetZoom(120);
    doc.DocumentExtent = SIZE{2000, 3000};
    // This origin lies within the limits of 1200 and 2400, so it is stored as given and can be
    // compared after the preview has replaced zoom, mode and origin.
    doc.SetScrollOrigin(POINT{30, 400});

    GetOptionsHolder().PreviewZoom = 100;
    GetOptionsHolder().PreviewZoomKind = zmWholePage;
    doc.SetPrintPreview(true);
    EXPECT_TRUE(doc.PrintPreview);
    EXPECT_EQ(doc.ViewMode, vmPrintLayout);
    EXPECT_EQ(doc.ZoomMode, zmWholePage);
    // The whole-page kind decides, not the stored PreviewZoom of 100: the fit for 800 by 600 is
    // 54, as in the fitting test.
    EXPECT_EQ(doc.ZoomPercent, 54);
    // Entering the preview must pop whatever state flags it pushed, even though the preview itself
    // is still showing.
    EXPECT_EQ(doc.StateFlagDepth(), 0);

    doc.SetPrintPreview(false);
    EXPECT_FALSE(doc.PrintPreview);
    EXPECT_EQ(doc.ViewMode, vmPrintLayout);
    EXPECT_EQ(doc.ZoomPercent, 120);
    EXPECT_EQ(doc.ZoomMode, zmPercent);
    EXPECT_EQ(doc.ScrollOrigin, (POINT{30, 400}));
    EXPECT_EQ(doc.StateFlagDepth(), 0);

    // The preview shows the print layout and gives the draft view back.
    doc.SetViewMode(vmDraft);
    doc.SetPrintPreview(true);
    EXPECT_EQ(doc.ViewMode, vmPrintLayout);
    doc.SetPrintPreview(false);
    EXPECT_EQ(doc.ViewMode, vmDraft);
    EXPECT_EQ(doc.ZoomPercent, 120);

    // A split window is unsplit for the preview; the dispatcher is not left
    // busy afterwards.
    doc.ToggleSplitView();
    ASSERT_TRUE(doc.IsSplitView());
    doc.SetPrintPreview(true);
    EXPECT_FALSE(doc.IsSplitView());
    EXPECT_EQ(GetDocDispatcher().Flags & 0x10, 0);
    doc.SetPrintPreview(false);
    EXPECT_EQ(GetDocDispatcher().Flags & 0x10, 0);
}

TEST_F(DocView, TemporaryViewMode) {
    TDoc doc(true);
    doc.SetFlag(sfRecreateCaret, true);
    doc.EndTempViewMode(true);  // without a begin: nothing
    EXPECT_EQ(doc.StateFlagDepth(), 0);

    // Written straight to the field, which bypasses clamping; the begin call must remember this
    // value for the end call to put back.
    doc.ScrollOrigin = POINT{5, 70};
    doc.BeginTempViewMode(vmDraft);
    EXPECT_EQ(doc.ViewMode, vmDraft);
    EXPECT_TRUE(doc.Flag(sfTempViewMode));
    // Begin overrides these flags only for the duration: the caret flag set above goes off and
    // sfStoreScrollOnly goes on, and the end call brings back both earlier values.
    EXPECT_FALSE(doc.Flag(sfRecreateCaret));
    EXPECT_TRUE(doc.Flag(sfStoreScrollOnly));
    doc.ScrollOrigin = POINT{};
    doc.EndTempViewMode(true);
    EXPECT_EQ(doc.ViewMode, vmPrintLayout);
    EXPECT_EQ(doc.ScrollOrigin, (POINT{5, 70}));
    EXPECT_FALSE(doc.Flag(sfTempViewMode));
    EXPECT_TRUE(doc.Flag(sfRecreateCaret));
    EXPECT_FALSE(doc.Flag(sfStoreScrollOnly));
    EXPECT_EQ(doc.StateFlagDepth(), 0);

    // A caret target left for the post actions keeps the scroll origin.
    doc.BeginTempViewMode(vmDraft);
    doc.ScrollOrigin = POINT{1, 2};
    MakeDocPosition(0, 0, doc.GetPostActions().CaretTarget);
    doc.EndTempViewMode(true);
    EXPECT_EQ(doc.ScrollOrigin, (POINT{1, 2}));
    // A Par of NoPostActionValue means that there is no caret target; it is put back so the target
    // does not influence the next round.
    doc.GetPostActions().CaretTarget.Par = NoPostActionValue;

    doc.BeginTempViewMode(vmDraftWrapped);
    // With false the temporary view stays in force, but the saved flags are still popped, so the
    // stack ends empty.
    doc.EndTempViewMode(false);
    EXPECT_EQ(doc.ViewMode, vmDraftWrapped);
    EXPECT_EQ(doc.StateFlagDepth(), 0);
}

TEST_F(DocView, ModifiedFlagAsksForARefreshOnlyWhenItChanges) {
    TMainForm main;
    SetMainForm(&main);
    TDoc doc(true);
    doc.SetModified(false);
    EXPECT_FALSE(main.UIUpdatePending);
    doc.SetModified(true);
    EXPECT_TRUE(doc.Modified);
    EXPECT_TRUE(main.UIUpdatePending);
    // The request flag stays set until somebody clears it, so it is reset by hand to tell a new
    // request from the old one.
    main.UIUpdatePending = false;
    doc.SetModified(true);
    EXPECT_FALSE(main.UIUpdatePending);
    doc.SetModified(false);
    EXPECT_FALSE(doc.Modified);
    EXPECT_TRUE(main.UIUpdatePending);
    // The form is a local object, so the global pointer to it is cleared before it goes out of
    // scope.
    SetMainForm(nullptr);
}

TEST_F(DocView, Spotlight) {
    TDoc doc(true);
    doc.SpotlightMode = true;
    Options.View.Spotlight = 0x40;
    doc.RequestSpotlightRecentre();
    EXPECT_TRUE(doc.Flag(sfSpotlightRecentre));
    doc.SetFlag(sfSpotlightRecentre, false);
    doc.PrintPreview = true;
    // Recentring is requested only while the spotlight is active. Print preview switches it off
    // even with the mode and the option set, and so does an option value of 0 further down.
    EXPECT_FALSE(doc.IsSpotlightActive());
    doc.RequestSpotlightRecentre();
    EXPECT_FALSE(doc.Flag(sfSpotlightRecentre));
    doc.PrintPreview = false;
    Options.View.Spotlight = 0;
    doc.RequestSpotlightRecentre();
    EXPECT_FALSE(doc.Flag(sfSpotlightRecentre));
}

// A short scroll moves what the window shows along; a long one, from 17/20
// of the window's height (width) on, paints the window anew at once. (The
// scroll bars' moves were never told apart.)
TEST_F(DocView, AFarScrollPaintsTheWindowAnewAndANearOneScrollsIt) {
    // With a client of 800 by 600 the limits are 510 pixels down and 680 across. From 1000 to 1509
    // is 509, still a scroll, while 1510 reaches the limit. The way is measured after clamping:
    // 9000 becomes 5000 - 600 = 4400, only 100 from 4300.
    struct {
        const char* Name;
        bool Vertical;
        Integer From, To;
        bool Repainted;
    } cases[] = {
        {"a line down", true, 0, 16, false},
        {"just under 17/20 of the height", true, 1000, 1509, false},
        {"17/20 of the height", true, 1000, 1510, true},
        {"a page up", true, 2000, 1400, true},
        {"past the end, clamped to a short way", true, 4300, 9000, false},
        {"nowhere", true, 700, 700, false},
        {"a little sideways", false, 0, 100, false},
        {"17/20 of the width sideways", false, 0, 680, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc doc(false);
        doc.Window->ClientSize = SIZE{800, 600};
        doc.DocumentExtent = SIZE{2400, 5000};
        doc.SetScrollOrigin(c.Vertical ? POINT{0, c.From} : POINT{c.From, 0});
        // Read after the starting position is set, because that jump may itself be long enough to
        // count as a full repaint.
        const Integer repaints = doc.FullRepaints;
        if (c.Vertical) doc.ScrollToY(c.To);
        else doc.ScrollToX(c.To);
        const POINT expected = doc.ClampScrollOrigin(c.Vertical ? POINT{0, c.To} : POINT{c.To, 0});
        EXPECT_EQ(doc.ScrollOrigin.x, expected.x);
        EXPECT_EQ(doc.ScrollOrigin.y, expected.y);
        EXPECT_EQ(doc.FullRepaints, repaints + (c.Repainted ? 1 : 0));
    }
}

TEST_F(DocView, SideBySideDocumentsScrollTogether) {
    TDoc a(false);
    TDoc b(false);
    for (TDoc* d : {&a, &b}) {
        d->Window->ClientSize = SIZE{800, 600};
        // Origins up to 4400 are possible in both documents, so none of the positions below is
        // changed by clamping.
        d->DocumentExtent = SIZE{800, 5000};
    }
    a.SideBySideOffset = 30;
    TDocDispatcher& dispatcher = GetDocDispatcher();
    dispatcher.SideBySide[0] = &a;
    dispatcher.SideBySide[1] = &b;
    dispatcher.ActiveDoc = &a;
    dispatcher.SyncScrolling = true;

    Options.Internal.Flags &= ~0x1000;
    a.ScrollToY(100);
    EXPECT_EQ(b.ScrollOrigin.y, 0);  // synchronised scrolling is off

    Options.Internal.Flags |= 0x1000;
    a.ScrollToY(200);
    // The offset of the scrolled document is added to its position for the other one: 200 + 30 =
    // 230.
    EXPECT_EQ(b.ScrollOrigin.y, 230);
    // The other document follows only the one the user scrolls.
    b.ScrollToY(500);
    EXPECT_EQ(a.ScrollOrigin.y, 200);
    b.SetFlag(sfScrolledBySideBySide, true);
    b.ScrollToY(600);
    // With the flag set, b leads for one scroll although a is the active document. The offset of
    // 30 belongs to a and is not applied this way round, and the flag is used up by the scroll.
    EXPECT_EQ(a.ScrollOrigin.y, 600);
    EXPECT_FALSE(b.Flag(sfScrolledBySideBySide));
    Options.Internal.Flags &= ~0x1000;
}

}  // namespace
