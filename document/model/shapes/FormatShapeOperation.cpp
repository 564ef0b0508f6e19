#include "document/model/shapes/FormatShapeOperation.h"

#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/shapes/Shape.h"

void TFormatShapeOperation::Undo() {
    // Through a temporary, so that the shape keeps its own properties
    // object.
    TShapeProps temp;
    temp.Assign(*Shape->Props);
    Shape->Props->Assign(*Props);
    Props->Assign(temp);
    if (Shape->IsHorizontalRule()) Shape->MakeFillPixelPicture();
    Shape->Flags &= static_cast<Byte>(~shWrapRegionValid);
    Doc->MarkParChanged(AnchorPar);
    if (AnchorPar >= 0 && AnchorPar < Doc->ParCount()) Doc->Par(AnchorPar)->ResetLines();
}
