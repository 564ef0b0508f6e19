#include "dialogs/FormatDialogs.h"

#include "document/model/AutoList.h"
#include "document/model/ShapeProps.h"

bool ExecuteListDialog(TDoc&, std::unique_ptr<TAutoList>&, bool& modifyList) {
    modifyList = false;
    return true;
}

bool ExecuteStyleListDialog(TDoc&, Integer&) { return false; }

bool ExecuteInsertCellsDialog(bool&) { return true; }

bool ExecuteTablePropertiesDialog(TDoc&, std::vector<TRowRecord>&) { return true; }

bool ExecutePictureFormatDialog(TDoc&, const std::vector<TShape*>&, std::vector<std::unique_ptr<TShapeProps>>&) {
    return true;
}

bool ExecuteColumnsDialog(TDoc&) { return false; }
