/*
 * Undo moves one shape in the stacking order and shifts the ones it passes; as the old value stays
 * in ZOrder, a second call moves it back.
 */
#include "document/model/shapes/ChangeShapeZOrderOperation.h"

#include <algorithm>
#include <utility>

#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/shapes/Shape.h"

void TChangeShapeZOrderOperation::Undo() {
    Doc->Shapes.Sort(CompareShapeZOrder);
    std::swap(Shape->Props->ZOrder, ZOrder);
    const Integer moved = Shape->Props->ZOrder;
    const Integer low = std::min(moved, ZOrder);
    const Integer high = std::max(moved, ZOrder);
    const bool headerFooter = Shape->Layer == HeaderFooterLayer;
    // The list is in stacking order, so the shapes in between keep their
    // order among themselves.
    Integer next = low;
    for (Integer i = 0; i < Doc->Shapes.Count(); ++i) {
        TShape* other = Doc->Shapes[i];
        if (other == Shape || other->Props->WrapType == wtInline || (other->Flags & shDeleted)) continue;
        if ((other->Layer == HeaderFooterLayer) != headerFooter) continue;
        const Integer z = other->Props->ZOrder;
        if (z < low || z > high) continue;
        // Leaves the moved shape's value free. With values 1 to 4 and the first shape moved to 3,
        // the second gets 1 and the third 2; with the fourth moved to 2, the second gets 3 and the
        // third 4.
        if (next == moved) ++next;
        other->Props->ZOrder = next++;
    }
    if (Shape->AnchorPar) {
        Doc->MarkParChanged(Shape->AnchorPar->Index);
        Shape->AnchorPar->ResetLines();
    }
}
