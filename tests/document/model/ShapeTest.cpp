/*
 * Tests the layout side of TShape: wrapping, stacking, sizing handles, resizing and the conversion
 * between stored and page positions. A typical test sets properties through Props, gives the shape
 * a PageRect, calls one method and compares the outcome with literal numbers, often from a table
 * of cases. Page positions are in twips, handles and the screen polygon in pixels, and the wrap
 * region in units of 8 twips. GetWrapRegion returns only a count and leaves its rectangles in the
 * shared ShapeWrapScratch, so they are read right after the call. Shapes without a document serve
 * where neither view mode nor window matters.
 */
#include "document/model/shapes/Shape.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/LayoutMetrics.h"
#include "foundation/styles/FormatRecords.h"
#include "document/model/Par.h"
#include "document/model/fields/Field.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/controls/HyperBox.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/graphics/ServiceBitmap.h"
#include "shell/docwindow/DocForm.h"
#include "tests/document/model/ShapeTestSupport.h"

// RECT lives in the global namespace, where gtest looks for its printer.
static std::ostream& operator<<(std::ostream& os, const RECT& r) {
    return os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

using qrv::test::SetPolygon;

namespace {

// Copies the rectangles out of the shared scratch buffer, so the result survives a later
// GetWrapRegion. The count must be the one that GetWrapRegion has just returned, because nothing
// here checks it against the buffer's size.
std::vector<RECT> ScratchRects(Integer count) {
    const auto* data = reinterpret_cast<const RECT*>(ShapeWrapScratch->Data());
    return std::vector<RECT>(data, data + count);
}

// A document whose shapes the tests add; each shape gets a handle.
struct TShapeDoc {
    // The raw pointer is taken before the unique_ptr is moved into Shapes, which owns the shape
    // from then on. Callers must not delete it, and it is good only while the shape stays in the
    // document.
    TShape* AddShape(Integer wrapType = wtSquare) {
        auto owned = std::make_unique<TShape>(&doc);
        TShape* shape = owned.get();
        shape->Props->WrapType = wrapType;
        doc.Objects.Add(shape);
        doc.Shapes.Add(std::move(owned));
        return shape;
    }
    TDoc doc{true};
};

}  // namespace

TEST(ShapeTest, ANewShapeIsAPictureFrameAtFullScale) {
    TShape shape(nullptr);
    ASSERT_EQ(shape.Props->PairCount(), 1);
    EXPECT_EQ(shape.Props->PairId(0), spShapeType);
    EXPECT_EQ(shape.Props->PairValue(0), 75);
    EXPECT_EQ(shape.Props->ScaleX, 100);
    EXPECT_EQ(shape.Props->ScaleY, 100);
    EXPECT_EQ(shape.Props->PositionRect, (RECT{UndefinedAttr, UndefinedAttr, UndefinedAttr, UndefinedAttr}));
    EXPECT_EQ(shape.ObjectKind(), TDocObjectKind::Shape);
}

// The percent, height and width properties make a rule by being present, so a width of 0 still
// counts. spHorizRule goes by its value: 1 makes a rule, 0 and -1 do not. The standard and
// alignment properties alone make none.
TEST(ShapeTest, HorizontalRules) {
    const struct {
        Integer id;
        Integer value;
        bool rule;
    } cases[] = {
        {spPctHR, 100, true},   {spHeightHR, 30, true}, {spWidthHR, 0, true}, {spHorizRule, 1, true},
        {spHorizRule, 0, false}, {spHorizRule, -1, false}, {spStandardHR, 1, false}, {spAlignHR, 1, false},
    };
    for (const auto& c : cases) {
        // A fresh shape for each case, since a property left over from an earlier one could make
        // the shape a rule by itself.
        TShape shape(nullptr);
        shape.Props->SetProp(c.id, c.value);
        EXPECT_EQ(shape.IsHorizontalRule(), c.rule) << c.id << " = " << c.value;
    }
}

// Without ZoomToFit the two axes keep their own scales, 40 and 60. With it, the single FitPercent
// of 75 replaces both.
TEST(ShapeTest, ScalePercentFollowsZoomToFit) {
    TShape shape(nullptr);
    shape.Props->ScaleX = 40;
    shape.Props->ScaleY = 60;
    shape.Props->FitPercent = 75;
    Integer x = 0;
    Integer y = 0;
    shape.GetScalePercent(x, y);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 60);
    shape.Props->ZoomToFit = true;
    shape.GetScalePercent(x, y);
    EXPECT_EQ(x, 75);
    EXPECT_EQ(y, 75);
}

