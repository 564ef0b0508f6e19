#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "document/model/Document.h"
#include "foundation/tables/CommandPopup.h"
#include "foundation/settings/Options.h"
#include "document/model/DocOpeningOptions.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/User.h"
#include "platform/text/CodePage.h"
#include "shell/mainwindow/DocBar.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/docwindow/DocHitInfo.h"
#include "shell/dragdrop/DocDropTarget.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/tables/MenuResources.h"
#include "tests/common/Sandbox.h"

using qrv::test::SandboxFile;

namespace {

struct TDocBarFixture : ::testing::Test {
    void SetUp() override {
        ClearModalAnswers();
        Options.General.Flags = 0x24;
        Options.View.DocBar = true;
        Options.View.DocBarAlign = TDocBar::dpTop;
        Options.View.DocBarRows = 1;
        Options.View.Flags = 0;
    }
    void TearDown() override {
        d.CloseAll();
        d.SelectedDocuments.Clear();
        EXPECT_FALSE(HasModalAnswer());
        ClearModalAnswers();
    }
    void Open(int count) {
        for (int i = 0; i < count; ++i) {
            const std::string path = SandboxFile("doc" + std::to_string(i + 10) + ".txt");
            std::ofstream(path, std::ios::binary) << "Text " << i;
            ASSERT_TRUE(d.OpenDocument(path, fiDetect, 0));
        }
    }
    std::vector<AnsiString> Order() const {
        std::vector<AnsiString> names;
        for (const TDoc* doc : d.Docs) names.push_back(doc->FileName.substr(doc->FileName.rfind('/') + 1));
        return names;
    }
    POINT Centre(Integer button) const {
        const RECT& r = bar.Buttons()[static_cast<std::size_t>(button)].Rect;
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    TDocDispatcher& d = GetDocDispatcher();
    TDocBar bar;
};

TEST_F(TDocBarFixture, ButtonsFollowTheDocumentsAndAFewGatherInTheLastRow) {
    Open(3);
    Options.View.DocBarRows = 2;
    bar.RebuildButtons();
    bar.Layout(800, TDocBar::Thickness(), false);
    ASSERT_EQ(bar.Buttons().size(), 3u);
    EXPECT_EQ(bar.Buttons()[0].FullCaption, "doc10");
    EXPECT_EQ(bar.Buttons()[0].Hint, d.Docs[0]->FileName);
    // Three documents on two rows: one empty row above them.
    EXPECT_EQ(bar.EmptyRows, 1);
    for (const auto& b : bar.Buttons()) {
        EXPECT_TRUE(b.Visible);
        EXPECT_EQ(b.Rect.top, TDocBar::RowHeight + 3);
    }
    EXPECT_FALSE(bar.ScrollButtonsVisible);
    EXPECT_EQ(bar.ActiveIndex, 2);
    // Extensions on request.
    Options.View.Flags = 0x80;
    bar.RebuildButtons();
    EXPECT_EQ(bar.Buttons()[0].FullCaption, "doc10.txt");
}

TEST_F(TDocBarFixture, ManyDocumentsScrollAndTheActiveOneIsBroughtIntoView) {
    Open(40);
    bar.RebuildButtons();
    d.Activate(d.Docs[0]);
    bar.SelectDocument(d.Docs[0], true);
    bar.Layout(500, TDocBar::Thickness(), true);
    EXPECT_TRUE(bar.ScrollButtonsVisible);
    EXPECT_FALSE(bar.ScrollBackEnabled);
    EXPECT_TRUE(bar.ScrollForwardEnabled);
    EXPECT_EQ(bar.FirstVisible, 0);
    bar.SelectDocument(d.Docs[39], true);
    EXPECT_TRUE(bar.Buttons()[39].Visible);
    EXPECT_FALSE(bar.Buttons()[0].Visible);
    EXPECT_TRUE(bar.ScrollBackEnabled);
    EXPECT_FALSE(bar.ScrollForwardEnabled);
    bar.Scroll(-1);
    EXPECT_FALSE(bar.Buttons()[39].Visible);
    // Visible buttons stay inside the bar, between the scroll buttons.
    for (const auto& b : bar.Buttons()) {
        if (!b.Visible) continue;
        EXPECT_GE(b.Rect.left, bar.ScrollBackRect.right);
        EXPECT_LE(b.Rect.right, bar.ScrollForwardRect.left);
    }
}

TEST_F(TDocBarFixture, ALongCaptionEndsInDots) {
    const AnsiString shortName = "Notes";
    const AnsiString longName = "A very long document name that cannot fit on any button";
    EXPECT_EQ(bar.FitCaption(shortName, 160), shortName);
    const AnsiString cut = bar.FitCaption(longName, 100);
    ASSERT_GE(cut.size(), 3u);
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
    EXPECT_EQ(longName.rfind(cut.substr(0, cut.size() - 3), 0), 0u);
    // A name in another script is cut between whole letters.
    const AnsiString greek = qrv::FromWide(u"\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC "
                                           u"\u03BA\u03B5\u03AF\u03BC\u03B5\u03BD\u03B1 \u03B3\u03B9\u03B1 "
                                           u"\u03C4\u03B7\u03BD \u03C3\u03C5\u03BD\u03AC\u03BD\u03C4\u03B7\u03C3\u03B7",
                                           CP_UTF8);
    const AnsiString greekCut = bar.FitCaption(greek, 100);
    ASSERT_LT(greekCut.size(), greek.size());
    const AnsiString kept = greekCut.substr(0, greekCut.size() - 3);
    EXPECT_EQ(greek.rfind(kept, 0), 0u);
    EXPECT_EQ(qrv::UiCodePageOf(kept), CP_UTF8) << "no letter is cut in half";
}

TEST_F(TDocBarFixture, DraggingAButtonMovesItsDocument) {
    Open(4);
    bar.RebuildButtons();
    bar.Layout(1000, TDocBar::Thickness(), false);
    const struct {
        const char* Name;
        Integer Button;
        Integer OntoButton;  // dropped on the left half of this one; -1: past the last
        std::vector<AnsiString> Order;
    } cases[] = {
        {"onto its own place", 1, 1, {"doc10.txt", "doc11.txt", "doc12.txt", "doc13.txt"}},
        {"just behind itself", 1, 2, {"doc10.txt", "doc11.txt", "doc12.txt", "doc13.txt"}},
        {"to the front", 2, 0, {"doc12.txt", "doc10.txt", "doc11.txt", "doc13.txt"}},
        {"to the end", 0, -1, {"doc10.txt", "doc11.txt", "doc13.txt", "doc12.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        POINT at;
        if (c.OntoButton < 0) {
            const RECT& last = bar.Buttons().back().Rect;
            at = POINT{last.right - 2, (last.top + last.bottom) / 2};
        } else {
            const RECT& r = bar.Buttons()[static_cast<std::size_t>(c.OntoButton)].Rect;
            at = POINT{r.left + 3, (r.top + r.bottom) / 2};
        }
        bar.DropButton(c.Button, at);
        EXPECT_EQ(Order(), c.Order);
    }
    // With sorted buttons nothing moves by dragging.
    Options.View.Flags = 0x400;
    bar.RebuildButtons();
    const std::vector<AnsiString> sorted = Order();
    EXPECT_EQ(sorted, (std::vector<AnsiString>{"doc10.txt", "doc11.txt", "doc12.txt", "doc13.txt"}));
    bar.DropButton(3, Centre(0));
    EXPECT_EQ(Order(), sorted);
}

TEST_F(TDocBarFixture, DroppingAButtonFarOffTheBarClosesItsDocument) {
    Open(2);
    bar.RebuildButtons();
    bar.Layout(800, TDocBar::Thickness(), false);
    // Just outside: nothing happens.
    bar.DropButton(0, POINT{100, TDocBar::Thickness() + 5});
    EXPECT_EQ(d.Docs.Count(), 2);
    // Far away: the document closes, after its save question.
    d.Docs[0]->SetModified(true);
    QueueModalAnswer(mrNo);
    bar.DropButton(0, POINT{100, TDocBar::Thickness() + 200});
    EXPECT_EQ(d.Docs.Count(), 1);
    EXPECT_EQ(bar.Buttons().size(), 1u);
}

TEST_F(TDocBarFixture, ShiftAndCtrlClicksSelectDocuments) {
    Open(4);
    bar.RebuildButtons();
    bar.Layout(1000, TDocBar::Thickness(), false);
    d.Activate(d.Docs[0]);
    // Ctrl: the active and the clicked one; Ctrl on it again leaves one,
    // which empties the selection.
    bar.ClickButton(2, false, true);
    EXPECT_EQ(d.SelectedDocuments.Count(), 2);
    EXPECT_EQ(d.ActiveDoc, d.Docs[2]);
    bar.ClickButton(2, false, true);
    EXPECT_EQ(d.SelectedDocuments.Count(), 0);
    // Shift: from the active one to the clicked one.
    d.Activate(d.Docs[1]);
    bar.ClickButton(3, true, false);
    EXPECT_EQ(d.SelectedDocuments.Count(), 3);
    EXPECT_EQ(d.SelectedDocuments.IndexOf(d.Docs[0]), -1);
    // A plain click only activates; closing a selected document keeps the
    // rest of the selection, and a selection of one is emptied.
    bar.ClickButton(0, false, false);
    EXPECT_EQ(d.ActiveDoc, d.Docs[0]);
    EXPECT_EQ(d.SelectedDocuments.Count(), 3);
    d.CloseDocument(d.Docs[3], true);
    EXPECT_EQ(d.SelectedDocuments.Count(), 2);
    d.CloseDocument(d.Docs[2], true);
    EXPECT_EQ(d.SelectedDocuments.Count(), 0);
}

// A double click on a button, as the system delivers it to the bar's
// window, saves that document.
TEST_F(TDocBarFixture, ADoubleClickOnAButtonSavesItsDocument) {
    Open(2);
    bar.RebuildButtons();
    bar.SetBounds(0, 0, 800, TDocBar::Thickness());
    bar.Layout(800, TDocBar::Thickness(), false);
    TDoc* doc = d.Docs[1];
    doc->SetModified(true);
    const POINT p = Centre(1);
    InjectDoubleClick(bar.Handle(), 0, p.x, p.y);
    MSG msg;
    while (PeekMessageA(msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(msg);
    EXPECT_EQ(d.ActiveDoc, doc);
    EXPECT_FALSE(doc->Modified);
}

TEST_F(TDocBarFixture, TheContextMenuNamesTheSelectedDocumentsAndOpensTheirCommandsForMoreThanOne) {
    Open(3);
    bar.RebuildButtons();
    bar.Layout(1000, TDocBar::Thickness(), false);
    d.Activate(d.Docs[0]);
    // The menu as it shows (the test's answer dismisses it).
    const auto submenu = [&]() {
        QueueModalAnswer(0);
        bar.ShowContextMenu(POINT{10, 10});
        TPopupMenu& menu = SharedPopupMenu();
        EXPECT_NE(FindMenuItemByTag(menu, 6100), nullptr) << "Hide Document Bar";
        EXPECT_NE(FindMenuItemByTag(menu, 1427), nullptr) << "Close the selected documents";
        return FindMenuItemByTag(menu, 150340);
    };
    {
        const TMenuItem* selected = submenu();
        ASSERT_NE(selected, nullptr);
        EXPECT_EQ(selected->Caption, "Se&lected Documents (0)");
        EXPECT_FALSE(selected->Enabled);
    }
    bar.ClickButton(2, false, true);
    {
        const TMenuItem* selected = submenu();
        ASSERT_NE(selected, nullptr);
        EXPECT_EQ(selected->Caption, "Se&lected Documents (2)");
        EXPECT_TRUE(selected->Enabled);
    }
    // Dismissed: nothing runs.
    QueueModalAnswer(0);
    bar.ShowContextMenu(POINT{10, 10});
    EXPECT_EQ(d.SelectedDocuments.Count(), 2);
}

TEST_F(TDocBarFixture, TheButtonUnderThePointerShowsACloseButtonThatClosesItsDocument) {
    Open(3);
    bar.RebuildButtons();
    bar.Layout(1000, TDocBar::Thickness(), false);
    d.Activate(d.Docs[0]);
    bar.HoverAt(Centre(1), false);
    ASSERT_EQ(bar.HoveredButton, 1);
    const RECT button = bar.Buttons()[1].Rect;
    const RECT close = bar.CloseButtonRect();
    EXPECT_EQ(close.right, button.right - 2);
    EXPECT_EQ(close.top, button.top + 2);
    EXPECT_GT(close.right - close.left, 0);
    // Held down: no close button; off the buttons: none either.
    bar.HoverAt(Centre(1), true);
    EXPECT_EQ(bar.HoveredButton, -1);
    bar.HoverAt(POINT{-5, -5}, false);
    EXPECT_EQ(bar.HoveredButton, -1);
    EXPECT_FALSE(bar.PressCloseButton(Centre(1)));

    // Pressed: the hovered, inactive document closes; the others stay.
    bar.HoverAt(Centre(1), false);
    TDoc* const second = d.Docs[1];
    const RECT target = bar.CloseButtonRect();
    EXPECT_FALSE(bar.PressCloseButton(POINT{target.left - 3, target.top})) << "beside it";
    ASSERT_TRUE(bar.PressCloseButton(POINT{(target.left + target.right) / 2, (target.top + target.bottom) / 2}));
    EXPECT_EQ(Order(), (std::vector<AnsiString>{"doc10.txt", "doc12.txt"}));
    EXPECT_EQ(d.Docs.IndexOf(second), -1);
    EXPECT_EQ(bar.HoveredButton, -1);
    EXPECT_EQ(bar.Buttons().size(), 2u);
}

TEST_F(TDocBarFixture, ADraggedButtonShowsWhereItGoesAndWhatTheDropWouldDo) {
    Open(3);
    bar.RebuildButtons();
    bar.Layout(1000, TDocBar::Thickness(), false);
    const RECT first = bar.Buttons()[0].Rect;
    const RECT last = bar.Buttons()[2].Rect;
    const int y = Centre(0).y;
    struct TCase {
        const char* Why;
        POINT Point;
        bool Mark;
        int MarkX;
        Byte Cursor;
    } cases[] = {
        {"before the first button", {first.left + 2, y}, true, first.left, dcDragText},
        {"after the last button", {last.right - 2, y}, true, last.right, dcDragText},
        {"its own place", Centre(1), false, 0, dcNo},
        {"just beside the bar", {500, -5}, false, 0, dcNo},
        {"far off the bar", {500, -50}, false, 0, dcDragRemove},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        const TDocBar::TDropFeedback feedback = bar.DropFeedbackAt(1, c.Point);
        EXPECT_EQ(feedback.MarkShown, c.Mark);
        if (c.Mark) {
            EXPECT_EQ((feedback.Mark.left + feedback.Mark.right) / 2, c.MarkX);
            EXPECT_EQ(feedback.Mark.top, first.top);
            EXPECT_EQ(feedback.Mark.bottom, first.bottom);
        }
        EXPECT_EQ(feedback.Cursor, c.Cursor);
    }
    // Sorted buttons never reorder.
    Options.View.Flags = 0x400;
    const TDocBar::TDropFeedback sorted = bar.DropFeedbackAt(1, POINT{first.left + 2, y});
    EXPECT_FALSE(sorted.MarkShown);
    EXPECT_EQ(sorted.Cursor, dcNo);
}

// A drag over a document's button arms the activation of that document
// (not of the active one); nothing drops on the bar itself, and a drop
// there that carries no files says how to go on.
TEST_F(TDocBarFixture, ADragOverAButtonActivatesItsDocumentAndADropThereIsExplained) {
    Open(3);
    bar.RebuildButtons();
    bar.Layout(800, TDocBar::Thickness(), false);
    const Integer savedEdit = Options.Edit.Flags;
    Options.Edit.Flags |= 0x1;
    TDocBarDropTarget target(bar);
    TDragData drag;
    drag.Entries = {{"text/plain", "words"}};
    drag.Keys = MK_LBUTTON;
    drag.Allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    drag.Point = Centre(2);
    EXPECT_EQ(target.DragEnter(drag), DROPEFFECT_MOVE);
    EXPECT_EQ(target.DragOver(drag), DROPEFFECT_MOVE);
    EXPECT_EQ(bar.DropHoverDocument, d.ActiveDoc) << "the active document's button";
    drag.Point = Centre(0);
    drag.Keys = MK_LBUTTON | MK_CONTROL;
    EXPECT_EQ(target.DragOver(drag), DROPEFFECT_COPY) << "Ctrl alone copies";
    ASSERT_EQ(bar.DropHoverDocument, d.Docs[0]);
    TDocBarDropTarget::ActivateHoverDocument(bar);
    EXPECT_EQ(d.ActiveDoc, d.Docs[0]) << "the second over its button is up";
    drag.Point = POINT{790, Centre(0).y};
    EXPECT_EQ(target.DragOver(drag), DROPEFFECT_NONE) << "off the buttons";
    EXPECT_EQ(bar.DropHoverDocument, nullptr);

    ClearQueuedMessageDlgs();
    drag.Point = Centre(1);
    EXPECT_EQ(target.Drop(drag), DROPEFFECT_NONE);
    EXPECT_EQ(QueuedMessageDlgCount(), 1) << "text dropped on a button is explained";
    ClearQueuedMessageDlgs();
    TDragData files = drag;
    files.Entries = {{"text/uri-list", "file://" + SandboxFile("doc10.txt") + "\r\n"}};
    EXPECT_EQ(target.Drop(files), DROPEFFECT_NONE);
    EXPECT_EQ(QueuedMessageDlgCount(), 0) << "a file list is ignored silently";

    Options.Edit.Flags &= ~0x1;
    EXPECT_EQ(target.DragEnter(drag), DROPEFFECT_NONE) << "with Drag & Drop off";
    EXPECT_EQ(target.DragOver(drag), DROPEFFECT_NONE);
    Options.Edit.Flags = savedEdit;
}

// The inner edge pressed, moved and let go, as the mouse does it: a top or
// bottom bar takes rows of buttons by the distance from its outer edge
// (rounded, 1 to 5), a side bar that width (60 pixels to a third of the
// screen); an embedded bar has no edge to drag.
TEST_F(TDocBarFixture, TheInnerEdgeDraggedSizesTheBarByRowsOrItsWidth) {
    Open(3);
    bar.RebuildButtons();
    const int most = std::max(60, GetSystemMetrics(SM_CXSCREEN) / 3);
    const struct {
        const char* Name;
        Byte Position;
        int Distance;  // from the outer edge, where the edge is let go
        Integer Rows, Width;
    } cases[] = {
        {"a top bar pulled down by two rows", TDocBar::dpTop, 60, 2, 150},
        {"a top bar pushed to nothing keeps a row", TDocBar::dpTop, 3, 1, 150},
        {"a bottom bar pulled up past five rows", TDocBar::dpBottom, 200, 5, 150},
        {"a left bar narrowed", TDocBar::dpLeft, 100, 1, 100},
        {"a left bar at its narrowest", TDocBar::dpLeft, 20, 1, 60},
        {"a right bar widened past a third of the screen", TDocBar::dpRight, 5000, 1, most},
        {"a left bar of turned captions widened by two columns", TDocBar::dpLeft, 60, 2, 150},
    };
    int resized = 0;
    bar.OnEdgeResized = [&] { ++resized; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Options.View.DocBarAlign = c.Position;
        Options.View.DocBarRows = 1;
        Options.View.DocBarWidth = 150;
        // Side bars keep their captions horizontal but in the last case.
        Options.View.Flags = c.Position >= TDocBar::dpLeft && c.Rows == 1 ? 0x800 : 0;
        resized = 0;
        const bool rows = TDocBar::IsHorizontal();
        EXPECT_EQ(TDocBar::IsRotated(), !rows && Options.View.Flags == 0);
        const int w = rows ? 800 : TDocBar::Thickness(), h = rows ? TDocBar::Thickness() : 600;
        bar.SetBounds(0, 0, w, h);
        bar.Layout(w, h, false);
        // The edge opposite the outer one, and a point that far from the
        // outer edge.
        const POINT edge = c.Position == TDocBar::dpTop      ? POINT{400, h - 1}
                           : c.Position == TDocBar::dpBottom ? POINT{400, 0}
                           : c.Position == TDocBar::dpLeft   ? POINT{w - 1, 300}
                                                             : POINT{0, 300};
        const POINT to = c.Position == TDocBar::dpTop      ? POINT{400, c.Distance}
                         : c.Position == TDocBar::dpBottom ? POINT{400, h - c.Distance}
                         : c.Position == TDocBar::dpLeft   ? POINT{c.Distance, 300}
                                                           : POINT{w - c.Distance, 300};
        EXPECT_TRUE(bar.OnInnerEdge(edge));
        EXPECT_FALSE(bar.OnInnerEdge(POINT{w / 2, h / 2}));
        bar.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(edge.x, edge.y));
        bar.Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
        bar.Perform(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
        EXPECT_EQ(Options.View.DocBarRows, c.Rows);
        EXPECT_EQ(Options.View.DocBarWidth, c.Width);
        EXPECT_EQ(resized, c.Rows != 1 || c.Width != 150 ? 1 : 0);
        // Let go, the edge no longer follows the pointer.
        bar.Perform(WM_MOUSEMOVE, 0, MAKELPARAM(w / 2, h / 2));
        EXPECT_EQ(Options.View.DocBarRows, c.Rows);
    }
    Options.View.Flags = 0;
    Options.View.DocBarAlign = TDocBar::dpEmbedded;
    EXPECT_FALSE(bar.OnInnerEdge(POINT{400, 0}));
    EXPECT_FALSE(bar.ResizeByEdge(60));
}

// A left bar turns its captions unless the option keeps them horizontal:
// its rows of buttons become columns, the buttons' lengths running down
// the bar; few buttons gather in the far column, and the close button
// ends the hovered button.
TEST_F(TDocBarFixture, ALeftBarOfTurnedCaptionsHasColumnsOfButtons) {
    Open(3);
    Options.View.DocBarAlign = TDocBar::dpLeft;
    Options.View.DocBarRows = 2;
    ASSERT_TRUE(TDocBar::IsRotated());
    EXPECT_EQ(TDocBar::Thickness(), 2 * 26 + 5);
    bar.RebuildButtons();
    bar.Layout(TDocBar::Thickness(), 600, false);
    EXPECT_EQ(bar.ButtonsPerRow, 3);
    EXPECT_EQ(bar.EmptyRows, 1);
    EXPECT_FALSE(bar.ScrollButtonsVisible);
    for (Integer i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const RECT& r = bar.Buttons()[static_cast<std::size_t>(i)].Rect;
        EXPECT_EQ(r.left, 2 + 26);
        EXPECT_EQ(r.right, 2 + 2 * 26);
        EXPECT_EQ(r.top, 2 + 160 * static_cast<int>(i));
        EXPECT_EQ(r.bottom, 2 + 160 * static_cast<int>(i + 1));
    }
    // A button dropped on the upper half of the last one goes before it,
    // the mark across the column at its top.
    const RECT& last = bar.Buttons()[2].Rect;
    const POINT upper{(last.left + last.right) / 2, last.top + 10};
    const TDocBar::TDropFeedback feedback = bar.DropFeedbackAt(0, upper);
    EXPECT_TRUE(feedback.MarkShown);
    EXPECT_EQ(feedback.Mark.left, last.left);
    EXPECT_EQ(feedback.Mark.top, last.top - 1);
    bar.DropButton(0, upper);
    EXPECT_EQ(Order(), (std::vector<AnsiString>{"doc11.txt", "doc10.txt", "doc12.txt"}));
    bar.HoverAt(Centre(1), false);
    const RECT close = bar.CloseButtonRect();
    const RECT& hovered = bar.Buttons()[1].Rect;
    EXPECT_EQ(close.bottom, hovered.bottom - 2);
    EXPECT_EQ(close.right, hovered.right - 2);
    // Many documents scroll down the bar.
    d.CloseAll();
    Open(15);
    bar.RebuildButtons();
    bar.Layout(TDocBar::Thickness(), 300, false);
    EXPECT_TRUE(bar.ScrollButtonsVisible);
    EXPECT_EQ(bar.ScrollBackRect.top, 2);
    EXPECT_EQ(bar.ScrollForwardRect.bottom, 300 - 2);
    for (const TDocBar::TButton& b : bar.Buttons()) {
        if (!b.Visible) continue;
        EXPECT_GE(b.Rect.top, bar.ScrollBackRect.bottom);
        EXPECT_LE(b.Rect.bottom, bar.ScrollForwardRect.top);
    }
}

TEST_F(TDocBarFixture, TheBarTakesItsPlaceFromTheArea) {
    Open(1);
    const RECT area{0, 0, 800, 600};
    Options.View.DocBarWidth = 150;
    // Horizontal captions on the side bars: they are as wide as set.
    Options.View.Flags = 0x800;
    const int rows = TDocBar::Thickness();
    // Which edge of the area the bar takes, and its thickness there.
    const struct {
        Byte Position;
        int Thickness;
        RECT Rest;
    } cases[] = {
        {TDocBar::dpTop, rows, RECT{0, rows, 800, 600}},
        {TDocBar::dpBottom, rows, RECT{0, 0, 800, 600 - rows}},
        {TDocBar::dpLeft, 150, RECT{150, 0, 800, 600}},
        {TDocBar::dpRight, 150, RECT{0, 0, 650, 600}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.Position));
        Options.View.DocBarAlign = c.Position;
        EXPECT_EQ(TDocBar::Thickness(), c.Thickness);
        const RECT rest = PlaceDocBar(bar, area);
        EXPECT_EQ(rest.left, c.Rest.left);
        EXPECT_EQ(rest.top, c.Rest.top);
        EXPECT_EQ(rest.right, c.Rest.right);
        EXPECT_EQ(rest.bottom, c.Rest.bottom);
    }
    Options.View.DocBar = false;
    const RECT all = PlaceDocBar(bar, area);
    EXPECT_EQ(all.bottom, 600);
    EXPECT_EQ(all.top, 0);
}

}  // namespace
