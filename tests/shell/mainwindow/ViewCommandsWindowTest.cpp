// The view commands as the user sees them in a document window: the
// formatting marks appear and go, the ruler takes its strip above the text,
// zooming changes the size of the page on screen, draft view paints the
// text without the page, split view's panes, and full screen with its
// placements put back; a main window without the command layer's bars.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "commands/CommandManager.h"
#include "commands/MenuBar.h"
#include "commands/ProgramMenu.h"
#include "commands/handlers/CommandHandlers.h"
#include "commands/toolbars/CommandBar.h"
#include "commands/toolbars/CommandBarBand.h"
#include "commands/toolbars/ProgramToolbars.h"
#include "shell/mainwindow/Main.h"
#include "shell/mainwindow/MainWindowBars.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/controls/ScrollBarEx.h"
#include "shell/mainwindow/DocBar.h"
#include "shell/statusbar/StatusBar.h"
#include "shell/settings/OptionsEditorForm.h"
#include "platform/gui/TestHooks.h"
#include "shell/docwindow/SVInactivePane.h"
#include "shell/ruler/Ruler.h"
#include "tests/shell/DocWindowFixture.h"

namespace {

class ViewCommandsWindowTest : public qrv::test::DocWindowFixture {
protected:
    void SetUp() override {
        DocWindowFixture::SetUp();
        savedOptions_ = Options;
        savedBars_ = GetOptionsHolder().ViewBars;
        Options.View.Flags = 0;
        // Every kind of mark shows with the marks, as for a new user.
        Options.View.SpecSymbTypes = 0xFF;
        Options.Internal.NewDocViewMode = vmPrintLayout;
        GetOptionsHolder().ViewBars = TViewBars{};
        GetOptionsHolder().ViewBars.ScrollBars = 2;
        Open(qrv::test::MixedRtf);
        ASSERT_TRUE(form_->HandleAllocated());
        form_->Relayout();
        Pump();
    }
    void TearDown() override {
        DocWindowFixture::TearDown();
        Options = savedOptions_;
        GetOptionsHolder().ViewBars = savedBars_;
    }
    static void Run(Integer id) {
        GetCommandManager().Execute(id);
        Pump();
    }
    // The client pixels of a rectangle, row by row.
    std::vector<COLORREF> Pixels(const RECT& r) const {
        std::vector<COLORREF> out;
        HDC dc = GetDC(form_->Handle());
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) out.push_back(GetPixel(dc, x, y));
        ReleaseDC(form_->Handle(), dc);
        return out;
    }
    // The band of the paragraph's first line, in client pixels.
    RECT LineBand(Integer par) const {
        TLine* line = LineOf(par);
        const POINT left = ToClient(POINT{EdgeX(line, 0), MidY(line)});
        const Integer mark = doc_->Par(par)->Codes.Size() - 1;
        const POINT right = ToClient(POINT{EdgeX(line, mark) + 12, MidY(line)});
        const int half = line->GetPixelHeight() / 2;
        return RECT{left.x, left.y - half, right.x, left.y + half};
    }
    // The width of what is drawn in the rows of the paragraph's first line:
    // from the first to the last pixel that differs from the row's first.
    int InkedWidth(Integer par) const {
        const RECT band = LineBand(par);
        int first = form_->TextRect.right;
        int last = -1;
        for (int y = band.top; y < band.bottom; ++y) {
            const std::vector<COLORREF> row = Pixels(RECT{0, y, form_->TextRect.right, y + 1});
            for (int x = 1; x < static_cast<int>(row.size()); ++x) {
                if (row[x] == row[0]) continue;
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
        return last - first;
    }
    // Every step-th pixel of every step-th row of the split window's other
    // pane, drawn anew.
    std::vector<COLORREF> OtherPaneShows(int step) const {
        const HWND pane = form_->InactivePane()->Handle();
        InvalidateRect(pane, nullptr, false);
        Pump();
        RECT r{};
        GetClientRect(pane, r);
        std::vector<COLORREF> out;
        HDC dc = GetDC(pane);
        for (int y = 0; y < r.bottom; y += step)
            for (int x = 0; x < r.right; x += step) out.push_back(GetPixel(dc, x, y));
        ReleaseDC(pane, dc);
        return out;
    }
    void ZoomTo(Integer percent) {
        Run(6174);
        while (doc_->ZoomPercent > percent) Run(6195);
        while (doc_->ZoomPercent < percent) Run(6196);
        ASSERT_EQ(doc_->ZoomPercent, percent);
    }

    TOptions savedOptions_;
    TViewBars savedBars_;
};

TEST_F(ViewCommandsWindowTest, FormattingMarksAppearAndGo) {
    const RECT band = LineBand(0);
    const std::vector<COLORREF> plain = Pixels(band);
    Run(6000);
    EXPECT_EQ(GetCommandManager().GetCheckState(6000), TCommandManager::csChecked);
    EXPECT_NE(Pixels(band), plain) << "the spaces and the paragraph mark show no marks";
    Run(6000);
    EXPECT_EQ(Pixels(band), plain);
}

TEST_F(ViewCommandsWindowTest, TheRulerTakesAStripAboveTheText) {
    const Integer top = form_->TextRect.top;
    ASSERT_FALSE(form_->RulerVisible);
    Run(6060);
    ASSERT_TRUE(form_->RulerVisible);
    ASSERT_NE(form_->Ruler(), nullptr);
    EXPECT_TRUE(form_->Ruler()->Visible());
    EXPECT_EQ(form_->TextRect.top, top + TDocForm::RulerHeight);
    Run(6060);
    EXPECT_FALSE(form_->Ruler()->Visible());
    EXPECT_EQ(form_->TextRect.top, top);
}

TEST_F(ViewCommandsWindowTest, ZoomingChangesThePageOnScreen) {
    ZoomTo(50);
    const Integer halfPage = doc_->PageExtents.ZoomedPageWidth;
    const int halfText = InkedWidth(0);
    ASSERT_GT(halfText, 20);
    ZoomTo(100);
    EXPECT_NEAR(doc_->PageExtents.ZoomedPageWidth, 2 * halfPage, 2);
    const int fullText = InkedWidth(0);
    EXPECT_NEAR(fullText, 2 * halfText, halfText / 10) << "the text is not drawn twice as wide";
    const Integer fullPage = doc_->PageExtents.ZoomedPageWidth;
    ZoomTo(200);
    EXPECT_NEAR(doc_->PageExtents.ZoomedPageWidth, 2 * fullPage, 2);
    EXPECT_EQ(GetCommandManager().GetCheckState(6174), TCommandManager::csUnchecked);
}

TEST_F(ViewCommandsWindowTest, DraftViewPaintsTheTextWithoutThePage) {
    // Where the page puts the first line; draft view draws the text from
    // the window's left edge.
    const RECT area = LineBand(0);
    const std::vector<COLORREF> layout = Pixels(area);
    Run(8100);
    EXPECT_EQ(doc_->ViewMode, vmDraft);
    EXPECT_NE(Pixels(area), layout);
    Run(8101);
    EXPECT_EQ(doc_->ViewMode, vmPrintLayout);
    EXPECT_EQ(Pixels(area), layout);
}

// Split Vertically is remembered: its menu item shows checked, the next
// split stands side by side again, and the settings keep the orientation
// of the active document's split when they are saved.
TEST_F(ViewCommandsWindowTest, TheChosenSplitOrientationIsTheNextSplits) {
    TCommandManager& manager = GetCommandManager();
    Run(8125);
    EXPECT_EQ(manager.GetCheckState(8129), TCommandManager::csChecked);
    Run(8130);
    EXPECT_NE(Options.View.Flags & vfSplitSideBySide, 0);
    EXPECT_EQ(manager.GetCheckState(8130), TCommandManager::csChecked);
    EXPECT_EQ(manager.GetCheckState(8129), TCommandManager::csUnchecked);
    Run(8128);
    ASSERT_FALSE(doc_->IsSplitView());
    Run(8125);
    ASSERT_TRUE(doc_->IsSplitView());
    EXPECT_TRUE(form_->SplitSideBySide) << "the new split is not side by side as chosen";
    Options.View.Flags = 0;
    GetOptionsHolder().SaveSplitViewFlag();
    EXPECT_NE(Options.View.Flags & vfSplitSideBySide, 0) << "the save did not take the active split";
    Run(8129);
    EXPECT_EQ(Options.View.Flags & vfSplitSideBySide, 0);
    Run(8128);
    Options.View.Flags = vfSplitSideBySide;
    GetOptionsHolder().SaveSplitViewFlag();
    EXPECT_EQ(Options.View.Flags, vfSplitSideBySide) << "one pane changed the kept orientation";
}

TEST_F(ViewCommandsWindowTest, SplitViewPanesSwapSwitchAndClose) {
    Run(8125);
    ASSERT_TRUE(doc_->IsSplitView());
    EXPECT_EQ(GetCommandManager().GetCheckState(8125), TCommandManager::csChecked);
    EXPECT_FALSE(form_->SplitSideBySide);
    Run(8130);
    EXPECT_TRUE(form_->SplitSideBySide) << "split vertically puts the panes beside each other";
    Run(8129);
    EXPECT_FALSE(form_->SplitSideBySide);

    doc_->SplitPosition = 3000;
    form_->Relayout();
    const RECT live = form_->ActivePaneRect;
    Run(8126);
    EXPECT_TRUE(form_->SecondPaneActive);
    EXPECT_EQ(doc_->SplitPosition, 7000);
    EXPECT_EQ(form_->ActivePaneRect.bottom - form_->ActivePaneRect.top, live.bottom - live.top)
        << "the live pane keeps its size on the other side";
    EXPECT_GT(form_->ActivePaneRect.top, live.top);

    Run(8133);
    EXPECT_FALSE(form_->SecondPaneActive);
    Run(8128);
    EXPECT_FALSE(doc_->IsSplitView());
    EXPECT_FALSE(GetCommandManager().IsEnabled(8126));
}

// Each pane of a split window keeps its own zoom and view: zoomed to 200 %
// and turned to draft in one pane, the other still shows the page as it
// did, and switching panes brings back each pane's own zoom and view.
// (The other pane drew itself at the zoom and in the view last set, and
// the panes shared them.)
TEST_F(ViewCommandsWindowTest, EachPaneOfASplitWindowKeepsItsOwnZoomAndView) {
    Run(8125);
    ASSERT_TRUE(doc_->IsSplitView());
    ASSERT_NE(form_->InactivePane(), nullptr);
    const auto paneShows = [&] { return OtherPaneShows(4); };
    const std::vector<COLORREF> before = paneShows();
    ASSERT_GT(before.size(), 100u);
    const Integer zoom = doc_->ZoomPercent;
    ASSERT_NE(zoom, 200);

    ZoomTo(200);
    Run(8100);
    ASSERT_EQ(doc_->ViewMode, vmDraft);
    EXPECT_EQ(paneShows(), before) << "the other pane took the zoom or the view of the active one";

    Run(8133);
    EXPECT_EQ(doc_->ZoomPercent, zoom) << "the pane switched to did not bring back its zoom";
    EXPECT_EQ(doc_->ViewMode, vmPrintLayout) << "the pane switched to did not bring back its view";
    Run(8133);
    EXPECT_EQ(doc_->ZoomPercent, 200);
    EXPECT_EQ(doc_->ViewMode, vmDraft);
}

// The other pane of a split window, at a zoom of its own, follows an edit
// made in the active pane and draws it at its own zoom, as it draws itself
// once the zooms are the same again. (It kept showing the picture it had
// when it was left, the deleted text still in it.)
TEST_F(ViewCommandsWindowTest, TheOtherPaneAtItsOwnZoomShowsEditsMadeInTheActivePane) {
    Run(8125);
    ASSERT_TRUE(doc_->IsSplitView());
    ASSERT_NE(form_->InactivePane(), nullptr);
    const auto paneShows = [&] { return OtherPaneShows(2); };
    const Integer zoom = doc_->ZoomPercent;
    ASSERT_NE(zoom, 200);
    const std::vector<COLORREF> before = paneShows();
    ZoomTo(200);
    EXPECT_EQ(paneShows(), before) << "the other pane took the zoom of the active one";

    const Integer pars = doc_->ParCount();
    Run(3740);  // Select all
    Run(3220);  // Delete selection
    ASSERT_LT(doc_->ParCount(), pars) << "the text was not deleted";
    // Scrolled down a little in the active pane, which the other pane's
    // drawing leaves as it stands, bars included.
    doc_->ScrollToY(40);
    const POINT origin = doc_->ScrollOrigin;
    const Integer bar = form_->VertScrollBar()->Position();
    const Integer barMax = form_->VertScrollBar()->Max;
    const std::vector<COLORREF> edited = paneShows();
    EXPECT_NE(edited, before) << "the other pane did not show the edit";
    EXPECT_EQ(doc_->ScrollOrigin, origin);
    EXPECT_EQ(doc_->ZoomPercent, 200);
    EXPECT_EQ(form_->VertScrollBar()->Position(), bar);
    EXPECT_EQ(form_->VertScrollBar()->Max, barMax);

    ZoomTo(zoom);
    EXPECT_EQ(edited, paneShows()) << "at its own zoom the other pane drew otherwise than at the same zoom";
}

// Two documents in windows of a shown main window.
class MainWindowViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearModalAnswers();
        savedOptions_ = Options;
        Options.Internal.NewDocViewMode = vmPrintLayout;
        Options.Internal.Flags = 0x1000;
        Options.Internal.SideBySideZoom = 80;
        Options.Internal.NewDocMaximize = false;
        SetMainForm(&main_);
        main_.SetBounds(10, 20, 900, 700);
        main_.Show();
        main_.ArrangeControls();
        d_.WindowClient = main_.Client();
        for (const char* name : {"a.txt", "b.txt"}) {
            const std::string path = qrv::test::SandboxFile(name);
            std::ofstream(path, std::ios::binary) << "Text of " << name;
            ASSERT_TRUE(d_.OpenDocument(path, fiDetect, 0));
        }
        a_ = d_.Docs[0];
        b_ = d_.Docs[1];
    }
    void TearDown() override {
        GetOptionsHolder().ViewBars = savedBars_;
        if (IsFullScreen()) GetCommandManager().Execute(7000);
        d_.CloseAll();
        d_.WindowClient = nullptr;
        SetMainForm(nullptr);
        ClearModalAnswers();
        Options = savedOptions_;
    }
    static RECT Placement(const TControl& c) {
        return RECT{c.Left(), c.Top(), c.Left() + c.Width(), c.Top() + c.Height()};
    }
    static bool Same(const RECT& x, const RECT& y) {
        return x.left == y.left && x.top == y.top && x.right == y.right && x.bottom == y.bottom;
    }
    TOptions savedOptions_;
    TViewBars savedBars_ = GetOptionsHolder().ViewBars;
    TMainForm main_;
    TDocDispatcher& d_ = GetDocDispatcher();
    TDoc* a_ = nullptr;
    TDoc* b_ = nullptr;
};