// Draft views turn tight and no wrapping into square but leave top-and-bottom alone. A polygon
// puts a shape behind the text only while its effective wrapping is tight or through, so the same
// tight polygon shape is behind in print layout and not in draft. spBehindDocument works without a
// polygon, in either view.
TEST(ShapeTest, WrapTypeInDraftViewsAndPaintingBehindText) {
    const struct {
        Byte view;
        Integer wrap;
        bool polygon;
        bool behindDocument;
        Integer effective;
        bool behind;
    } cases[] = {
        {vmPrintLayout, wtTight, false, false, wtTight, false},
        {vmPrintLayout, wtTight, true, false, wtTight, true},
        {vmPrintLayout, wtThrough, true, false, wtThrough, true},
        {vmPrintLayout, wtSquare, true, false, wtSquare, false},
        {vmPrintLayout, wtNone, false, true, wtNone, true},
        {vmDraft, wtTight, true, false, wtSquare, false},
        {vmDraftWrapped, wtNone, false, false, wtSquare, false},
        {vmDraftWrapped, wtTopBottom, false, false, wtTopBottom, false},
        {vmDraft, wtSquare, false, true, wtSquare, true},
    };
    for (const auto& c : cases) {
        TDoc doc(true);
        doc.ViewMode = c.view;
        TShape shape(&doc);
        shape.Props->WrapType = c.wrap;
        if (c.polygon) SetPolygon(*shape.Props, {0, 0, 21600, 0, 10800, 21600});
        if (c.behindDocument) shape.Props->SetProp(spBehindDocument, 1);
        EXPECT_EQ(shape.GetEffectiveWrapType(), c.effective) << int(c.view) << " " << c.wrap;
        EXPECT_EQ(shape.IsBehindText(), c.behind) << int(c.view) << " " << c.wrap;
    }
}

// Vertical references 2 and 3 follow the paragraph, so a top of 100 becomes 150, while 0 and 1
// stay put. A shape that already has a box stays too, whatever its reference.
TEST(ShapeTest, OffsetWithParagraphOnlyMovesUnplacedParagraphShapes) {
    const struct {
        Integer relV;
        bool placed;
        Integer top;
    } cases[] = {{2, false, 150}, {3, false, 150}, {0, false, 100}, {1, false, 100}, {2, true, 100}};
    for (const auto& c : cases) {
        TShape shape(nullptr);
        shape.Props->SetProp(spPosRelV, c.relV);
        shape.PageRect = RECT{0, 100, 10, 200};
        // Box only has to be non-null here. It points at a plain int, so this works only as long
        // as OffsetWithParagraph tests the pointer without following it.
        int dummyBox = 0;
        if (c.placed) shape.Box = reinterpret_cast<TBox*>(&dummyBox);
        shape.OffsetWithParagraph(50);
        EXPECT_EQ(shape.PageRect.top, c.top) << c.relV;
        // The height must stay 100, which shows that top and bottom move together.
        EXPECT_EQ(shape.PageRect.bottom - shape.PageRect.top, 100);
    }
}

TEST(ShapeTest, WrapBoundsTakeInThePolygon) {
    TShape shape(nullptr);
    shape.PageRect = RECT{1000, 1000, 3000, 2000};
    RECT bounds{};
    SetPolygon(*shape.Props, {0, 0, 21600, 0, 21600, 21600, 0, 21600});
    shape.GetWrapBounds(bounds);
    EXPECT_EQ(bounds, shape.PageRect) << "the default polygon";
    // The shape is 2000 by 1000 twips for 21600 polygon units each way. An x of -10800 is half a
    // width to the left, 1000 - 1000 = 0, and a y of 32400 is one and a half heights down, 1000 +
    // 1500 = 2500.
    SetPolygon(*shape.Props, {-10800, 0, 21600, 0, 21600, 32400});
    shape.GetWrapBounds(bounds);
    EXPECT_EQ(bounds, (RECT{0, 1000, 3000, 2500}));
}

