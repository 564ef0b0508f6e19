#include "dialogs/FormatDialogs.h"

#include "document/model/AutoList.h"
#include "document/model/ShapeProps.h"

bool ExecuteInsertCellsDialog(bool&) { return true; }

bool ExecuteTablePropertiesDialog(TDoc&, std::vector<TRowRecord>&) { return true; }

bool ExecutePictureFormatDialog(TDoc&, const std::vector<TShape*>&, std::vector<std::unique_ptr<TShapeProps>>&) {
    return true;
}

bool ExecutePageNumberingDialog(TDoc&, Byte&, Integer&) { return true; }

bool ExecuteColumnsDialog(TDoc&) { return false; }
