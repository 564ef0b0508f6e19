#pragma once
// TSelShapesOperation: makes a recorded list of shapes the selected
// floating shapes again, in both directions (operations on shapes record
// one before and one after their changes).

#include "document/model/operations/SubOperation.h"
#include "platform/rtl/List.h"

class TShape;

class TSelShapesOperation : public TSubOperation {
public:
    // Copies the document's selected shapes.
    explicit TSelShapesOperation(TDoc* doc);
    void Undo() override;

    TList<TShape> Shapes;  // observed
};