// The exclusion is the area that text may not enter. With text on one side only it runs on to the
// far edge of the box: for wsLeft up to 9000, for wsRight from 0. wsLargest picks the roomier
// side: at 2000 to 4000 there are 1820 twips free on the left and 4820 on the right, so the left
// is closed. At 3500 to 5500 both sides have 3320 and both stay open.
TEST(ShapeTest, WrapExclusionBySideAndType) {
    const Integer boxWidth = 9000;
    const struct {
        Byte view;
        Integer wrap;
        Integer side;
        RECT page;
        RECT expected;
    } cases[] = {
        {vmPrintLayout, wtTopBottom, wsBoth, {2000, 0, 4000, 1000}, {0, -10, 9000, 1020}},
        {vmPrintLayout, wtSquare, wsBoth, {2000, 0, 4000, 1000}, {1820, -10, 4180, 1020}},
        {vmPrintLayout, wtTight, wsBoth, {2000, 0, 4000, 1000}, {1820, 0, 4180, 1000}},
        {vmPrintLayout, wtThrough, wsLeft, {2000, 0, 4000, 1000}, {1820, 0, 9000, 1000}},
        {vmPrintLayout, wtSquare, wsRight, {2000, 0, 4000, 1000}, {0, -10, 4180, 1020}},
        {vmPrintLayout, wtSquare, wsLargest, {2000, 0, 4000, 1000}, {0, -10, 4180, 1020}},
        {vmPrintLayout, wtSquare, wsLargest, {5000, 0, 7000, 1000}, {4820, -10, 9000, 1020}},
        {vmPrintLayout, wtSquare, wsLargest, {3500, 0, 5500, 1000}, {3320, -10, 5680, 1020}},
        {vmPrintLayout, wtNone, wsLeft, {2000, 0, 4000, 1000}, {2000, 0, 4000, 1000}},
        {vmDraft, wtTight, wsBoth, {2000, 0, 4000, 1000}, {1820, -10, 4180, 1020}},
    };
    for (const auto& c : cases) {
        TDoc doc(true);
        doc.ViewMode = c.view;
        TShape shape(&doc);
        shape.Props->WrapType = c.wrap;
        shape.Props->WrapSide = c.side;
        // Distances are stored in units of which 635 make a twip. The side distances are not set,
        // and the expected 1820 and 4180 show a default of 180. Top and bottom distances count for
        // square and top-and-bottom wrapping but not for tight or through.
        shape.Props->SetProp(spWrapDistTop, 10 * 635);
        // The extra 634 is one short of another twip and must be dropped: the bottom distance is
        // 20, giving 1020.
        shape.Props->SetProp(spWrapDistBottom, 20 * 635 + 634);
        shape.PageRect = c.page;
        RECT rect = c.page;
        shape.GetWrapExclusionRect(rect, boxWidth);
        EXPECT_EQ(rect, c.expected) << "wrap " << c.wrap << " side " << c.side << " at " << c.page;
    }
}

TEST(ShapeTest, WrapRegionOfTheWholeRectangle) {
    TShape shape(nullptr);
    shape.Props->WrapType = wtTight;
    shape.PageRect = RECT{500, 500, 2100, 1300};
    ASSERT_EQ(shape.GetWrapRegion(), 1);
    // The region is measured from the shape's own corner, so the 500 twip offset does not appear:
    // 1600 / 8 = 200 wide and 800 / 8 = 100 high.
    EXPECT_EQ(ScratchRects(1)[0], (RECT{0, 0, 200, 100}));
    EXPECT_TRUE(shape.Flags & shWrapRegionValid);

    // Cached until a change clears the flag.
    shape.PageRect = RECT{0, 0, 800, 800};
    ASSERT_EQ(shape.GetWrapRegion(), 1);
    EXPECT_EQ(ScratchRects(1)[0], (RECT{0, 0, 200, 100}));
    // Assigning PageRect does not clear the flag. Code that changes the size has to do so itself,
    // or the region keeps the old 200 by 100.
    shape.Flags &= static_cast<Byte>(~shWrapRegionValid);
    ASSERT_EQ(shape.GetWrapRegion(), 1);
    EXPECT_EQ(ScratchRects(1)[0], (RECT{0, 0, 100, 100}));
}

TEST(ShapeTest, TightWrappingFillsThePolygonsHolesThroughWrappingDoesNot) {
    // A U: two arms over the top two thirds, a base below; 1 unit of the
    // region is 100 polygon units at this size.
    const std::vector<Integer> u = {0,     0,     7200, 0,     7200, 14400, 14400, 14400,
                                    14400, 0,     21600, 0,    21600, 21600, 0,     21600};
    const std::vector<RECT> arms = {{0, 0, 72, 144}, {144, 0, 216, 144}, {0, 144, 216, 216}};
    for (Integer wrap : {wtThrough, wtTight}) {
        TShape shape(nullptr);
        shape.Props->WrapType = wrap;
        SetPolygon(*shape.Props, u);
        shape.PageRect = RECT{0, 0, 1728, 1728};
        const Integer count = shape.GetWrapRegion();
        std::vector<RECT> expected = arms;
        // Tight wrapping keeps the three rectangles of the U and appends the notch between the
        // arms, from 72 to 144 across and 0 to 144 down. The comparison depends on this order,
        // with the filled hole last.
        if (wrap == wtTight) expected.push_back(RECT{72, 0, 144, 144});
        EXPECT_EQ(ScratchRects(count), expected) << "wrap " << wrap;
    }
}

TEST(ShapeTest, WrapRegionJoinsThinSlantedBands) {
    // A triangle whose left edge moves one unit a row: its one-unit bands
    // join from the bottom up into bands of five.
    TShape shape(nullptr);
    shape.Props->WrapType = wtThrough;
    SetPolygon(*shape.Props, {0, 0, 21600, 0, 21600, 21600});
    shape.PageRect = RECT{0, 0, 1600, 1600};  // 200 x 200 units
    const Integer count = shape.GetWrapRegion();
    // 200 rows in bands of five make 40 rectangles. Band k starts 5 * k units down and, as the
    // edge slants one unit a row, also 5 * k units in.
    ASSERT_EQ(count, 40);
    const std::vector<RECT> rects = ScratchRects(count);
    for (Integer k = 0; k < count; ++k)
        EXPECT_EQ(rects[static_cast<std::size_t>(k)], (RECT{5 * k, 5 * k, 200, 5 * k + 5})) << k;
}

