#pragma once
// Entry points of the formatting dialogs the paragraph, list, table,
// picture and page commands open. Until each dialog is built its entry
// point gives the dialog's default answer (the Paragraph Format dialog,
// declared in ParFormat.h, is built): OK with every preset value as
// it came in (the record passed is left unchanged), except where noted.

#include <memory>
#include <vector>

#include "document/model/FormatRecords.h"
#include "dialogs/ParFormat.h"
#include "document/structure/TableRow.h"
#include "platform/rtl/SysTypes.h"

class TAutoList;
class TDoc;
class TShape;
class TShapeProps;

// Picture format on copies of the shapes' properties.
bool ExecutePictureFormatDialog(TDoc& doc, const std::vector<TShape*>& shapes,
                                std::vector<std::unique_ptr<TShapeProps>>& props);
