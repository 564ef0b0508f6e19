// Floating shapes moved with the mouse, through injected input: the shape
// placed relative to its paragraph, dragged down past other paragraphs,
// takes the nearest paragraph above its new top as its anchor and stands
// where it was let go once the page is laid out again; its left edge
// dropped near the column's edge snaps to it (not with Alt); a drag of the
// anchor mark moves the anchor alone, the shape staying on its place.
// Each is one undoable step; the caret goes to the new anchor.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "commands/CommandManager.h"
#include "document/layout/Page.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/shapes/Shape.h"
#include "tests/shell/DocWindowFixture.h"

namespace {

// Eight paragraphs; a rectangle with no wrapping (the text keeps its
// place whatever the shape covers) anchored in the first, 1440 twips in
// from the column and 200 below the paragraph's top, 1440 by 720.
std::string ParagraphsWithRectangle() {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs24";
    const char* const words[] = {"one", "two", "three", "four", "five", "six", "seven", "eight"};
    for (int i = 0; i < 8; ++i) {
        rtf += std::string("\\pard ") + words[i] + " paragraph";
        if (i == 0)
            rtf += "{\\shp{\\*\\shpinst\\shpleft1440\\shptop200\\shpright2880\\shpbottom920\\shpbxcolumn\\shpbypara"
                   "\\shpwr3{\\sp{\\sn shapeType}{\\sv 1}}}}";
        rtf += "\\par";
    }
    return rtf + "}";
}

class ShapeMoveTest : public qrv::test::DocWindowFixture {
protected:
    void SetUp() override {
        DocWindowFixture::SetUp();
        GetCommandManager().MouseMode = mmEditing;
        Open(ParagraphsWithRectangle());
        ASSERT_TRUE(form_->HandleAllocated());
        wnd_ = form_->Handle();
        ASSERT_EQ(doc_->Shapes.Count(), 1);
        shape_ = doc_->Shapes[0];
        ASSERT_NE(shape_->AnchorPar, nullptr);
        ASSERT_EQ(shape_->AnchorPar->Index, ParStarting("one"));
        page_ = doc_->Pages[0];
        ASSERT_GE(page_->Shapes.IndexOf(shape_), 0);
    }
    void Relayout() {
        doc_->ResetPagination();
        doc_->Paginate(0, 0x7FFFFFFF);
        doc_->ArrangePages();
        Pump();
    }
    // A client point at pixels from the page's corner.
    POINT OnPage(POINT p) const {
        return ToClient(POINT{p.x + page_->PixelRect.left, p.y + page_->PixelRect.top});
    }
    POINT ShapeMiddle() const {
        RECT r{};
        shape_->GetScreenRect(r);
        return OnPage(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    void SelectShape() {
        const POINT middle = ShapeMiddle();
        InjectMouseMove(wnd_, middle.x, middle.y);
        InjectMouseDown(wnd_, 0, middle.x, middle.y);
        InjectMouseUp(wnd_, 0, middle.x, middle.y);
        Pump();
        ASSERT_EQ(doc_->SelectedShapes.IndexOf(shape_), 0);
    }
    // The top of the paragraph's first line on the page, in twips.
    Integer ParTop(Integer par) const {
        const TLine* line = LineOf(par);
        return line->Box->LineTopOnPage(*line);
    }
    // The paragraph whose first line starts nearest above y (twips on the
    // page).
    Integer ParAbove(Integer y) const {
        Integer found = -1;
        for (Integer i = 0; i < doc_->ParCount(); ++i)
            if (ParTop(i) < y) found = i;
        return found;
    }
    Integer Twips(Integer pixels) const { return doc_->PixelsToTwips(pixels); }

    HWND wnd_ = 0;
    TShape* shape_ = nullptr;
    const TPage* page_ = nullptr;
};

TEST_F(ShapeMoveTest, AShapeDraggedDownTakesTheParagraphAboveAsAnchorAndStaysWhereItWasLetGo) {
    SelectShape();
    Pump();
    const RECT markBefore = doc_->AnchorMarkRect;
    const RECT before = shape_->PageRect;
    const RECT position = shape_->Props->PositionRect;
    const Integer undoable = doc_->UndoIndex;
    const POINT from = ShapeMiddle();
    // Down by a little more than four lines, with Alt: no snapping.
    const Integer down = 4 * LineOf(0)->GetPixelHeight() + 7;
    Key(VK_MENU, true);
    bool frameShown = false;
    RECT markDuring{};
    Drag(from, POINT{from.x + 13, from.y + down}, [&] {
        frameShown = form_->Feedback.Shown(TDragFeedback::TKind::Frame);
        markDuring = doc_->AnchorMarkRect;
    });
    Key(VK_MENU, false);
    EXPECT_TRUE(frameShown);
    EXPECT_EQ(doc_->UndoIndex, undoable + 1);
    const Integer top = before.top + Twips(down);
    const Integer wanted = ParAbove(top);
    ASSERT_GT(wanted, ParStarting("one"));
    ASSERT_NE(shape_->AnchorPar, nullptr);
    EXPECT_EQ(shape_->AnchorPar->Index, wanted);
    EXPECT_EQ(shape_->AnchorOffset, 0);
    EXPECT_EQ(doc_->Caret.Par, wanted) << "the caret goes to the new anchor";
    EXPECT_EQ(doc_->Caret.Offset, 0);
    EXPECT_EQ(doc_->SelectedShapes.IndexOf(shape_), 0) << "and the shape stays selected";
    EXPECT_GT(markDuring.top, markBefore.top + 3 * LineOf(0)->GetPixelHeight())
        << "the anchor mark shows at the paragraph the shape goes to";

    // Laid out again, the shape stands where it was let go.
    Relayout();
    EXPECT_NEAR(shape_->PageRect.left, before.left + Twips(13), 20);
    EXPECT_NEAR(shape_->PageRect.top, top, 20);
    EXPECT_EQ(shape_->PageRect.right - shape_->PageRect.left, before.right - before.left);
    // Still placed by distances from its paragraph, now the new one.
    EXPECT_NEAR(shape_->Props->PositionRect.top, top - ParTop(wanted), 20);

    doc_->Undo(true);
    Relayout();
    EXPECT_EQ(shape_->AnchorPar->Index, ParStarting("one"));
    EXPECT_EQ(shape_->Props->PositionRect, position);
    EXPECT_EQ(shape_->PageRect, before);
}

TEST_F(ShapeMoveTest, AShapeDroppedNearTheColumnEdgeSnapsToItButNotWithAlt) {
    SelectShape();
    const TLine* line = LineOf(0);
    const POINT column = line->Box->OriginOnPage();
    const RECT before = shape_->PageRect;
    ASSERT_GT(before.left - column.x, Twips(20));
    // The left edge dropped three pixels right of the column's edge.
    const Integer left = doc_->TwipsToPixelsX(before.left - column.x) - 3;
    for (const bool alt : {false, true}) {
        SCOPED_TRACE(alt ? "Alt" : "snapped");
        const POINT from = ShapeMiddle();
        if (alt) Key(VK_MENU, true);
        Drag(from, POINT{from.x - left, from.y});
        if (alt) Key(VK_MENU, false);
        Relayout();
        if (alt) EXPECT_NEAR(shape_->PageRect.left, column.x + Twips(3), 20);
        else EXPECT_EQ(shape_->PageRect.left, column.x);
        EXPECT_EQ(shape_->AnchorPar->Index, ParStarting("one"));
        doc_->Undo(true);
        Relayout();
        EXPECT_EQ(shape_->PageRect, before);
    }
}

TEST_F(ShapeMoveTest, TheAnchorMarkDraggedMovesTheAnchorAloneAsOneStep) {
    SelectShape();
    Pump();
    const RECT mark = doc_->AnchorMarkRect;
    ASSERT_GT(mark.right, mark.left) << "the anchor mark shows";
    const POINT window{(mark.left + mark.right) / 2, (mark.top + mark.bottom) / 2};
    const POINT press = ToClient(POINT{window.x + doc_->ScrollOrigin.x, window.y + doc_->ScrollOrigin.y});
    TDocHitInfo hit;
    form_->HitTest(press.x, press.y, hit, 0);
    ASSERT_TRUE(hit.OnAnchorMarker);
    const RECT before = shape_->PageRect;
    const Integer five = ParStarting("five");
    const TLine* target = LineOf(five);
    const Integer undoable = doc_->UndoIndex;
    Drag(press, POINT{press.x, ToClient(POINT{0, MidY(target)}).y});
    EXPECT_EQ(doc_->UndoIndex, undoable + 1);
    EXPECT_EQ(shape_->AnchorPar->Index, five);
    Relayout();
    EXPECT_NEAR(shape_->PageRect.left, before.left, 2);
    EXPECT_NEAR(shape_->PageRect.top, before.top, 2) << "the shape keeps its place on the page";
    EXPECT_LT(shape_->Props->PositionRect.top, 0) << "now above its paragraph";
    doc_->Undo(true);
    EXPECT_EQ(shape_->AnchorPar->Index, ParStarting("one"));
}

// A header or a footer with a rectangle anchored in it, over three
// paragraphs of body text.
std::string HeaderFooterWithRectangle(const char* group) {
    return std::string("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs24{\\") + group +
           "\\pard top line {\\shp{\\*\\shpinst\\shpleft1440\\shptop100\\shpright2880\\shpbottom500"
           "\\shpbxcolumn\\shpbypara\\shpwr3{\\sp{\\sn shapeType}{\\sv 1}}}}\\par second line\\par}"
           "\\pard body one\\par\\pard body two\\par\\pard body three\\par}";
}

class HeaderShapeMoveTest : public qrv::test::DocWindowFixture {};

TEST_F(HeaderShapeMoveTest, AShapeOfTheEditedHeaderOrFooterStaysWhereItWasLetGo) {
    GetCommandManager().MouseMode = mmEditing;
    for (const char* group : {"header", "footer"}) {
        SCOPED_TRACE(group);
        Open(HeaderFooterWithRectangle(group));
        ASSERT_EQ(doc_->Shapes.Count(), 1);
        TShape* shape = doc_->Shapes[0];
        const bool footer = std::string(group) == "footer";
        doc_->ToggleHeaderFooterEditing(nullptr, 0, nullptr);
        TField* object = doc_->SectionIndex.First()->HeaderFooters[footer ? hfOddFooter : hfOddHeader];
        ASSERT_NE(object, nullptr);
        doc_->SetEditedHeaderFooter(object, 0);
        ASSERT_EQ(doc_->EditedHeaderFooter, object);
        doc_->ResetPagination();
        doc_->Paginate(0, 0x7FFFFFFF);
        doc_->ArrangePages();
        Pump();
        const TPage* page = doc_->Pages[0];
        ASSERT_GE(page->Shapes.IndexOf(shape), 0);
        RECT r{};
        shape->GetScreenRect(r);
        const POINT middle = ToClient(POINT{page->PixelRect.left + (r.left + r.right) / 2,
                                            page->PixelRect.top + (r.top + r.bottom) / 2});
        const HWND wnd = form_->Handle();
        InjectMouseMove(wnd, middle.x, middle.y);
        InjectMouseDown(wnd, 0, middle.x, middle.y);
        InjectMouseUp(wnd, 0, middle.x, middle.y);
        Pump();
        ASSERT_EQ(doc_->SelectedShapes.IndexOf(shape), 0);
        const RECT before = shape->PageRect;
        const Integer undoable = doc_->UndoIndex;
        // Right and a little down, with Alt: no snapping.
        Key(VK_MENU, true);
        Drag(middle, POINT{middle.x + 17, middle.y + 6});
        Key(VK_MENU, false);
        EXPECT_EQ(doc_->UndoIndex, undoable + 1);
        doc_->ResetPagination();
        doc_->Paginate(0, 0x7FFFFFFF);
        doc_->ArrangePages();
        Pump();
        EXPECT_NEAR(shape->PageRect.left, before.left + doc_->PixelsToTwips(17), 20);
        EXPECT_NEAR(shape->PageRect.top, before.top + doc_->PixelsToTwips(6), 20);
        ASSERT_NE(shape->AnchorPar, nullptr);
        EXPECT_EQ(doc_->GetStoryOfPar(shape->AnchorPar->Index), stHeadersFooters);
        GetDocDispatcher().CloseAll();
    }
}

}  // namespace
