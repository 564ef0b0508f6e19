// Shape operations through the dispatcher: the stacking commands, new
// properties from a dialog (also turning an inline picture into a floating
// one and back), moves and resizes, each undone and redone; and the shape
// list services.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/model/ContentStream.h"
#include "document/model/shapes/DocGraphic.h"
#include "document/model/Document.h"
#include "document/model/undo/Operation.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeFormatting.h"
#include "document/model/fields/Field.h"
#include "foundation/styles/FormatUtils.h"
#include "tests/document/model/TextTestSupport.h"

using namespace qrv::test;

namespace {

// Builds small documents with floating and inline shapes, changes them and compares stacking
// values, paragraph codes and anchors with what is expected before and after Undo and Redo.
// Floating and Inline hand each new shape to the document and return a plain pointer into it, so a
// shape pointer is good only as long as that document and shape live. Run packs a shape list, a
// mode and a data record into one otFormatShapes operation, the path that the stacking, property
// and move tests take. The remaining tests call the document's services directly.
class Shapes : public ::testing::Test {
protected:
    void SetUp() override {
        doc = std::make_unique<TDoc>(false);
        SetStoryText(*doc, {"first paragraph", "second", "third"});
    }
    // Sets the stacking value, layer and wrapping by hand before the shape is added, so a test can
    // start from an exact order without running a command. It puts no character into the text and
    // sets only AnchorPar, to the first paragraph; tests that look at AnchorField start from
    // Inline instead.
    TShape* Floating(Integer zOrder, Byte layer = 0) {
        auto owned = std::make_unique<TShape>(doc.get());
        owned->Props->WrapType = wtSquare;
        owned->Props->ZOrder = zOrder;
        owned->Layer = layer;
        owned->AnchorPar = doc->Par(0);
        return doc->AddShape(std::move(owned));
    }
    // An inline picture character at par:offset.
    TShape* Inline(Integer par, Integer offset) {
        auto owned = std::make_unique<TShape>(doc.get());
        owned->Props->Width = 1440;
        owned->Props->Height = 720;
        // The shape is added before its character is built, because the character refers to it by
        // handle and icObjectsRegistered tells InsertContent that the object is already in the
        // document.
        TShape* shape = doc->AddShape(std::move(owned));
        TMemory stream;
        AppendContentTag(stream, tcShape, shape->Handle());
        TDocPosition at{par, offset, 0, 0};
        doc->OpenOperation(nullptr);
        doc->InsertContent(stream, at, 0, stMain, TDoc::icObjectsRegistered);
        doc->CloseOperation();
        doc->Par(par)->NormalizeContent();
        return shape;
    }
    // The values come in the order of the list passed in, not in stacking order. With four shapes
    // made at 0 to 3, a result of {2, 3, 0, 1} means that the first two now lie above the last
    // two.
    std::vector<Integer> ZOrders(const std::vector<TShape*>& shapes) {
        std::vector<Integer> out;
        for (const TShape* s : shapes) out.push_back(s->Props->ZOrder);
        return out;
    }
    void Run(const std::vector<TShape*>& list, Byte mode, TFormatShapesData& data) {
        // The list and the mode are locals passed by address, so they are good only during this
        // call. A later Undo or Redo runs when they are gone.
        TList<TShape> shapes;
        for (TShape* s : list) shapes.Add(s);
        doc->PerformOperation(otFormatShapes, {&shapes, &mode, &data});
    }
    std::unique_ptr<TDoc> doc;
};

// The editing of wrap points ends when its picture is no longer the one
// selected shape or stops wrapping tightly or through.
TEST_F(Shapes, TheWrapPointsOfTheOneSelectedTightPictureStayEdited) {
    TShape* picture = Floating(1);
    TShape* other = Floating(2);
    const struct {
        const char* Why;
        Integer Wrap;
        std::vector<TShape*> Selected;
        bool Kept;
    } cases[] = {
        {"selected alone, tight", wtTight, {picture}, true},
        {"selected alone, through", wtThrough, {picture}, true},
        {"square wrapping", wtSquare, {picture}, false},
        {"another shape selected too", wtTight, {picture, other}, false},
        {"another shape selected instead", wtTight, {other}, false},
        {"nothing selected", wtTight, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        picture->Props->WrapType = c.Wrap;
        // The selection and the edited shape are set afresh for each case, since all cases share
        // one document and a case that ends the editing leaves WrapEditingShape null.
        doc->SelectedShapes.Clear();
        for (TShape* shape : c.Selected) doc->SelectedShapes.Add(shape);
        doc->WrapEditingShape = picture;
        doc->CheckActiveShape();
        EXPECT_EQ(doc->WrapEditingShape, c.Kept ? picture : nullptr);
    }
}

// Values stay a gapless 0 to 3 after each command, so moving one shape shifts others. Bringing
// shape 1 forward swaps it with shape 2, giving {0, 2, 1, 3}; bringing 0 and 1 to the front gives
// them 2 and 3 and drops the other two to 0 and 1.
TEST_F(Shapes, StackingCommandsKeepTheOrderOfSeveralShapesAndUndo) {
    struct Case {
        const char* name;
        Byte command;
        std::vector<int> moved;  // indexes of the shapes moved
        std::vector<Integer> expected;
    } cases[] = {
        {"forward", zoBringForward, {1}, {0, 2, 1, 3}},
        {"backward", zoSendBackward, {2}, {0, 2, 1, 3}},
        {"to the front, two keep their order", zoBringToFront, {0, 1}, {2, 3, 0, 1}},
        {"to the back", zoSendToBack, {3}, {1, 2, 3, 0}},
        {"to the back, two keep their order", zoSendToBack, {2, 3}, {2, 3, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new document for each case starts with no shapes and its own undo history, so the
        // count of one checked below belongs to this command alone. Pointers from the previous
        // case are dead after this.
        SetUp();
        std::vector<TShape*> all = {Floating(0), Floating(1), Floating(2), Floating(3)};
        std::vector<TShape*> moved;
        for (int i : c.moved) moved.push_back(all[std::size_t(i)]);
        TFormatShapesData data;
        data.Command = c.command;
        Run(moved, fsmZOrder, data);
        EXPECT_EQ(ZOrders(all), c.expected);
        // Moving two shapes is still a single undo step, so one Undo must bring back all four
        // values.
        ASSERT_EQ(doc->UndoHistory.Count(), 1);
        doc->Undo(true);
        EXPECT_EQ(ZOrders(all), (std::vector<Integer>{0, 1, 2, 3}));
        doc->Redo();
        EXPECT_EQ(ZOrders(all), c.expected);
    }
}

TEST_F(Shapes, NextStackingValueAndTheGapsOfRemovedShapes) {
    EXPECT_EQ(doc->GetNextZOrder(0), 0) << "no floating shapes";
    Floating(0);
    TShape* top = Floating(1);
    // Has the same value as the first shape but in another layer. Each layer counts for itself:
    // the next value is 2 in layer 0 and 1 here.
    Floating(0, HeaderFooterLayer);
    EXPECT_EQ(doc->GetNextZOrder(0), 2);
    EXPECT_EQ(doc->GetNextZOrder(HeaderFooterLayer), 1);
    top->Flags |= shDeleted;
    EXPECT_EQ(doc->GetNextZOrder(0), 1) << "deleted shapes do not count";

    // An inline shape is not in the stacking order: nothing is recorded.
    TShape* inlined = Inline(1, 0);
    // The operation is open while RemoveFromZOrder runs, so a change to any stacking value would
    // be recorded in it. It must still be empty afterwards.
    TOperation op(doc.get(), 0);
    doc->OpenOperation(&op);
    doc->RemoveFromZOrder(inlined);
    doc->CloseOperation();
    EXPECT_TRUE(op.IsEmpty());
}

TEST_F(Shapes, NewPropertiesFromADialogUndoAndRedo) {
    TShape* shape = Floating(0);
    TShapeProps changed;
    // The dialog's record starts as a full copy of the shape's properties, so only the two slots
    // changed below differ from what the shape already has.
    changed.Assign(*shape->Props);
    changed.ScaleX = 50;
    changed.WrapType = wtTopBottom;
    TFormatShapesData data;
    data.Props = {&changed};
    Run({shape}, fsmProperties, data);
    EXPECT_EQ(shape->Props->ScaleX, 50);
    EXPECT_EQ(shape->Props->WrapType, wtTopBottom);
    doc->Undo(true);
    EXPECT_EQ(shape->Props->ScaleX, 100);
    EXPECT_EQ(shape->Props->WrapType, wtSquare);
    doc->Redo();
    EXPECT_EQ(shape->Props->ScaleX, 50);
}

TEST_F(Shapes, AnInlinePictureFloatsAndComesBack) {
    TShape* shape = Inline(1, 3);
    // Taken after the insertion, so it is the text with the picture in it. In the codes 0x0A is
    // the picture's character, here at offset 3, and 0x02 closes the paragraph.
    const std::vector<std::string> before = AllCodesOf(*doc);
    ASSERT_EQ(CodesOf(*doc, 1), "sec\x0Aond\x02");

    TShapeProps floating;
    floating.Assign(*shape->Props);
    floating.WrapType = wtSquare;
    TFormatShapesData data;
    data.Props = {&floating};
    Run({shape}, fsmProperties, data);
    EXPECT_EQ(CodesOf(*doc, 1), "second\x02") << "the character goes";
    EXPECT_EQ(shape->Props->WrapType, wtSquare);
    ASSERT_NE(shape->AnchorField, nullptr);
    EXPECT_EQ(shape->AnchorField->Kind, fkShapeAnchor);
    // Removing the character must not remove the shape: it lives on, held by its anchor field,
    // which starts at 1:3 where the character stood.
    EXPECT_FALSE(shape->Flags & shDeleted);
    const TDocRange anchor = doc->GetFieldRange(shape->AnchorField);
    EXPECT_EQ(anchor.Start.Par, 1);
    EXPECT_EQ(anchor.Start.Offset, 3);

    doc->Undo(true);
    EXPECT_EQ(AllCodesOf(*doc), before);
    EXPECT_EQ(shape->Props->WrapType, wtInline);
    EXPECT_FALSE(shape->Flags & shDeleted);
    doc->Redo();
    EXPECT_EQ(CodesOf(*doc, 1), "second\x02");
    EXPECT_EQ(shape->Props->WrapType, wtSquare);

    // And back in line at its anchor.
    TShapeProps inlined;
    // Copied after the Redo, so it starts from the floating state. The same data record is used
    // again with Props pointing to this copy.
    inlined.Assign(*shape->Props);
    inlined.WrapType = wtInline;
    data.Props = {&inlined};
    Run({shape}, fsmProperties, data);
    EXPECT_EQ(CodesOf(*doc, 1), "sec\x0Aond\x02");
    EXPECT_EQ(shape->Props->WrapType, wtInline);
    // Takes back only the second change, so the picture floats again and its character is gone
    // once more.
    doc->Undo(true);
    EXPECT_EQ(CodesOf(*doc, 1), "second\x02");
    EXPECT_EQ(shape->Props->WrapType, wtSquare);
}

TEST_F(Shapes, AShapeInANoteStaysInline) {
    // The second list fills the footnotes. Paragraphs are numbered through both stories, so the
    // note is paragraph 1 and the picture lands after "no".
    SetStoryText(*doc, {"main"}, {"note text"});
    TShape* shape = Inline(1, 2);
    TShapeProps floating;
    floating.Assign(*shape->Props);
    floating.WrapType = wtSquare;
    TFormatShapesData data;
    data.Props = {&floating};
    // The request to float is ignored as a whole: neither the wrapping nor the text changes.
    Run({shape}, fsmProperties, data);
    EXPECT_EQ(shape->Props->WrapType, wtInline);
    EXPECT_EQ(CodesOf(*doc, 1), "no\x0Ate text\x02");
}

TEST_F(Shapes, MovingToAnotherParagraphMovesTheAnchor) {
    // The picture goes in inline and is then floated, because that gives it the anchor field whose
    // range is followed below.
    TShape* shape = Inline(0, 0);
    TShapeProps floating;
    floating.Assign(*shape->Props);
    floating.WrapType = wtSquare;
    TFormatShapesData data;
    data.Props = {&floating};
    Run({shape}, fsmProperties, data);
    ASSERT_NE(shape->AnchorField, nullptr);

    TFormatShapesData move;
    move.AnchorPar = 2;
    move.AnchorOffset = 2;
    // The target place comes from the pending rectangle, which the move copies to PositionRect and
    // then clears. It is 1440 by 720, the size Inline gave the picture, so this moves without
    // resizing.
    shape->PendingRect = RECT{100, 200, 1540, 920};
    Run({shape}, fsmMove, move);
    TDocRange anchor = doc->GetFieldRange(shape->AnchorField);
    EXPECT_EQ(anchor.Start.Par, 2);
    EXPECT_EQ(anchor.Start.Offset, 2);
    EXPECT_EQ(shape->Props->PositionRect, (RECT{100, 200, 1540, 920}));
    EXPECT_EQ(shape->Props->GetProp(spPosH), 0);
    EXPECT_EQ(shape->PendingRect, (RECT{0, 0, 0, 0}));
    doc->Undo(true);
    anchor = doc->GetFieldRange(shape->AnchorField);
    EXPECT_EQ(anchor.Start.Par, 0);
    EXPECT_EQ(anchor.Start.Offset, 0);
    doc->Redo();
    anchor = doc->GetFieldRange(shape->AnchorField);
    EXPECT_EQ(anchor.Start.Par, 2);
}

TEST_F(Shapes, TheLeastPaintedLoadedPictureAndRemoval) {
    TShape* a = Floating(0);
    TShape* b = Floating(1);
    TShape* c = Floating(2);
    EXPECT_EQ(doc->FindLeastPaintedPicture(nullptr), nullptr) << "nothing loaded";
    // New shapes start with their pictures unloaded, which is why the first search finds nothing.
    // Clearing the flag makes all three candidates.
    for (TShape* s : {a, b, c}) s->Graphic->Unloaded = false;
    a->Graphic->PaintCount = 5;
    b->Graphic->PaintCount = 2;
    c->Graphic->PaintCount = 2;
    EXPECT_EQ(doc->FindLeastPaintedPicture(nullptr), c) << "the one met first from the end";
    // The argument is left out of the search, so the tie at two paints now goes to b.
    EXPECT_EQ(doc->FindLeastPaintedPicture(c), b);
    for (TShape* s : {a, b, c}) s->Graphic->Unloaded = true;
    // Read before the removal, so the lookup below does not need the shape itself. The shape is
    // also selected first, to show that removal takes it out of the list of shapes, the handle
    // table and the selection.
    const Cardinal handle = b->Handle();
    doc->SelectedShapes.Add(b);
    doc->RemoveShape(b);
    EXPECT_EQ(doc->Shapes.Count(), 2);
    EXPECT_EQ(doc->Objects.Find(handle), nullptr);
    EXPECT_EQ(doc->SelectedShapes.Count(), 0);
}

}  // namespace
