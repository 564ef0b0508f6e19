/*
 * Checks the single steps that shape operations are made of, both called directly and through the
 * document's undo history. The format step swaps property contents, the selection step puts back
 * the selection it recorded when built, and the two stacking steps shift the ZOrder of other
 * shapes to close, reopen or move a gap. Building a format or stacking step changes nothing yet:
 * the tests call Redo for the first run, and only then hand the step to AddSubOperation if the
 * history is to keep it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "UndoTestSupport.h"
#include "document/model/shapes/ChangeShapeZOrderOperation.h"
#include "document/model/Document.h"
#include "document/model/shapes/FormatShapeOperation.h"
#include "document/model/Par.h"
#include "document/model/shapes/RemoveShapeFromZOrderOperation.h"
#include "document/model/shapes/SelShapesOperation.h"
#include "document/model/shapes/Shape.h"

namespace {

// A document with floating shapes of the given stacking values.
struct TStackedShapes {
    TShape* Add(Integer zOrder, Byte layer = 0, Integer wrapType = wtSquare, Byte flags = 0) {
        auto owned = std::make_unique<TShape>(&doc);
        TShape* shape = owned.get();
        shape->Props->ZOrder = zOrder;
        shape->Props->WrapType = wrapType;
        shape->Layer = layer;
        shape->Flags = flags;
        shape->AnchorPar = doc.Par(0);
        // Shapes takes ownership and Objects gets only the pointer. The raw pointer is fetched
        // beforehand because the move leaves owned empty.
        doc.Objects.Add(shape);
        doc.Shapes.Add(std::move(owned));
        return shape;
    }
    // Gives the values in the order of the list passed in, so that results can be compared shape
    // by shape.
    std::vector<Integer> ZOrders(const std::vector<TShape*>& shapes) const {
        std::vector<Integer> values;
        for (const TShape* s : shapes) values.push_back(s->Props->ZOrder);
        return values;
    }
    // With a window: only such documents keep an undo history.
    TDoc doc{false};
};

}  // namespace

TEST(FormatShapeOperation, ExchangesThePropertiesInPlace) {
    TStackedShapes d;
    TShape* shape = d.Add(0);
    shape->Props->SetProp(spFillColor, 1);
    // This flag and the paragraph's pfLinesValid are raised first, so that the checks after Redo
    // show the step taking both down.
    shape->Flags = shWrapRegionValid;
    // Remembered to show that the contents are exchanged and not the objects, so pointers to a
    // shape's properties stay good.
    TShapeProps* own = shape->Props.get();
    TPar* par = d.doc.Par(0);
    par->Flags |= pfLinesValid;

    TFormatShapeOperation sub(&d.doc);
    sub.Shape = shape;
    sub.AnchorPar = 0;
    sub.Props = std::make_unique<TShapeProps>();
    sub.Props->Assign(*shape->Props);
    sub.Props->SetProp(spFillColor, 2);
    sub.Props->WrapType = wtTight;
    sub.Redo();
    EXPECT_EQ(shape->Props.get(), own);
    EXPECT_EQ(shape->Props->GetProp(spFillColor), 2);
    EXPECT_EQ(shape->Props->WrapType, wtTight);
    // The step now holds the old values, which is what lets Undo be the same exchange once more.
    EXPECT_EQ(sub.Props->GetProp(spFillColor), 1);
    EXPECT_EQ(sub.Props->WrapType, wtSquare);
    EXPECT_FALSE(shape->Flags & shWrapRegionValid);
    EXPECT_FALSE(par->Flags & pfLinesValid);

    sub.Undo();
    EXPECT_EQ(shape->Props->GetProp(spFillColor), 1);
    EXPECT_EQ(shape->Props->WrapType, wtSquare);
    sub.Redo();
    EXPECT_EQ(shape->Props->GetProp(spFillColor), 2);
}

TEST(SelShapesOperation, PutsTheRecordedSelectionBackBothWays) {
    TStackedShapes d;
    TShape* a = d.Add(0);
    TShape* b = d.Add(1);
    d.doc.SelectedShapes.Add(a);
    // The selection is recorded at construction, so the step has to be built while a is still
    // selected.
    TSelShapesOperation sub(&d.doc);
    d.doc.SelectedShapes.Clear();
    d.doc.SelectedShapes.Add(b);

    sub.Undo();
    ASSERT_EQ(d.doc.SelectedShapes.Count(), 1);
    EXPECT_EQ(d.doc.SelectedShapes[0], a);
    EXPECT_TRUE(d.doc.Flag(sfKeepSelectedShapes));
    // Selection and flag are both taken away, so that Redo has to restore them by itself and
    // cannot pass on what Undo left.
    d.doc.SelectedShapes.Clear();
    d.doc.SetFlag(sfKeepSelectedShapes, false);
    sub.Redo();
    ASSERT_EQ(d.doc.SelectedShapes.Count(), 1);
    EXPECT_EQ(d.doc.SelectedShapes[0], a);
    EXPECT_TRUE(d.doc.Flag(sfKeepSelectedShapes));
}

// Removing the shape at 1 lowers the values above 1 by one, in every layer. The shape that is also
// at 1 stays, and the removed shape keeps its own value, which undo needs.
TEST(RemoveShapeFromZOrderOperation, ClosesTheGapAndUndoReopensIt) {
    TStackedShapes d;
    TShape* removed = d.Add(1);
    const std::vector<TShape*> others = {
        d.Add(0),
        d.Add(2),
        d.Add(3),
        d.Add(2, HeaderFooterLayer),        // every layer takes part
        d.Add(1),                           // a value equal to the removed one
        d.Add(5, 0, wtInline),              // inline shapes keep their value
        d.Add(7, 0, wtSquare, shDeleted),   // and so do deleted ones
    };
    qrv::test::RunOperation(d.doc, 60, [&] {
        auto sub = std::make_unique<TRemoveShapeFromZOrderOperation>(&d.doc, removed);
        sub->Redo();
        d.doc.AddSubOperation(std::move(sub));
    });
    // From 0, 2, 3, 2, 1, 5, 7: the three values above 1 drop by one, and the inline 5 and the
    // deleted 7 are passed over.
    const std::vector<Integer> closed = {0, 1, 2, 1, 1, 5, 7};
    EXPECT_EQ(d.ZOrders(others), closed);
    EXPECT_EQ(removed->Props->ZOrder, 1);

    d.doc.Undo(false);
    // Undo moves everything from the removed value on up again, so the
    // shape that shared it now lies above it.
    EXPECT_EQ(d.ZOrders(others), (std::vector<Integer>{0, 2, 3, 2, 2, 5, 7}));
    // Redo lowers everything above 1 again, which also takes the shape that shared the value from
    // 2 back to 1.
    d.doc.Redo();
    EXPECT_EQ(d.ZOrders(others), closed);
}

// The shapes between the old and the new value move one step the other way. With a going from 0 to
// 2, b and c drop to 0 and 1, and d stays at 3.
TEST(ChangeShapeZOrderOperation, RenumbersTheShapesInBetween) {
    const struct {
        Integer moved;  // index of the shape in a b c d
        Integer to;
        std::vector<Integer> after;
    } cases[] = {
        {0, 2, {2, 0, 1, 3}},  // forward two places
        {3, 0, {1, 2, 3, 0}},  // to the back
        {1, 3, {0, 3, 1, 2}},  // to the front
        {2, 1, {0, 2, 1, 3}},  // back one place
        {2, 2, {0, 1, 2, 3}},  // no move
    };
    for (const auto& c : cases) {
        TStackedShapes d;
        const std::vector<TShape*> body = {d.Add(0), d.Add(1), d.Add(2), d.Add(3)};
        // Their values lie within the range being renumbered, so only their layer, inline wrapping
        // or deleted flag can keep them out of it.
        const std::vector<TShape*> untouched = {d.Add(0, HeaderFooterLayer), d.Add(1, HeaderFooterLayer),
                                                d.Add(1, 0, wtInline), d.Add(2, 0, wtSquare, shDeleted)};
        d.doc.Par(0)->Flags |= pfLinesValid;
        TChangeShapeZOrderOperation sub(&d.doc, body[static_cast<std::size_t>(c.moved)], c.to);
        sub.Redo();
        EXPECT_EQ(d.ZOrders(body), c.after) << "move " << c.moved << " to " << c.to;
        EXPECT_EQ(d.ZOrders(untouched), (std::vector<Integer>{0, 1, 1, 2}));
        // Checked for each case, so the lines are laid out anew even when the shape is moved to
        // the value it already has.
        EXPECT_FALSE(d.doc.Par(0)->Flags & pfLinesValid);
        sub.Undo();
        EXPECT_EQ(d.ZOrders(body), (std::vector<Integer>{0, 1, 2, 3})) << "undo of " << c.moved;
        sub.Redo();
        EXPECT_EQ(d.ZOrders(body), c.after) << "redo of " << c.moved;
    }
}

TEST(ChangeShapeZOrderOperation, SeveralMovesUndoAsOneOperation) {
    // Bringing two shapes to the front, lower one first, keeps their order.
    TStackedShapes d;
    const std::vector<TShape*> body = {d.Add(0), d.Add(1), d.Add(2), d.Add(3), d.Add(4, HeaderFooterLayer)};
    qrv::test::RunOperation(d.doc, 60, [&] {
        for (TShape* shape : {body[0], body[2]}) {
            // Each step is built after the one before it has run, since the start value may have
            // changed: moving a to 3 gives 3, 0, 1, 2, so c starts from 1 and not from 2. Its move
            // to 3 then gives 2, 0, 3, 1.
            auto sub = std::make_unique<TChangeShapeZOrderOperation>(&d.doc, shape, 3);
            sub->Redo();
            d.doc.AddSubOperation(std::move(sub));
        }
    });
    const std::vector<Integer> front = {2, 0, 3, 1, 4};
    EXPECT_EQ(d.ZOrders(body), front);
    // One call takes back both moves. They have to be undone last first, because each step's
    // values fit only the stacking it left behind.
    d.doc.Undo(false);
    EXPECT_EQ(d.ZOrders(body), (std::vector<Integer>{0, 1, 2, 3, 4}));
    d.doc.Redo();
    EXPECT_EQ(d.ZOrders(body), front);
}
