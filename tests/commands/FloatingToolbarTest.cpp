// The floating bar of the browse-object kinds, driven with the mouse and
// the keys on a document in a shown main window: the browse button of the
// vertical scroll bar opens it beside the bar with the button held down, a
// click on a kind browses by it and closes the bar, any key closes it
// without a change, and the bar cannot be moved away while a document is
// open.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "commands/CommandManager.h"
#include "commands/toolbars/CommandBar.h"
#include "commands/toolbars/FloatingToolbar.h"
#include "commands/toolbars/ProgramToolbars.h"
#include "document/model/Document.h"
#include "foundation/controls/ScrollBarEx.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "document/model/DocOpeningOptions.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/User.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/docwindow/DocForm.h"
#include "shell/mainwindow/Main.h"
#include "tests/common/Sandbox.h"

namespace {

// Each test drives the bar through window messages on one document opened by the shared
// dispatcher. SetUp shows a main form, opens a small text file in print layout and keeps pointers
// to the document and its vertical scroll bar. The tests then click the browse part and compare
// three things that must stay in step: the bar's visibility, the part the scroll bar holds down
// and the kind in Options.Internal.NavObjType. Options, dispatcher and main form outlive a test,
// so TearDown restores them while the fixture's own form still exists.
constexpr Byte BrowseButton = 5;
// A kind is both a value of NavObjType and an offset from command 4230, so the button of this kind
// has the id 4230 + 4 = 4234.
constexpr Byte PageKind = 4;
constexpr Byte HeadingKind = 2;

class FloatingToolbarTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearModalAnswers();
        savedOptions_ = Options;
        GetOptionsHolder().ViewBars.ScrollBars = 3;
        Options.Internal.NewDocMaximize = true;
        // A page taller than the window: the vertical bar shows.
        Options.Internal.NewDocViewMode = vmPrintLayout;
        // A start value other than HeadingKind, so that a click on the heading button is a visible
        // change and a key press can be seen to leave it alone.
        Options.Internal.NavObjType = PageKind;
        SetMainForm(&main_);
        main_.SetBounds(0, 0, 900, 700);
        main_.Show();
        main_.ArrangeControls();
        // Has to be set before OpenDocument, as the document is expected to have its window as
        // soon as it is open.
        d_.WindowClient = main_.Client();
        const std::string path = qrv::test::SandboxFile("browse.txt");
        std::ofstream(path, std::ios::binary) << "Some text to browse.";
        ASSERT_TRUE(d_.OpenDocument(path, fiDetect, 0));
        doc_ = d_.Docs.Last();
        ASSERT_NE(doc_->Window, nullptr);
        // The scroll bar's visibility and parts are read only after the pending messages and the
        // UI update have gone through.
        Refresh();
        scroll_ = doc_->Window->VertScrollBar();
        ASSERT_TRUE(scroll_->Visible());
        // VisibleParts is a bit mask indexed by part number: part 5 is bit 1 << 5 = 32.
        ASSERT_TRUE(scroll_->VisibleParts() & (1u << BrowseButton));
    }
    void TearDown() override {
        // The documents go first, while main_ and its client area are still alive; main_ is
        // destroyed only after TearDown. The dispatcher and the main form setting are then cleared
        // so that neither keeps a pointer to it.
        d_.CloseAll();
        d_.WindowClient = nullptr;
        SetMainForm(nullptr);
        ClearModalAnswers();
        GetOptionsHolder().ViewBars = savedBars_;
        Options = savedOptions_;
    }
    static void Pump() {
        MSG msg;
        // PeekMessageW returns at once on an empty queue, so the loop ends instead of waiting. The
        // character message that TranslateMessage posts for a key is taken by the same loop.
        while (PeekMessageW(msg, 0, 0, 0, PM_REMOVE)) {
            TranslateMessage(msg);
            DispatchMessage(msg);
        }
    }
    // The first pump handles what the input has posted, the second what UpdateUI posts in its
    // turn.
    void Refresh() {
        Pump();
        main_.UpdateUI();
        Pump();
    }
    // Packs a client point as mouse messages carry it, y in the high word and x in the low one:
    // (10, 20) gives 20 * 65536 + 10 = 1310730. The mask keeps the sign bits of a negative x out
    // of y.
    static LPARAM At(POINT p) { return LPARAM((p.y << 16) | (p.x & 0xFFFF)); }
    // The button-up message carries no MK_LBUTTON, since its flags tell which buttons are still
    // down. Callers follow with Refresh before they look at the outcome.
    static void Click(TWinControl& control, POINT p) {
        control.Perform(WM_LBUTTONDOWN, MK_LBUTTON, At(p));
        control.Perform(WM_LBUTTONUP, 0, At(p));
    }
    static POINT Middle(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    // Opens the bar by its button on the scroll bar.
    TFloatingToolbar& OpenBar() {
        Click(*scroll_, Middle(scroll_->PartRect(BrowseButton)));
        Refresh();
        TFloatingToolbar* bar = Toolbars().FloatingToolbar();
        EXPECT_NE(bar, nullptr) << "the browse button opened no bar";
        return *bar;
    }
    // A bar that does not exist and one that is hidden both count as closed.
    bool BarShown() const {
        const TFloatingToolbar* bar = Toolbars().FloatingToolbar();
        return bar != nullptr && bar->Visible();
    }
    TProgramToolbars& Toolbars() const { return *ProgramToolbarsOf(&main_); }

    TOptions savedOptions_;
    // Taken when the fixture is constructed, which is before SetUp changes ScrollBars.
    TViewBars savedBars_ = GetOptionsHolder().ViewBars;
    TMainForm main_;
    TDocDispatcher& d_ = GetDocDispatcher();
    TDoc* doc_ = nullptr;
    TScrollBarEx* scroll_ = nullptr;
};

