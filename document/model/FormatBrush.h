#pragma once
// TFormatBrush: what the format brush command picked up: a character and a
// paragraph format, the display name of a style (empty when the brush
// carries none), copied table-row records and the brush mode (modes 2 and
// 3 also carry the row-level settings). The command layer keeps the one
// the user picked; TDoc::ApplyFormatBrush lays it on the selection.

#include "foundation/styles/FormatRecords.h"
#include "foundation/system/Memory.h"
#include "platform/rtl/SysTypes.h"

struct TFormatBrush {
    TCharFormat CharFormat = UndefinedCharFormat;
    TParFormat ParFormat = UndefinedParFormat;
    AnsiString StyleName;
    TMemory Rows;
    Byte Mode = 0;
};
