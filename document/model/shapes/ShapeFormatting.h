#pragma once
// What TDoc::FormatShapes (operation type otFormatShapes) is asked to do
// with a list of shapes: new properties from a dialog, a move within the
// page or to another place in the text, a resize, or a stacking change.

#include <memory>
#include <vector>

#include "document/model/shapes/ShapeProps.h"
#include "platform/rtl/SysTypes.h"

enum : Byte {
    fsmProperties = 0,  // Props: one set per shape, in the list's order
    fsmMove = 1,        // to PendingRect; the anchor to AnchorPar:AnchorOffset;
                        // the reference frames from Props where given
    fsmResize = 2,      // to PendingRect
    fsmMoveInText = 3,  // the anchor to AnchorPar:AnchorOffset; the distances
                        // from a PendingRect and the reference frames from
                        // Props where given
    fsmZOrder = 4,      // Command
};

// Stacking commands.
enum : Byte {
    zoBringForward = 0,
    zoSendBackward = 1,
    zoBringToFront = 2,
    zoSendToBack = 3,
};

struct TFormatShapesData {
    Byte Command = zoBringForward;
    // The new anchor of a move; AnchorPar -1 keeps each shape's own.
    Integer AnchorPar = -1;
    Integer AnchorOffset = 0;
    // The horizontal alignment a move chooses in the draft views (1 left,
    // 2 centre, 3 right).
    Byte Alignment = 1;
    // fsmProperties: the new sets (observed); fsmMove and fsmMoveInText:
    // sets whose reference frames (posrelh, posrelv) the shapes take, or
    // none.
    std::vector<const TShapeProps*> Props;
};