// Handles are numbered row by row: 0 is the top left corner, 1 the top middle, 4 the right middle
// and 7 the bottom right. The shape covers pixels 96 to 192, and an 8 pixel handle on a corner
// reaches 3 pixels outside it, hence 93 to 101 and 187 to 195.
TEST(ShapeTest, SizingHandles) {
    TShapeDoc d;
    TShape* shape = d.AddShape();
    shape->PageRect = RECT{1440, 1440, 2880, 2880};  // 96 x 96 pixels at 100 %
    TSizingHandles handles;
    shape->GetSizingHandles(handles);
    EXPECT_EQ(handles.Set, 0xFFu);
    EXPECT_EQ(handles.Rects[0], (RECT{93, 93, 101, 101}));
    EXPECT_EQ(handles.Rects[1], (RECT{140, 93, 148, 101}));
    EXPECT_EQ(handles.Rects[4], (RECT{187, 140, 195, 148}));
    EXPECT_EQ(handles.Rects[7], (RECT{187, 187, 195, 195}));

    // Too small for middle handles: the corners keep their distance from
    // the centre.
    shape->PageRect = RECT{0, 0, 225, 150};  // 15 x 10 pixels
    shape->GetSizingHandles(handles);
    // 0xA5 has bits 0, 2, 5 and 7 set, which are the four corners. The centre is at pixel (7, 5),
    // and the inner edges of the handles stay 8 pixels from it: -1 and 15 across, -3 and 13 down.
    EXPECT_EQ(handles.Set, 0xA5u);
    EXPECT_EQ(handles.Rects[0], (RECT{-9, -11, -1, -3}));
    EXPECT_EQ(handles.Rects[7], (RECT{15, 13, 23, 21}));
}

// The metrics drawn at 96 dots per inch take the screen's size: the
// handles of a selected shape, the hyper boxes' margin, indent and check
// box, the pattern lines (whole pixels, rounded down); scaled again they
// start from their design sizes.
TEST(ShapeTest, LayoutMetricsScaleWithTheScreen) {
    // Each design size is multiplied by Ppi / 96 and cut to whole pixels: the check box of 13
    // gives 16.25 at 120, so 16, and 19.5 at 144, so 19. Scaling from the previous result instead
    // of the design size would let these losses add up from row to row.
    struct TCase {
        Integer Ppi;
        int Handle, Margin, Indent, CheckBox, PatternLine;
    } cases[] = {{96, 8, 8, 12, 13, 1}, {120, 10, 10, 15, 16, 1}, {144, 12, 12, 18, 19, 1}, {192, 16, 16, 24, 26, 2}};
    const Integer screen = ScreenPixelsPerInch();
    TShapeDoc d;
    TShape* shape = d.AddShape();
    shape->PageRect = RECT{1440, 1440, 2880, 2880};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Ppi);
        SetScreenPixelsPerInch(c.Ppi);
        ScaleLayoutMetrics();
        EXPECT_EQ(SizingHandleSize, c.Handle);
        EXPECT_EQ(THyperBox::LeftMargin, c.Margin);
        EXPECT_EQ(THyperBox::Indent1Width, c.Indent);
        EXPECT_EQ(THyperBox::CheckBoxSize, c.CheckBox);
        EXPECT_EQ(PatternLineWidth, c.PatternLine);
        TSizingHandles handles;
        shape->GetSizingHandles(handles);
        EXPECT_EQ(handles.Rects[0].right - handles.Rects[0].left, c.Handle);
    }
    // The resolution and the metrics are global, so the values found at the start are put back for
    // the tests that follow. The checks in the loop are EXPECTs, which let the test run on to this
    // point when one fails.
    SetScreenPixelsPerInch(screen);
    ScaleLayoutMetrics();
    EXPECT_EQ(SizingHandleSize, DesignSizingHandleSize * screen / 96);
}

// The document is made with false because the test needs a window: the drag state lives there.
// While RulerDragging is set no handle is offered, though the shape is large enough for all eight.
TEST(ShapeTest, NoSizingHandlesDuringAMouseOperation) {
    TDoc doc(false);
    ASSERT_NE(doc.Window, nullptr);
    TShape shape(&doc);
    shape.PageRect = RECT{1440, 1440, 2880, 2880};
    doc.Window->RulerDragging = true;
    TSizingHandles handles;
    shape.GetSizingHandles(handles);
    EXPECT_EQ(handles.Set, 0u);
}

