/*
 * Renumbers the other floating shapes in place, in the direction sfUndoRunning gives; the shape's
 * own ZOrder stays as the pivot.
 */
#include "document/model/shapes/RemoveShapeFromZOrderOperation.h"

#include "document/model/Document.h"
#include "document/model/shapes/Shape.h"

void TRemoveShapeFromZOrderOperation::Undo() {
    const bool undoing = Doc->Flag(sfUndoRunning);
    const Integer z = Shape->Props->ZOrder;
    for (Integer i = 0; i < Doc->Shapes.Count(); ++i) {
        TShape* other = Doc->Shapes[i];
        if (other == Shape || other->Props->WrapType == wtInline || (other->Flags & shDeleted)) continue;
        Integer& value = other->Props->ZOrder;
        if (undoing) {
            // With z at 3, the shape that moved from 4 to 3 must match again.
            if (value >= z) ++value;
        } else if (value > z) {
            --value;
        }
    }
}
