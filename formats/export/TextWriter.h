#pragma once
// The plain-text writer of the save driver: the writing context's range as
// 8-bit text in the system code page or as UTF-16 little-endian units
// (never a byte-order mark). Files get list labels in front of numbered
// and bulleted paragraphs and no line break after the last paragraph; the
// memory targets (clipboard, calculator) get neither. Characters the code
// page cannot hold are written as "?" in 8-bit text.

#include "platform/rtl/SysTypes.h"

class TWritingContext;

// 0 when written; 2 when anything failed (a write error the user
// cancelled, out of memory).
Byte WriteText(TWritingContext& context, bool utf16);