// Handles count from 1 here, not from 0 as in TSizingHandles, so 8 is the bottom right corner. The
// edge or corner opposite the dragged handle stays fixed. No side gets shorter than 72 twips: a
// height of 10 at handle 2 moves the top to 1500 - 72 = 1428.
TEST(ShapeTest, ResizedRectangle) {
    const struct {
        Integer handle;
        Integer width;
        Integer height;
        bool lock;
        RECT expected;
    } cases[] = {
        {8, 2000, 600, false, {1000, 1000, 3000, 1600}},
        {8, 2000, 600, true, {1000, 1000, 3000, 2000}},
        {1, 500, 400, true, {1200, 1100, 2000, 1500}},
        {3, 1500, 1000, true, {1000, 500, 3000, 1500}},
        {5, 1500, 999, true, {1000, 1000, 2500, 1500}},
        {2, 1000, 10, false, {1000, 1428, 2000, 1500}},
        {4, 50, 500, false, {1928, 1000, 2000, 1500}},
        {6, 10, 10, true, {1928, 1000, 2000, 1072}},
        {7, 3000, 751, false, {1000, 1000, 2000, 1751}},
    };
    for (const auto& c : cases) {
        TShape shape(nullptr);
        shape.PageRect = RECT{1000, 1000, 2000, 1500};
        // With the ratio locked, a corner follows the axis that changed by the larger factor. For
        // handle 8, 2000 by 600 is 2 times the width and 1.2 times the height, so the result is
        // 2000 by 1000. A side handle ignores the lock, as handle 5 shows, and the 72 twip minimum
        // overrides it, as handle 6 shows.
        if (c.lock) shape.Props->SetProp(spLockAspectRatio, 1);
        RECT out{};
        shape.GetResizedRect(c.handle, c.width, c.height, out);
        EXPECT_EQ(out, c.expected) << "handle " << c.handle;
    }
}

// An empty rectangle has no proportions to work from, so the requested size is used directly. The
// width becomes 500, and the height of 40 is still raised to the minimum of 72.
TEST(ShapeTest, ResizingAnEmptyRectangleTakesTheNewSize) {
    TShape shape(nullptr);
    shape.PageRect = RECT{100, 100, 100, 100};
    RECT out{};
    shape.GetResizedRect(8, 500, 40, out);
    EXPECT_EQ(out, (RECT{100, 100, 600, 172}));
}

TEST(ShapeTest, StackingOrderPutsHeaderAndFooterShapesFirst) {
    TShapeDoc d;
    TShape* body2 = d.AddShape();
    TShape* header1 = d.AddShape();
    TShape* body0 = d.AddShape();
    TShape* header0 = d.AddShape();
    body2->Props->ZOrder = 2;
    header1->Props->ZOrder = 1;
    header1->Layer = HeaderFooterLayer;
    header0->Layer = HeaderFooterLayer;
    // The layer is compared before ZOrder: header1 has ZOrder 1 and still comes before body0.
    d.doc.Shapes.Sort(CompareShapeZOrder);
    const std::vector<TShape*> expected = {header0, header1, body0, body2};
    for (Integer i = 0; i < 4; ++i) EXPECT_EQ(d.doc.Shapes[i], expected[static_cast<std::size_t>(i)]) << i;
}

TEST(ShapeTest, NormalisingTellsShapesWhereTheyStand) {
    TShapeDoc d;
    TShape* inlineShape = d.AddShape(wtInline);
    TShape* rule = d.AddShape(wtInline);
    rule->Props->SetProp(spPctHR, 100);
    TShape* floating = d.AddShape();
    auto anchor = std::make_unique<TField>(fkShapeAnchor, 0);
    anchor->AnchoredShape = d.doc.Objects.Add(floating);
    TField* field = anchor.get();
    d.doc.Objects.Add(field);
    d.doc.Fields.Add(std::move(anchor));

    TPar* par = d.doc.Par(0);
    par->Content.AppendString("a");
    AppendContentTag(par->Content, tcShape, inlineShape->Handle());
    par->Content.AppendString("b");
    AppendContentTag(par->Content, tcOpenObject, field->Handle());
    AppendContentTag(par->Content, tcCloseObject, field->Handle());
    AppendContentTag(par->Content, tcShape, rule->Handle());
    AppendContentTag(par->Content, tcSpecialChar, ccParEnd);
    // Codes holds one byte for each character position, a line feed for a shape and 2 for the
    // paragraph mark. The tags that open and close the anchor field have no byte, so the field and
    // the rule after it both stand at offset 3.
    par->Codes.AppendString("a\nb\n\x02");
    par->NormalizeContent();

    EXPECT_EQ(inlineShape->AnchorPar, par);
    EXPECT_EQ(inlineShape->AnchorOffset, 1);
    EXPECT_EQ(rule->AnchorOffset, 3);
    EXPECT_EQ(floating->AnchorPar, par);
    EXPECT_EQ(floating->AnchorOffset, 3);
    EXPECT_EQ(floating->AnchorField, field);
    ASSERT_TRUE(par->AnchoredObjects);
    ASSERT_EQ(par->AnchoredObjects->Count(), 1);
    EXPECT_EQ(par->AnchoredObjects->First(), floating);
    EXPECT_EQ(par->Flags & (pfHasInlineShape | pfHasHorizontalRule | pfHasAnchors),
              pfHasInlineShape | pfHasHorizontalRule | pfHasAnchors);

    // Without the anchor and the ordinary shape only the rule is left.
    par->Content.Clear();
    AppendContentTag(par->Content, tcShape, rule->Handle());
    AppendContentTag(par->Content, tcSpecialChar, ccParEnd);
    par->Codes.SetData("\n\x02", 2);
    par->ResetLines();
    par->NormalizeContent();
    EXPECT_EQ(par->AnchoredObjects->Count(), 0);
    EXPECT_EQ(rule->AnchorOffset, 0);
    EXPECT_EQ(par->Flags & (pfHasInlineShape | pfHasHorizontalRule | pfHasAnchors), pfHasHorizontalRule);

    // A tag whose shape is gone still counts as an inline shape.
    const Cardinal stale = inlineShape->Handle();
    d.doc.Shapes.Remove(inlineShape);
    par->Content.Clear();
    AppendContentTag(par->Content, tcShape, stale);
    AppendContentTag(par->Content, tcSpecialChar, ccParEnd);
    par->ResetLines();
    par->NormalizeContent();
    EXPECT_EQ(par->Flags & (pfHasInlineShape | pfHasHorizontalRule), pfHasInlineShape);
}

