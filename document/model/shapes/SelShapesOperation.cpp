/*
 * Puts back the selection captured at construction and sets sfKeepSelectedShapes along with it.
 */
#include "document/model/shapes/SelShapesOperation.h"

#include "document/model/Document.h"

TSelShapesOperation::TSelShapesOperation(TDoc* doc) : TSubOperation(doc), Shapes(doc->SelectedShapes) {}

void TSelShapesOperation::Undo() {
    Doc->SelectedShapes = Shapes;
    Doc->SetFlag(sfKeepSelectedShapes, true);
}
