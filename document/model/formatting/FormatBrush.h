#pragma once
// TFormatBrush: what the format brush command picked up: a character and a
// paragraph format, the display name of a style (empty when the brush
// carries none), copied table-row records and the brush mode (modes 2 and
// 3 also carry the row-level settings). The command layer keeps the one
// the user picked; TDoc::ApplyFormatBrush lays it on the selection.

#include <vector>

#include "document/model/TableRow.h"
#include "foundation/styles/FormatRecords.h"
#include "platform/rtl/SysTypes.h"

struct TFormatBrush {
    TCharFormat CharFormat = UndefinedCharFormat;
    TParFormat ParFormat = UndefinedParFormat;
    AnsiString StyleName;
    // The rows of the cells picked up (each with those cells alone), and
    // what the picked-up selection was in its table (TDoc::tsk*): whole
    // rows or the whole table carry the rows' own settings too.
    std::vector<TRowRecord> Rows;
    Byte Mode = 0;
    bool CarriesRowSettings() const { return Mode == 2 || Mode == 3; }
};
