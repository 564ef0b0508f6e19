#pragma once
// TChangeShapeZOrderOperation: exchanges a floating shape's stacking value
// with the stored one and renumbers the shapes of its stacking group that
// lay between the two values, so that the group stays consecutive.

#include "document/model/operations/SubOperation.h"
#include "platform/rtl/SysTypes.h"

class TShape;

class TChangeShapeZOrderOperation : public TSubOperation {
public:
    TChangeShapeZOrderOperation(TDoc* doc, TShape* shape, Integer zOrder)
        : TSubOperation(doc), Shape(shape), ZOrder(zOrder) {}
    void Undo() override;

    TShape* Shape;  // observed
    Integer ZOrder;
};