namespace {

// A letter page with unequal margins; the anchor box lies 1500 twips in and
// 2000 down, its paragraph 400 twips below its top.
TShapeFrame LetterFrame() {
    TShapeFrame f;
    f.PageWidth = 12240;
    f.PageHeight = 15840;
    f.MarginLeft = 1440;
    f.MarginRight = 1800;
    f.MarginTop = 1440;
    f.MarginBottom = 1440;
    f.SectionMarginTop = 1000;
    f.SectionMarginBottom = 1200;
    f.TextWidth = 9000;
    f.ParLeftIndent = 360;
    f.ParRightIndent = 720;
    f.BoxOffsetX = 1500;
    f.BoxOffsetY = 2000;
    f.AnchorBoxOffsetY = 300;
    f.BoxLeftIndent = 10;
    f.BoxTopIndent = 20;
    f.ParagraphTop = 400;
    return f;
}

constexpr RECT Relative{100, 200, 1100, 700};  // 1000 x 500

}  // namespace

// Reference 0 is the text area, 1 the page, 2 the column, 3 is treated like the column, and 4 and
// 5 are the left and right margin strips. References 6 and 7 swap strips between odd and even
// pages. Right alignment in the column ends at the paragraph's indent: 1500 + 10 + 9000 - 720 -
// 1000 = 8790. Centring ignores the indents: 1510 + (9000 - 1000) / 2 = 5510. Positions 4 and 5
// return the stored rectangle unchanged.
TEST(ShapeTest, HorizontalPlacementByReferenceFrame) {
    const struct {
        Integer relH;
        Integer posH;
        Integer page;
        Integer left;
    } cases[] = {
        {0, 0, 1, 1540},  {0, 1, 1, 1440},  {0, 2, 1, 5440},  {0, 3, 1, 9440},
        {1, 0, 1, 100},   {1, 1, 1, 440},   {1, 2, 1, 5620},  {1, 3, 1, 10440},
        {2, 0, 1, 1610},  {2, 1, 1, 1870},  {2, 2, 1, 5510},  {2, 3, 1, 8790},
        {3, 3, 1, 8790},  {4, 0, 1, 100},   {4, 1, 1, 0},     {4, 2, 1, 220},
        {4, 3, 1, 440},   {5, 0, 1, 10540}, {5, 1, 1, 10440}, {5, 2, 1, 10840},
        {5, 3, 1, 11240}, {6, 3, 1, 440},   {6, 3, 2, 11240}, {7, 3, 1, 11240},
        {7, 3, 2, 440},   {1, 4, 1, 100},   {0, 5, 1, 100},
    };
    for (const auto& c : cases) {
        TDoc doc(true);
        TShape shape(&doc);
        shape.Props->SetProp(spPosRelH, c.relH);
        shape.Props->SetProp(spPosH, c.posH);
        // The vertical reference is the page, so the top stays at 200 and only the horizontal rule
        // is under test.
        shape.Props->SetProp(spPosRelV, 1);
        TShapeFrame frame = LetterFrame();
        frame.PageNumber = c.page;
        RECT page{};
        shape.RelativeToPageRect(frame, Relative, page, *shape.Props);
        EXPECT_EQ(page, (RECT{c.left, 200, c.left + 1000, 700}))
            << "posrelh " << c.relH << " posh " << c.posH << " page " << c.page;
    }
}

