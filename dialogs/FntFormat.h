#pragma once
// The entry points of the Font Format and Font Scaling dialogs. Until the
// dialogs are built they give the answer of a dialog closed at once with
// OK: the values it was opened on.

#include "document/model/FormatRecords.h"
#include "platform/rtl/SysTypes.h"

// Modes of ExecuteFontFormatDialog: a plain change record, one with mixed
// values allowed (the Format Brush), the find or the replace pattern.
enum : Byte {
    ffmPlain = 0,
    ffmReplacePattern = 1,
    ffmMixedValues = 2,
    ffmFindPattern = 9,
};

// Edits the character record (0x80000000: unchanged or mixed) with the
// help topic given; true on OK.
bool ExecuteFontFormatDialog(TCharFormat& format, Byte mode, Integer helpTopic);
// The proportional scaling factor in percent the user chose (starting from
// the last one used); true on OK, which also keeps the factor as the last
// one used.
bool ExecuteFontScalingDialog(Integer& percent);
