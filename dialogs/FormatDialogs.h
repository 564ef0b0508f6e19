#pragma once
// The formatting dialogs the paragraph, list, table and page commands open
// (the Paragraph Format dialog, declared in ParFormat.h, and the records
// they edit).

#include "foundation/styles/FormatRecords.h"
#include "dialogs/ParFormat.h"
#include "document/model/TableRow.h"
#include "platform/rtl/SysTypes.h"