// An offset from the paragraph adds box, indent and paragraph top: 2000 + 20 + 400 + 200 = 2620.
// In a header, reference 0 counts from the page's top edge (200, not 1640), and in a footer bottom
// alignment goes to the page's bottom edge, 15840 - 500 = 15340. Reference 6 takes the bottom
// strip on page 1 and the top one on page 2, and 7 takes the top on page 1.
TEST(ShapeTest, VerticalPlacementByReferenceFrame) {
    const struct {
        Integer relV;
        Integer posV;
        Integer page;
        Byte area;
        Integer top;
    } cases[] = {
        {0, 0, 1, saBody, 1640},    {0, 1, 1, saBody, 1440},    {0, 2, 1, saBody, 7670},
        {0, 3, 1, saBody, 13900},   {1, 0, 1, saBody, 200},     {1, 1, 1, saBody, 0},
        {1, 2, 1, saBody, 7670},    {1, 3, 1, saBody, 15340},   {2, 0, 1, saBody, 2620},
        {2, 1, 1, saBody, 2620},    {2, 2, 1, saBody, 2470},    {3, 3, 1, saBody, 1920},
        {4, 0, 1, saBody, 200},     {4, 1, 1, saBody, 0},       {4, 2, 1, saBody, 250},
        {4, 3, 1, saBody, 500},     {5, 0, 1, saBody, 14840},   {5, 1, 1, saBody, 14640},
        {5, 2, 1, saBody, 14990},   {5, 3, 1, saBody, 15340},   {6, 1, 1, saBody, 14640},
        {6, 1, 2, saBody, 0},       {7, 1, 1, saBody, 0},       {0, 0, 1, saHeader, 200},
        {0, 1, 1, saHeader, 0},     {0, 2, 1, saHeader, 7670},  {0, 0, 1, saFooter, 1640},
        {0, 3, 1, saFooter, 15340}, {1, 4, 1, saBody, 200},
    };
    for (const auto& c : cases) {
        TDoc doc(true);
        TShape shape(&doc);
        shape.Props->SetProp(spPosRelV, c.relV);
        shape.Props->SetProp(spPosV, c.posV);
        shape.Props->SetProp(spPosRelH, 1);
        TShapeFrame frame = LetterFrame();
        frame.PageNumber = c.page;
        frame.Area = c.area;
        RECT page{};
        shape.RelativeToPageRect(frame, Relative, page, *shape.Props);
        EXPECT_EQ(page, (RECT{100, c.top, 1100, c.top + 500}))
            << "posrelv " << c.relV << " posv " << c.posV << " page " << c.page << " area " << int(c.area);
    }
}

TEST(ShapeTest, PlacementInTablesAndDraftViews) {
    TDoc doc(true);
    TShape shape(&doc);
    TShapeFrame frame = LetterFrame();
    RECT page{};
    // In a table the margins count as column and paragraph, without the
    // offsets of the boxes around the cell.
    frame.InTable = true;
    shape.RelativeToPageRect(frame, Relative, page, *shape.Props);
    // Only the indents and the paragraph's top are added: 10 + 100 = 110 and 20 + 400 + 200 = 620.
    // The box offsets of 1500 and 2000 are missing from both.
    EXPECT_EQ(page, (RECT{110, 620, 1110, 1120}));

    // Draft views align by the nearest text edge and stand at the
    // paragraph's top.
    frame.InTable = false;
    doc.ViewMode = vmDraftWrapped;
    // The top is 2000 + 20 + 400 = 2420 in each case, whatever the stored top. A shape from 4000
    // to 5000 is equally far from both text edges: with top-and-bottom wrapping it is centred,
    // with square wrapping it goes left. DraftAlign records the choice as 1 for left, 2 for centre
    // and 3 for right.
    const struct {
        RECT relative;
        Integer wrap;
        Integer left;
        Byte align;
    } cases[] = {
        {{100, 200, 1100, 700}, wtSquare, 1510, 1},
        {{7800, 0, 8800, 500}, wtSquare, 8790, 3},
        {{4000, 0, 5000, 500}, wtTopBottom, 5510, 2},
        {{4000, 0, 5000, 500}, wtSquare, 1510, 1},
    };
    for (const auto& c : cases) {
        shape.Props->WrapType = c.wrap;
        shape.RelativeToPageRect(frame, c.relative, page, *shape.Props);
        EXPECT_EQ(page, (RECT{c.left, 2420, c.left + 1000, 2920})) << c.relative;
        EXPECT_EQ(shape.DraftAlign, c.align) << c.relative;
    }
}

// The position properties stay unset, so the stored offsets are used and can be recovered exactly.
// An alignment would discard them: left alignment gives the same page position for every stored
// left.
TEST(ShapeTest, PageToRelativeRectInvertsAbsolutePositions) {
    for (Integer relH : {0, 1, 2, 4, 5}) {
        for (Integer relV : {0, 1, 2, 4, 5}) {
            TDoc doc(true);
            TShape shape(&doc);
            shape.Props->SetProp(spPosRelH, relH);
            shape.Props->SetProp(spPosRelV, relV);
            const TShapeFrame frame = LetterFrame();
            RECT page{};
            RECT back{};
            shape.RelativeToPageRect(frame, Relative, page, *shape.Props);
            shape.PageToRelativeRect(frame, page, back, *shape.Props);
            EXPECT_EQ(back, Relative) << "posrelh " << relH << " posrelv " << relV;
        }
    }
}

