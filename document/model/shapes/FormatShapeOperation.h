#pragma once
// TFormatShapeOperation: exchanges a shape's properties with the stored
// set; the shape's wrap region and its anchor paragraph's lines are
// rebuilt afterwards.

#include <memory>

#include "document/model/shapes/ShapeProps.h"
#include "document/model/operations/SubOperation.h"
#include "platform/rtl/SysTypes.h"

class TShape;

class TFormatShapeOperation : public TSubOperation {
public:
    using TSubOperation::TSubOperation;
    void Undo() override;

    TShape* Shape = nullptr;  // observed
    // The paragraph index the change is marked at.
    Integer AnchorPar = 0;
    std::unique_ptr<TShapeProps> Props;
};
