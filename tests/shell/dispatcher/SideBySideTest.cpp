#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "commands/CommandManager.h"
#include "commands/handlers/CommandHandlers.h"
#include "document/model/Document.h"
#include "foundation/settings/Options.h"
#include "document/model/DocOpeningOptions.h"
#include "platform/gui/TestHooks.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/docwindow/DocForm.h"
#include "shell/mainwindow/Main.h"
#include "tests/common/Sandbox.h"

using qrv::test::SandboxFile;

namespace {

// Two documents in windows of a shown main window.
struct TSideBySideFixture : ::testing::Test {
    void SetUp() override {
        ClearModalAnswers();
        Options.General.Flags = 0x24;
        Options.Internal.Flags = 0x1000;
        Options.Internal.SideBySideZoom = 80;
        Options.Internal.SideBySideZoomKind = 0;
        Options.Internal.NewDocMaximize = false;
        SetMainForm(&main);
        main.SetBounds(0, 0, 900, 700);
        main.Show();
        main.ArrangeControls();
        d.WindowClient = main.Client();
        for (const char* name : {"a.txt", "b.txt"}) {
            const std::string path = SandboxFile(name);
            // Long enough to scroll.
            std::ofstream text(path, std::ios::binary);
            for (int line = 0; line < 300; ++line) text << "Text of " << name << ", line " << line << "\n";
            ASSERT_TRUE(d.OpenDocument(path, fiDetect, 0));
        }
        a = d.Docs[0];
        b = d.Docs[1];
        area = main.Client()->ClientRect();
    }
    void TearDown() override {
        d.CloseAll();
        d.WindowClient = nullptr;
        SetMainForm(nullptr);
        EXPECT_FALSE(HasModalAnswer());
        ClearModalAnswers();
    }
    static RECT Bounds(const TDoc* doc) { return doc->Window->NormalBounds; }
    TMainForm main;
    TDocDispatcher& d = GetDocDispatcher();
    TDoc* a = nullptr;
    TDoc* b = nullptr;
    RECT area{};
};

bool Same(const RECT& x, const RECT& y) {
    return x.left == y.left && x.top == y.top && x.right == y.right && x.bottom == y.bottom;
}

TEST_F(TSideBySideFixture, ThePairFillsTheTwoHalvesAndComesBackAsItWas) {
    const struct {
        const char* Name;
        Integer Flags;
        bool Stacked;
    } cases[] = {{"beside each other", 0x1000, false}, {"stacked", 0x81000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Options.Internal.Flags = c.Flags;
        a->SetZoom(120);
        b->SetZoom(150);
        b->SetViewMode(vmDraft);
        const RECT beforeA = Bounds(a), beforeB = Bounds(b);
        d.ViewSideBySide(a, b);
        ASSERT_TRUE(d.IsSideBySide());
        const int w = area.right - 4, h = area.bottom - 4;
        const RECT firstHalf = c.Stacked ? RECT{0, 0, w, h / 2} : RECT{0, 0, w / 2, h};
        const RECT secondHalf = c.Stacked ? RECT{0, h / 2, w, h / 2 * 2} : RECT{w / 2, 0, w / 2 * 2, h};
        EXPECT_TRUE(Same(Bounds(a), firstHalf));
        EXPECT_TRUE(Same(Bounds(b), secondHalf));
        EXPECT_EQ(a->ZoomPercent, 80);
        EXPECT_EQ(b->ZoomPercent, 80);
        EXPECT_EQ(b->ViewMode, a->ViewMode);
        EXPECT_EQ(d.ActiveDoc, a);
        EXPECT_EQ(a->GetSideBySidePartner(), b);

        d.ViewSideBySide(nullptr, nullptr);
        EXPECT_FALSE(d.IsSideBySide());
        EXPECT_TRUE(Same(Bounds(a), beforeA));
        EXPECT_TRUE(Same(Bounds(b), beforeB));
        EXPECT_EQ(a->ZoomPercent, 120);
        EXPECT_EQ(b->ZoomPercent, 150);
        EXPECT_EQ(a->GetSideBySidePartner(), nullptr);
    }
}

TEST_F(TSideBySideFixture, MaximisedWindowsComeBackMaximised) {
    d.Activate(a);
    a->Window->Maximized = true;
    d.ViewSideBySide(a, b);
    EXPECT_FALSE(a->Window->Maximized);
    EXPECT_FALSE(b->Window->Maximized);
    // A second start while shown keeps what the first one saved.
    d.ViewSideBySide(a, b);
    d.ViewSideBySide(nullptr, nullptr);
    // The active one fills the area again; the other hands its maximised
    // state over to it, as document windows do.
    EXPECT_EQ(d.ActiveDoc, a);
    EXPECT_TRUE(a->Window->Maximized);
    EXPECT_FALSE(b->Window->Maximized);
    d.Activate(b);
    EXPECT_TRUE(b->Window->Maximized);
}

// A minimised document shows in its half while the pair is shown and is
// minimised again afterwards; the other one, minimised with it in the
// swapped halves, follows its own saved state. (The minimised window stayed
// hidden beside the other one, and came back shown.)
TEST_F(TSideBySideFixture, AMinimisedWindowShowsInItsHalfAndIsMinimisedAgainAfterwards) {
    d.Activate(a);
    b->Window->SetWindowState(1);
    ASSERT_FALSE(b->Window->Visible());
    const RECT beforeB = Bounds(b);
    d.ViewSideBySide(a, b);
    EXPECT_TRUE(b->Window->Visible());
    EXPECT_EQ(b->Window->WindowState(), 0);
    EXPECT_EQ(a->Window->WindowState(), 0);
    d.ViewSideBySide(nullptr, nullptr);
    EXPECT_EQ(b->Window->WindowState(), 1);
    EXPECT_FALSE(b->Window->Visible());
    EXPECT_TRUE(Same(Bounds(b), beforeB));
    EXPECT_EQ(a->Window->WindowState(), 0);
    EXPECT_TRUE(a->Window->Visible());

    // Swapped, the saved states go with their documents.
    d.ViewSideBySide(a, b);
    d.SwapSideBySide();
    d.ViewSideBySide(nullptr, nullptr);
    EXPECT_EQ(b->Window->WindowState(), 1);
    EXPECT_EQ(a->Window->WindowState(), 0);
}

TEST_F(TSideBySideFixture, SwappingExchangesTheHalvesAndWhatComesBack) {
    b->SetZoom(150);
    const RECT beforeA = Bounds(a), beforeB = Bounds(b);
    d.ViewSideBySide(a, b);
    const RECT left = Bounds(a), right = Bounds(b);
    d.SwapSideBySide();
    EXPECT_TRUE(Same(Bounds(a), right));
    EXPECT_TRUE(Same(Bounds(b), left));
    EXPECT_EQ(d.SideBySide[0], b);
    d.ViewSideBySide(nullptr, nullptr);
    EXPECT_TRUE(Same(Bounds(a), beforeA));
    EXPECT_TRUE(Same(Bounds(b), beforeB));
    EXPECT_EQ(b->ZoomPercent, 150);
}

// Cascading or tiling the windows ends the view (the windows and zooms
// come back first) and "Restore side by side" pairs the two again. (The
// arrangement moved the pair out of its halves with the view still on.)
TEST_F(TSideBySideFixture, CascadeOrTileEndsTheViewAndRestoreSideBySidePairsTheTwoAgain) {
    const struct {
        const char* Name;
        Integer Command;
    } cases[] = {{"cascade", 90000}, {"tile horizontally", 90020}, {"tile vertically", 90040}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        b->SetZoom(150);
        d.ViewSideBySide(a, b);
        const RECT left = Bounds(a), right = Bounds(b);
        ExecuteWindowCommand(GetCommandManager(), c.Command);
        EXPECT_FALSE(d.IsSideBySide());
        EXPECT_EQ(b->ZoomPercent, 150);
        EXPECT_EQ(a->GetSideBySidePartner(), nullptr);
        ExecuteWindowCommand(GetCommandManager(), 90405);
        ASSERT_TRUE(d.IsSideBySide());
        EXPECT_EQ(d.SideBySide[0], a);
        EXPECT_EQ(d.SideBySide[1], b);
        EXPECT_TRUE(Same(Bounds(a), left));
        EXPECT_TRUE(Same(Bounds(b), right));
        d.ViewSideBySide(nullptr, nullptr);
        // Nothing remembered is left: restoring again pairs nothing.
        ExecuteWindowCommand(GetCommandManager(), 90405);
        EXPECT_FALSE(d.IsSideBySide());
    }
}

TEST_F(TSideBySideFixture, ClosingOneOfThePairEndsTheViewAndRestoresTheOther) {
    b->SetZoom(150);
    const RECT beforeB = Bounds(b);
    d.ViewSideBySide(a, b);
    d.CloseDocument(a, true);
    EXPECT_FALSE(d.IsSideBySide());
    EXPECT_EQ(d.SideBySide[0], nullptr);
    EXPECT_TRUE(Same(Bounds(b), beforeB));
    EXPECT_EQ(b->ZoomPercent, 150);
    EXPECT_EQ(b->GetSideBySidePartner(), nullptr);
}

// An undo that goes through to the other document of the pair (text
// moved between them) brings that one forward at the next idle time; the
// first one then follows its scroll.
TEST_F(TSideBySideFixture, TheDocumentAnUndoBringsForwardLeadsThePairsScrolling) {
    d.ViewSideBySide(a, b);
    ASSERT_EQ(d.ActiveDoc, a);
    // Scrolled while the other one is the active one: alone.
    b->ScrollToY(400);
    ASSERT_GT(b->ScrollOrigin.y, 0);
    ASSERT_EQ(a->ScrollOrigin.y, 0);
    main.DocToActivate = b;
    main.Idle();
    EXPECT_EQ(d.ActiveDoc, b);
    EXPECT_EQ(a->ScrollOrigin.y, b->ScrollOrigin.y + b->SideBySideOffset);
    d.ViewSideBySide(nullptr, nullptr);
}

}  // namespace