TEST(ShapeTest, PageToRelativeRectStoresCharacterAndLineAsColumnAndParagraph) {
    TShape shape(nullptr);
    TShapeFrame frame = LetterFrame();
    shape.Props->SetProp(spPosRelH, 3);
    shape.Props->SetProp(spPosRelV, 3);
    RECT relative{};
    shape.PageToRelativeRect(frame, RECT{2000, 3000, 2100, 3100}, relative, *shape.Props);
    // References 3 are removed rather than rewritten, which leaves the column and paragraph
    // defaults. The offsets are 2000 - 1500 - 10 = 490 and 3000 - 2000 - 20 - 400 = 580.
    EXPECT_FALSE(shape.Props->HasProp(spPosRelH));
    EXPECT_FALSE(shape.Props->HasProp(spPosRelV));
    EXPECT_EQ(relative, (RECT{490, 580, 590, 680}));

    // In a table cell both count from the cell, whose text box the page's
    // layout put at the box offsets.
    frame.InTable = true;
    shape.Props->SetProp(spPosRelH, 1);
    shape.Props->SetProp(spPosRelV, 0);
    // The box offsets are subtracted here even in a table, although RelativeToPageRect does not
    // add them there. The two calls are therefore not inverses of each other for a cell.
    shape.PageToRelativeRect(frame, RECT{2000, 3000, 2100, 3100}, relative, *shape.Props);
    EXPECT_EQ(shape.Props->GetProp(spPosRelH), 2);
    EXPECT_EQ(shape.Props->GetProp(spPosRelV), 2);
    EXPECT_EQ(relative, (RECT{490, 580, 590, 680}));
}

// One pixel is 100 polygon units across and 200 down at this size. The first point is repeated at
// the end to close the outline. Wrapping that uses no polygon gives an empty buffer, not a null
// pointer.
TEST(ShapeTest, ScreenWrapPolygonWithADraggedVertex) {
    const auto coordinates = [](const TMemory& m) {
        const auto* data = reinterpret_cast<const Integer*>(m.Data());
        return std::vector<Integer>(data, data + m.Size() / 4);
    };
    TShape shape(nullptr);
    const RECT rect{10, 20, 226, 128};  // 216 x 108 pixels
    shape.Props->WrapType = wtSquare;
    EXPECT_EQ(shape.GetScreenWrapPolygon(rect, nullptr)->Size(), 0);

    shape.Props->WrapType = wtTight;
    EXPECT_EQ(coordinates(*shape.GetScreenWrapPolygon(rect, nullptr)),
              (std::vector<Integer>{226, 20, 226, 128, 10, 128, 10, 20, 226, 20}))
        << "the default polygon, closed";

    SetPolygon(*shape.Props, {0, 0, 21600, 0, 10800, 21600});
    shape.Props->WrapType = wtThrough;
    // An index of 0 or more moves that vertex, and moving vertex 0 moves the closing point with
    // it. A negative index -n inserts a point after vertex n - 1: -1 puts it between the first
    // two, -3 after the last and before the closing point. The drag only affects the returned
    // outline, so every case starts from the same stored triangle.
    const struct {
        TVertexDrag drag;
        std::vector<Integer> expected;
    } cases[] = {
        {{1, 10800, 10800}, {10, 20, 118, 74, 118, 128, 10, 20}},
        {{0, 21600, 21600}, {226, 128, 226, 20, 118, 128, 226, 128}},
        {{-1, 0, 21600}, {10, 20, 10, 128, 226, 20, 118, 128, 10, 20}},
        {{-3, 0, 21600}, {10, 20, 226, 20, 118, 128, 10, 128, 10, 20}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(coordinates(*shape.GetScreenWrapPolygon(rect, &c.drag)), c.expected) << c.drag.Index;
}

TEST(ShapeTest, WrapRegionOfAWildPolygonStaysNearTheShape) {
    // A polygon read from a damaged file reaching millions of units down.
    TShape shape(nullptr);
    shape.Props->WrapType = wtThrough;
    SetPolygon(*shape.Props, {0, 0, 21600, 0, 21600, 2000000000});
    shape.PageRect = RECT{0, 0, 1600, 1600};
    const Integer count = shape.GetWrapRegion();
    ASSERT_GT(count, 0);
    // The limit is 7920 units, against 200 for the shape's own height. Scaled without a limit, the
    // last vertex would lie about 18.5 million units down.
    EXPECT_LE(ScratchRects(count).back().bottom, 2 * 31680 / 8);
}
