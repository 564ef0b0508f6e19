/*
 * Undo swaps the shape's picture with the stored one, so the same call also serves as redo: the
 * picture taken out waits, unloaded, for the next call.
 */
#include "document/model/shapes/ChangeShapeGraphicOperation.h"

#include "document/model/shapes/DocGraphic.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/shapes/Shape.h"

TChangeShapeGraphicOperation::TChangeShapeGraphicOperation(TDoc* doc, TShape* shape, std::unique_ptr<TDocGraphic> graphic,
                                                           Integer anchorPar)
    : TSubOperation(doc), Shape(shape), Graphic(std::move(graphic)), AnchorPar(anchorPar) {}

TChangeShapeGraphicOperation::~TChangeShapeGraphicOperation() = default;

void TChangeShapeGraphicOperation::Undo() {
    Shape->Graphic->SetUnloaded(true);
    Shape->Graphic.swap(Graphic);
    // The picture reads its flips and size through this pointer, so it must name the shape that
    // now owns it.
    Shape->Graphic->Shape = Shape;
    Shape->Flags &= static_cast<Byte>(~shWrapRegionValid);
    Doc->MarkParChanged(AnchorPar);
    if (AnchorPar >= 0 && AnchorPar < Doc->ParCount()) Doc->Par(AnchorPar)->ResetLines();
}