TEST_F(MainWindowViewTest, TheActiveWindowFillsTheScreenAndEverythingComesBack) {
    d_.Activate(b_);
    const RECT mainBefore = Placement(main_);
    const RECT windowBefore = Placement(*b_->Window);
    ASSERT_FALSE(b_->Window->Maximized);
    GetCommandManager().Execute(7000);
    EXPECT_TRUE(IsFullScreen());
    EXPECT_EQ(GetCommandManager().GetCheckState(7000), TCommandManager::csChecked);
    EXPECT_EQ(main_.WindowState(), TWindowState::wsMaximized);
    EXPECT_TRUE(b_->Window->Maximized);
    GetCommandManager().Execute(7000);
    EXPECT_FALSE(IsFullScreen());
    EXPECT_EQ(main_.WindowState(), TWindowState::wsNormal);
    EXPECT_TRUE(Same(Placement(main_), mainBefore));
    EXPECT_FALSE(b_->Window->Maximized);
    EXPECT_TRUE(Same(Placement(*b_->Window), windowBefore));
    EXPECT_EQ(d_.ActiveDoc, b_);
}

TEST_F(MainWindowViewTest, FullScreenHidesTheBarsItsSettingsDoNotKeep) {
    Options.View.Toolbars = 1;
    Options.View.DocBar = true;
    Options.View.DocBarAlign = 1;
    TViewBars& bars = GetOptionsHolder().ViewBars;
    bars.Ruler = bars.VerRuler = bars.StatusBar = true;
    bars.ScrollBars = 3;
    d_.Activate(b_);
    // Large enough to scroll both ways.
    b_->SetZoom(400);
    TDocForm& window = *b_->Window;
    const auto shown = [&] {
        return std::vector<bool>{ProgramMenuOf(&main_)->Bar().Visible(), ToolbarBandOf(&main_)->Visible(),
                                 window.RulerVisible && window.VerRulerVisible,
                                 window.VertScrollBar()->Visible() && window.HorzScrollBar()->Visible(),
                                 main_.DocBar()->Visible(), main_.StatusBar()->Visible()};
    };
    const auto enabled = [] {
        std::vector<bool> on;
        for (const Integer id : {6060, 6071, 6081, 6100, 6140}) on.push_back(GetCommandManager().IsEnabled(id));
        return on;
    };
    const std::vector<bool> all(6, true);
    main_.ArrangeControls();
    window.Relayout();
    ASSERT_EQ(shown(), all);
    // Each case keeps some of the menu, toolbars, rulers, scroll bars,
    // document bar and status bar ("FS_GUI" bits 0 to 3, 5 and 6).
    const Byte elements[] = {fsMenu, fsToolbars, fsRulers, fsScrollBars, fsDocBar, fsStatusBar};
    for (const Byte keep : {Byte(0x80), Byte(fsMenu | fsStatusBar), Byte(fsRulers | fsScrollBars),
                            Byte(fsToolbars | fsDocBar), Byte(0x7F)}) {
        SCOPED_TRACE(keep);
        Options.View.FullScreenGui = keep;
        GetCommandManager().Execute(7000);
        ASSERT_TRUE(IsFullScreen());
        std::vector<bool> expected;
        for (const Byte element : elements) expected.push_back((keep & element) != 0);
        EXPECT_EQ(shown(), expected);
        // The switches of the hidden bars are off: ruler, toolbars, vertical
        // scroll bar, document bar, status bar.
        EXPECT_EQ(enabled(), (std::vector<bool>{expected[2], expected[1], expected[3], expected[4], expected[5]}));
        GetCommandManager().Execute(7000);
        EXPECT_EQ(shown(), all) << "every bar comes back";
        EXPECT_EQ(enabled(), std::vector<bool>(5, true));
    }
}