TEST_F(FloatingToolbarTest, TheBrowseButtonOpensTheKindsBesideTheScrollBarWithTheCurrentKindDown) {
    TFloatingToolbar& bar = OpenBar();
    ASSERT_TRUE(bar.Visible());
    EXPECT_EQ(bar.Caption(), "Select object");
    EXPECT_EQ(bar.HelpTopic(), 37900);
    // The bar's position is in screen coordinates, so the top left corner of the browse part is
    // converted before the two are compared.
    const POINT scrollCorner = scroll_->ClientToScreen(POINT{0, scroll_->PartRect(BrowseButton).top});
    EXPECT_EQ(bar.Left() + bar.Width(), scrollCorner.x) << "the bar's right edge is not at the scroll bar";
    EXPECT_LE(bar.Top(), scrollCorner.y);
    EXPECT_EQ(scroll_->HeldPart(), BrowseButton) << "the browse button does not stay down";
    // Two rows of buttons, the wider first one two pixels wider still.
    TCommandBar& commands = bar.Bar();
    ASSERT_EQ(commands.Buttons().size(), 13u);
    // Buttons are looked up by command id and not by position, so the order of the 13 buttons does
    // not matter here.
    const TCommandBarButton* page = commands.FindButton(4230 + PageKind);
    const TCommandBarButton* heading = commands.FindButton(4230 + HeadingKind);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(page->State, TCommandBarButton::bsDown) << "the kind browsed by now is not shown down";
    EXPECT_EQ(heading->State, TCommandBarButton::bsUp);
    EXPECT_GT(commands.FindButton(4231)->Top(), page->Top()) << "Graphic is not on the second row";
    EXPECT_LE(heading->Left() + heading->Width(), bar.Width());
}

TEST_F(FloatingToolbarTest, AClickOnAKindBrowsesByItAndClosesTheBar) {
    TFloatingToolbar& bar = OpenBar();
    const TCommandBarButton* heading = bar.Bar().FindButton(4230 + HeadingKind);
    ASSERT_NE(heading, nullptr);
    // The rectangle is relative to the command bar that gets the click, not to the floating window
    // around it.
    Click(bar.Bar(), Middle(RECT{heading->Left(), heading->Top(), heading->Left() + heading->Width(),
                                 heading->Top() + heading->Height()}));
    Refresh();
    EXPECT_EQ(Options.Internal.NavObjType, HeadingKind);
    // The same reference is used after closing and again after reopening, so closing must hide the
    // bar and not destroy it.
    EXPECT_FALSE(bar.Visible());
    EXPECT_EQ(scroll_->HeldPart(), TScrollBarEx::NoPart) << "the browse button stays down";
    EXPECT_EQ(GetFocus(), doc_->Window->Handle()) << "the document did not take the keys back";
    // Opened again it shows the new kind down.
    OpenBar();
    EXPECT_EQ(bar.Bar().FindButton(4230 + HeadingKind)->State, TCommandBarButton::bsDown);
}

TEST_F(FloatingToolbarTest, AnyKeyClosesTheBarAndChangesNothing) {
    // Escape, a key that would type and a key that would move the caret: each must be used up by
    // closing the bar.
    for (const int key : {VK_ESCAPE, int('A'), VK_DOWN}) {
        SCOPED_TRACE(key);
        TFloatingToolbar& bar = OpenBar();
        ASSERT_TRUE(bar.Visible());
        // Only the letter comes with a character; the other two keys have none and pass 0.
        InjectKeyDown(key, key == 'A' ? U'a' : 0);
        InjectKeyUp(key);
        Refresh();
        EXPECT_FALSE(BarShown());
        EXPECT_EQ(Options.Internal.NavObjType, PageKind);
        EXPECT_EQ(scroll_->HeldPart(), TScrollBarEx::NoPart);
        EXPECT_EQ(doc_->Caret.Offset, 0) << "the key reached the document";
    }
}

TEST_F(FloatingToolbarTest, TheBarStaysWhereItWasPlacedAndGoesWhenTheActivationGoes) {
    TFloatingToolbar& bar = OpenBar();
    const POINT placed{bar.Left(), bar.Top()};
    // Tries to move the bar 100 pixels left and 50 up with its size unchanged; the position read
    // after the pump must be the old one.
    bar.SetBounds(placed.x - 100, placed.y - 50, bar.Width(), bar.Height());
    Pump();
    EXPECT_EQ(bar.Left(), placed.x);
    EXPECT_EQ(bar.Top(), placed.y);
    // Another window taking the activation closes it.
    TForm other;
    other.SetBounds(0, 0, 200, 100);
    other.Show();
    other.SetFocus();
    Refresh();
    EXPECT_FALSE(bar.Visible());
    EXPECT_EQ(scroll_->HeldPart(), TScrollBarEx::NoPart);
}

}  // namespace
