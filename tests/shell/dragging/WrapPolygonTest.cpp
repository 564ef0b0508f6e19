// Editing a picture's wrap polygon with the mouse, through injected input:
// with Edit Wrap Points on, the polygon shows on the selected shape; a
// vertex dragged moves, a press on an edge drags a new vertex in, and
// Ctrl+click deletes a vertex while three remain. Each change is one
// undoable step; the polygon of a shape whose wrap points are not being
// edited takes no clicks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/CommandManager.h"
#include "document/layout/Page.h"
#include "document/layout/PaintSupport.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "foundation/graphics/ServiceBitmap.h"
#include "platform/rtl/MulDiv.h"
#include "shell/docwindow/DocHitInfo.h"
#include "tests/shell/DocWindowFixture.h"

namespace {

constexpr Integer cmEditWrapPoints = 15088;

// Paragraphs of text and a rectangle 2880 twips square, wrapping tightly
// around a polygon a quarter in from each side.
std::string ParagraphsWithTightShape() {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs24";
    for (int i = 0; i < 14; ++i) {
        rtf += "\\pard Words that flow around the shape on both of its sides";
        if (i == 0)
            rtf += "{\\shp{\\*\\shpinst\\shpleft1440\\shptop200\\shpright4320\\shpbottom3080\\shpbxcolumn\\shpbypara"
                   "\\shpwr4{\\sp{\\sn shapeType}{\\sv 1}}"
                   "{\\sp{\\sn pWrapPolygonVertices}{\\sv 8;4;(5400,5400);(16200,5400);(16200,16200);(5400,16200)}}}}";
        rtf += "\\par";
    }
    return rtf + "}";
}

class WrapPolygonTest : public qrv::test::DocWindowFixture {
protected:
    void SetUp() override {
        DocWindowFixture::SetUp();
        GetCommandManager().MouseMode = mmEditing;
        Open(ParagraphsWithTightShape());
        ASSERT_TRUE(form_->HandleAllocated());
        wnd_ = form_->Handle();
        ASSERT_EQ(doc_->Shapes.Count(), 1);
        shape_ = doc_->Shapes[0];
        ASSERT_EQ(shape_->Props->WrapType, wtTight);
        ASSERT_EQ(Vertices().size(), 4u);
        page_ = doc_->Pages[0];
        ASSERT_GE(page_->Shapes.IndexOf(shape_), 0);
    }
    std::vector<POINT> Vertices() const { return shape_->Props->GetWrapVertices(); }
    // The document point of a point of the shape's geometry (0..21600).
    POINT DocPoint(POINT geometry) const {
        RECT r{};
        shape_->GetScreenRect(r);
        return POINT{page_->PixelRect.left + r.left + MulDiv(geometry.x, r.right - r.left, WrapPolygonExtent),
                     page_->PixelRect.top + r.top + MulDiv(geometry.y, r.bottom - r.top, WrapPolygonExtent)};
    }
    POINT ClientPoint(POINT geometry) const { return ToClient(DocPoint(geometry)); }
    // A shape behind the text is picked with Alt.
    void SelectShape() {
        const POINT middle = ClientPoint(POINT{10800, 10800});
        Key(VK_MENU, true);
        Click(middle, 0);
        Key(VK_MENU, false);
        ASSERT_EQ(doc_->SelectedShapes.IndexOf(shape_), 0);
    }
    void SelectAndEdit() {
        SelectShape();
        GetCommandManager().Execute(cmEditWrapPoints);
        Pump();
        ASSERT_EQ(doc_->WrapEditingShape, shape_);
    }
    TDocHitInfo HitAt(POINT client) {
        TDocHitInfo hit;
        form_->HitTest(client.x, client.y, hit, 0);
        return hit;
    }
    void Click(POINT client, UINT keys) {
        InjectMouseMove(wnd_, client.x, client.y);
        if ((keys & MK_CONTROL) != 0) Key(VK_CONTROL, true);
        InjectMouseDown(wnd_, 0, client.x, client.y);
        InjectMouseUp(wnd_, 0, client.x, client.y);
        Pump();
        if ((keys & MK_CONTROL) != 0) Key(VK_CONTROL, false);
    }
    // The back buffer's pixel at a document point after a full paint.
    std::uint32_t PaintedPixel(POINT docPoint) {
        doc_->Paint(0, nullptr);
        const TServiceBitmap& buffer = qrv::BackBuffer();
        const Integer x = docPoint.x - doc_->ScrollOrigin.x, y = docPoint.y - doc_->ScrollOrigin.y;
        if (x < 0 || y < 0 || x >= buffer.Width || y >= buffer.Height) {
            ADD_FAILURE() << "outside the back buffer";
            return 0;
        }
        return buffer.Bits[static_cast<std::size_t>(y) * static_cast<std::size_t>(buffer.Width) + static_cast<std::size_t>(x)];
    }

