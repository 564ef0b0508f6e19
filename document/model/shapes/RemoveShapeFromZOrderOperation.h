#pragma once
// TRemoveShapeFromZOrderOperation: closes or reopens the gap a floating
// shape leaves in the stacking order. Not an exchange: performing and
// redoing move every higher shape down by one, undoing moves the shapes
// from the shape's value on up by one again.

#include "document/model/operations/SubOperation.h"

class TShape;

class TRemoveShapeFromZOrderOperation : public TSubOperation {
public:
    TRemoveShapeFromZOrderOperation(TDoc* doc, TShape* shape) : TSubOperation(doc), Shape(shape) {}
    void Undo() override;

    TShape* Shape;  // observed
};