// Options changing what full-screen mode keeps, while it is on: the new
// set shows at once (OK leaves full-screen mode and enters it again).
// In a full screen that shows none of the window elements the bars keep a
// frame's width off the band's ends; with the toolbars kept they start at
// its edge.
TEST_F(MainWindowViewTest, InAFullScreenWithoutWindowElementsTheBarsKeepOffTheBandsEnds) {
    struct TCase {
        const char* Name;
        Word Elements;
        int FirstLeft;
    };
    const TCase cases[] = {
        {"no window element", 0x00, GetSystemMetrics(SM_CXFRAME)},
        {"the toolbars kept", 0x02, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Options.View.Toolbars = 1;
        Options.View.FullScreenGui = c.Elements;
        GetCommandManager().Execute(7000);
        ASSERT_TRUE(IsFullScreen());
        TCommandBarBand& band = *ToolbarBandOf(&main_);
        band.Refresh(d_.ActiveDoc);
        band.Layout();
        const TCommandBar* first = nullptr;
        for (int i = 0; i < ToolbarBarCount && first == nullptr; ++i)
            if (band.Bar(i) != nullptr && band.Bar(i)->Visible()) first = band.Bar(i);
        ASSERT_NE(first, nullptr);
        // Bars that do not all fit start after the back button.
        const int step = band.Scrolling() ? band.StepButton(0).Width() : 0;
        EXPECT_EQ(first->Left(), c.FirstLeft + step);
        if (band.Scrolling()) {
            EXPECT_EQ(band.StepButton(0).Left(), c.FirstLeft);
        }
        GetCommandManager().Execute(7000);
    }
}

TEST_F(MainWindowViewTest, FullScreenOptionsChangedInFullScreenShowAtOnce) {
    GetOptionsHolder().ViewBars.StatusBar = true;
    Options.View.FullScreenGui = 0x80;
    GetCommandManager().Execute(7000);
    ASSERT_TRUE(IsFullScreen());
    ASSERT_FALSE(main_.StatusBar()->Visible());
    OnNextModalForm([](HWND wnd) {
        auto* form = dynamic_cast<TOptionsEditorForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        form->Data.View.FullScreenGui = 0x80 | fsStatusBar;
    });
    QueueModalAnswer(1);
    GetCommandManager().Execute(640);
    EXPECT_TRUE(IsFullScreen());
    EXPECT_TRUE(main_.StatusBar()->Visible()) << "the status bar kept in full-screen mode shows";
    GetCommandManager().Execute(7000);
    EXPECT_FALSE(IsFullScreen());
    Options.View.FullScreenGui = 0x80;
}

TEST_F(MainWindowViewTest, DocumentsSideBySideStaySideBySide) {
    d_.ViewSideBySide(a_, b_);
    ASSERT_TRUE(d_.IsSideBySide());
    GetCommandManager().Execute(7000);
    EXPECT_TRUE(d_.IsSideBySide()) << "the pair is shown side by side in full screen again";
    EXPECT_FALSE(a_->Window->Maximized);
    GetCommandManager().Execute(7000);
    EXPECT_TRUE(d_.IsSideBySide());
    EXPECT_EQ(d_.SideBySide[0], a_);
    EXPECT_EQ(d_.SideBySide[1], b_);
}

TEST_F(MainWindowViewTest, AWindowClosedInFullScreenIsForgotten) {
    GetCommandManager().Execute(7000);
    TDoc* closing = a_;
    d_.CloseDocument(closing, true);
    GetCommandManager().Execute(7000);
    EXPECT_FALSE(IsFullScreen());
    EXPECT_EQ(d_.Docs.Count(), 1);
}

TEST_F(MainWindowViewTest, TheStatusBarHidesAndTheDocumentsGetItsRoom) {
    GetOptionsHolder().ViewBars.StatusBar = true;
    main_.ArrangeControls();
    ASSERT_TRUE(main_.StatusBar()->Visible());
    const int height = main_.Client()->Height();
    GetCommandManager().Execute(6140);
    EXPECT_FALSE(main_.StatusBar()->Visible());
    EXPECT_EQ(main_.Client()->Height(), height + main_.StatusBar()->BarHeight());
    main_.BeginProgress(10, "Working");
    EXPECT_TRUE(main_.StatusBar()->Visible()) << "progress shows without the bar";
    main_.EndProgress(false);
    EXPECT_FALSE(main_.StatusBar()->Visible());
    GetCommandManager().Execute(6140);
    EXPECT_TRUE(main_.StatusBar()->Visible());
    EXPECT_EQ(main_.Client()->Height(), height);
}

// Print preview takes up the mouse tool it keeps (the magnifying glass by
// default) and gives the editing tool back when it ends; a tool chosen in
// the preview is the one it keeps for the next time, and a refresh leaves
// the tool in use alone.
TEST_F(MainWindowViewTest, PrintPreviewKeepsItsOwnMouseTool) {
    TOptionsHolder& holder = GetOptionsHolder();
    const TViewBars previewBars = holder.PreviewBars;
    holder.PreviewBars.MouseMode = mmMagnifier;
    TCommandRunner& runner = CommandRunner();
    d_.Activate(b_);
    // A tool taken up without the tool commands (picking a format from the
    // Control Board's palette) stays through a refresh.
    runner.MouseMode = mmPickFormat;
    main_.UpdateUI();
    EXPECT_EQ(runner.MouseMode, mmPickFormat) << "a refresh ended the tool";
    runner.MouseMode = mmEditing;
    main_.UpdateUI();
    GetCommandManager().Execute(cmPrintPreview);
    ASSERT_TRUE(b_->PrintPreview);
    main_.UpdateUI();
    EXPECT_EQ(runner.MouseMode, mmMagnifier) << "the preview did not take up its magnifying glass";
    GetCommandManager().Execute(700 + mmMagnifier);
    EXPECT_EQ(runner.MouseMode, mmEditing);
    main_.UpdateUI();
    EXPECT_EQ(runner.MouseMode, mmEditing) << "a refresh in the preview took the tool chosen in it away";
    EXPECT_EQ(holder.PreviewBars.MouseMode, mmEditing) << "the preview did not keep the tool chosen in it";
    GetCommandManager().Execute(700 + mmMagnifier);
    GetCommandManager().Execute(cmPrintPreview);
    main_.UpdateUI();
    EXPECT_EQ(runner.MouseMode, mmEditing) << "the end of the preview did not give the editing tool back";
    EXPECT_EQ(holder.PreviewBars.MouseMode, mmMagnifier);
    holder.PreviewBars = previewBars;
}

// The main window's bars come from the makers the command layer sets; a
// program that set none gets a window without menu bar and toolbars that
// still builds, lays out, refreshes and closes.
class MainWindowWithoutBarsTest : public ::testing::Test {
protected:
    void SetUp() override { MainWindowBarMakers() = TMainWindowBarMakers{}; }
    void TearDown() override { MainWindowBarMakers() = savedMakers_; }
    const TMainWindowBarMakers savedMakers_ = MainWindowBarMakers();
};

TEST_F(MainWindowWithoutBarsTest, TheWindowLaysOutTheDocumentsFromItsTopAndNeverShowsABand) {
    TMainForm main;
    main.SetBounds(0, 0, 800, 560);
    main.Show();
    main.ArrangeControls();
    EXPECT_EQ(main.MenuBar(), nullptr);
    EXPECT_EQ(main.Toolbars(), nullptr);
    ASSERT_NE(main.Client(), nullptr);
    EXPECT_EQ(main.Client()->Top(), 0);
    main.UpdateUI();
    main.Idle();
    EXPECT_TRUE(main.ShouldHideBand(POINT{400, 0}));
}

}  // namespace