    HWND wnd_ = 0;
    TShape* shape_ = nullptr;
    const TPage* page_ = nullptr;
};

// The context menu acts on the selected shape: composing it keeps the
// shape selected, so that Picture > Wrap Text > Edit Wrap Points (by their
// access keys) is there to choose and starts the editing.
TEST_F(WrapPolygonTest, TheContextMenuOfTheSelectedShapeStartsEditingItsWrapPoints) {
    for (const bool keyboard : {true, false}) {
        SCOPED_TRACE(keyboard ? "the menu key" : "the right button with Alt");
        doc_->WrapEditingShape = nullptr;
        SelectShape();
        bool offered = false;
        OnNextModalForm([&](HWND) {
            offered = GetCommandManager().IsEnabled(cmEditWrapPoints);
            for (int vk : {'T', 'W', 'E'}) InjectKey(vk, 0, wnd_);
            // Not offered: Esc closes the submenus and the menu.
            if (!offered)
                for (int level = 0; level < 3; ++level) InjectKey(VK_ESCAPE, 0, wnd_);
        });
        if (keyboard) {
            form_->Perform(CN_KEYDOWN, VK_APPS, 0);
        } else {
            const POINT middle = ClientPoint(POINT{10800, 10800});
            Key(VK_MENU, true);
            InjectMouseMove(wnd_, middle.x, middle.y);
            InjectMouseDown(wnd_, 1, middle.x, middle.y);
            InjectMouseUp(wnd_, 1, middle.x, middle.y);
            Key(VK_MENU, false);
        }
        Pump();
        EXPECT_TRUE(offered) << "Edit Wrap Points is offered";
        EXPECT_EQ(form_->ContextMenuSet & cmsPicture, cmsPicture);
        EXPECT_EQ(doc_->SelectedShapes.IndexOf(shape_), 0) << "the shape stays selected";
        EXPECT_EQ(doc_->WrapEditingShape, shape_);
    }
}

TEST_F(WrapPolygonTest, OnlyThePolygonOfTheShapeWhoseWrapPointsAreEditedShowsAndTakesClicks) {
    const POINT corner{5400, 5400};
    // Not selected, or selected without Edit Wrap Points: no vertex.
    EXPECT_LT(HitAt(ClientPoint(corner)).WrapVertex, 0);
    const std::uint32_t plain = PaintedPixel(DocPoint(corner));
    const POINT middle = ClientPoint(POINT{10800, 10800});
    SelectShape();
    EXPECT_LT(HitAt(ClientPoint(corner)).WrapVertex, 0);
    EXPECT_EQ(PaintedPixel(DocPoint(corner)), plain);

    GetCommandManager().Execute(cmEditWrapPoints);
    Pump();
    ASSERT_EQ(doc_->WrapEditingShape, shape_);
    EXPECT_NE(PaintedPixel(DocPoint(corner)), plain) << "the vertex shows its handle";
    const TDocHitInfo onVertex = HitAt(ClientPoint(corner));
    EXPECT_EQ(onVertex.WrapVertex, 0);
    EXPECT_EQ(onVertex.WrapPoint.x, 5400);
    EXPECT_EQ(onVertex.WrapPoint.y, 5400);
    EXPECT_EQ(form_->CursorForHover(onVertex, 0), dcMoveWrapPoint);
    EXPECT_EQ(form_->CursorForHover(onVertex, MK_CONTROL), dcDeleteWrapPoint);
    // The middle of the top edge (vertices 0 and 1) and of the closing
    // edge (vertices 3 and 0).
    const TDocHitInfo onTop = HitAt(ClientPoint(POINT{10800, 5400}));
    EXPECT_LT(onTop.WrapVertex, 0);
    EXPECT_EQ(onTop.WrapSegment, 1);
    EXPECT_EQ(form_->CursorForHover(onTop, 0), dcAddWrapPoint);
    EXPECT_EQ(HitAt(ClientPoint(POINT{5400, 10800})).WrapSegment, 4);
    EXPECT_EQ(HitAt(middle).WrapSegment, 0) << "inside the polygon";

    // A click in the text below the shape ends the editing: the polygon
    // goes.
    TLine* below = LineOf(13);
    ASSERT_GT(MidY(below), DocPoint(POINT{0, 21600}).y);
    Click(ToClient(POINT{EdgeX(below, 2), MidY(below)}), 0);
    EXPECT_TRUE(doc_->SelectedShapes.Empty());
    EXPECT_EQ(doc_->WrapEditingShape, nullptr);
    EXPECT_EQ(PaintedPixel(DocPoint(corner)), plain);
}

TEST_F(WrapPolygonTest, AVertexDraggedMovesAsOneUndoableStepAndShowsWhereItGoesWhileHeld) {
    SelectAndEdit();
    const std::vector<POINT> before = Vertices();
    const Integer undoable = doc_->UndoIndex;
    const POINT from = ClientPoint(POINT{16200, 5400});
    // Pulled inside the polygon, where no text stands.
    const POINT target{13000, 8000};
    const std::uint32_t plainThere = PaintedPixel(DocPoint(target));
    std::uint32_t held = plainThere;
    Drag(from, ClientPoint(target), [&] {
        EXPECT_NE(form_->State & dsWrapPointDrag, 0u);
        held = PaintedPixel(DocPoint(target));
    });
    EXPECT_EQ(form_->State & dsWrapPointDrag, 0u);
    EXPECT_NE(held, plainThere) << "the dragged vertex shows where the mouse holds it";
    EXPECT_EQ(doc_->UndoIndex, undoable + 1);
    const std::vector<POINT> after = Vertices();
    ASSERT_EQ(after.size(), 4u);
    EXPECT_NEAR(after[1].x, target.x, 150);
    EXPECT_NEAR(after[1].y, target.y, 150);
    EXPECT_EQ(after[0].x, before[0].x);
    EXPECT_EQ(after[2].y, before[2].y);
    EXPECT_EQ(doc_->WrapEditingShape, shape_) << "the editing goes on";

    // Pressed and let go without a move: nothing changes.
    const POINT still = ClientPoint(POINT{5400, 16200});
    Drag(still, still);
    EXPECT_EQ(doc_->UndoIndex, undoable + 1);

    doc_->Undo(true);
    const std::vector<POINT> undone = Vertices();
    ASSERT_EQ(undone.size(), 4u);
    EXPECT_EQ(undone[1].x, before[1].x);
    EXPECT_EQ(undone[1].y, before[1].y);
}

TEST_F(WrapPolygonTest, APressOnAnEdgeDragsANewVertexInAndCtrlClickDeletesWhileThreeRemain) {
    SelectAndEdit();
    const Integer undoable = doc_->UndoIndex;
    // The top edge's middle pulled up to the shape's top.
    Drag(ClientPoint(POINT{10800, 5400}), ClientPoint(POINT{10800, 0}));
    std::vector<POINT> v = Vertices();
    ASSERT_EQ(v.size(), 5u);
    EXPECT_EQ(v[0].x, 5400);
    EXPECT_NEAR(v[1].x, 10800, 150);
    EXPECT_NEAR(v[1].y, 0, 150);
    EXPECT_EQ(v[2].x, 16200);
    EXPECT_EQ(doc_->UndoIndex, undoable + 1);

    // Ctrl+click takes vertices away down to three.
    Click(ClientPoint(v[1]), MK_CONTROL);
    EXPECT_EQ(Vertices().size(), 4u);
    Click(ClientPoint(POINT{16200, 16200}), MK_CONTROL);
    v = Vertices();
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(doc_->UndoIndex, undoable + 3);
    EXPECT_EQ(form_->CursorForHover(HitAt(ClientPoint(v[0])), MK_CONTROL), dcMoveWrapPoint);
    Click(ClientPoint(v[0]), MK_CONTROL);
    EXPECT_EQ(Vertices().size(), 3u) << "a polygon keeps three vertices";
    EXPECT_EQ(doc_->UndoIndex, undoable + 3);

    doc_->Undo(true);
    EXPECT_EQ(Vertices().size(), 4u);
}

TEST_F(WrapPolygonTest, AnEdgeOfTheDefaultSquareTakesAVertexAfterTheSquareIsStored) {
    shape_->Props->Polygon.Clear();
    shape_->Flags = static_cast<Byte>(shape_->Flags & ~shWrapRegionValid);
    SelectAndEdit();
    ASSERT_FALSE(shape_->Props->HasWrapPolygon());
    // The default square runs (21600, 0), (21600, 21600), (0, 21600),
    // (0, 0): its bottom edge is the second; a point a little inside it
    // is still on it.
    Drag(ClientPoint(POINT{10800, 21600}), ClientPoint(POINT{10800, 16200}));
    const std::vector<POINT> v = Vertices();
    ASSERT_EQ(v.size(), 5u);
    EXPECT_EQ(v[0].x, 21600);
    EXPECT_EQ(v[1].y, 21600);
    EXPECT_NEAR(v[2].x, 10800, 150);
    EXPECT_NEAR(v[2].y, 16200, 150);
    EXPECT_EQ(v[3].x, 0);
    EXPECT_TRUE(shape_->Props->HasWrapPolygon());
}

}  // namespace
