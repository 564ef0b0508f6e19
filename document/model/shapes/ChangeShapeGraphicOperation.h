#pragma once
// TChangeShapeGraphicOperation: exchanges a shape's picture with the stored
// one (the shape's current picture is unloaded first); the anchor
// paragraph's lines are rebuilt afterwards.

#include <memory>

#include "document/model/operations/SubOperation.h"
#include "platform/rtl/SysTypes.h"

class TDocGraphic;
class TShape;

class TChangeShapeGraphicOperation : public TSubOperation {
public:
    TChangeShapeGraphicOperation(TDoc* doc, TShape* shape, std::unique_ptr<TDocGraphic> graphic, Integer anchorPar);
    ~TChangeShapeGraphicOperation() override;
    void Undo() override;

    TShape* Shape;  // observed
    std::unique_ptr<TDocGraphic> Graphic;
    Integer AnchorPar;
};
