/*
 * Reports OK without showing a dialog; document, shapes and records stay untouched.
 */
#include "dialogs/FormatDialogs.h"

#include "document/model/AutoList.h"
#include "document/model/ShapeProps.h"

bool ExecutePictureFormatDialog(TDoc&, const std::vector<TShape*>&, std::vector<std::unique_ptr<TShapeProps>>&) {
    return true;
}

