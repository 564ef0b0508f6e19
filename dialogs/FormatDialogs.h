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

// The list dialog on a copy of the current list (nullptr: no list). On OK
// list holds the chosen list (nullptr: none) and modifyList tells whether
// the list itself is to be changed rather than applied.
bool ExecuteListDialog(TDoc& doc, std::unique_ptr<TAutoList>& list, bool& modifyList);
// The style list dialog; Cancel until it exists, as nothing can be chosen.
bool ExecuteStyleListDialog(TDoc& doc, Integer& style);
// Insert Cells: shiftDown comes preset from the stored choice.
bool ExecuteInsertCellsDialog(bool& shiftDown);
// Table Properties on copies of the row records of the selection's tables.
bool ExecuteTablePropertiesDialog(TDoc& doc, std::vector<TRowRecord>& records);
// Picture format on copies of the shapes' properties.
bool ExecutePictureFormatDialog(TDoc& doc, const std::vector<TShape*>& shapes,
                                std::vector<std::unique_ptr<TShapeProps>>& props);
// Columns; Cancel until it exists (its default answer depends on the
// section shown in it).
bool ExecuteColumnsDialog(TDoc& doc);
