#pragma once
// The RTF writer: turns the writing context's range of its document (or
// only the selected floating shapes) into the program's working format and
// puts every byte through the context's save buffer. The output is RTF 1.x
// plus the program's own control words (caret, writing target, safe-copy
// origin ...), all of them in the control-word table of RTF.h.

#include "platform/rtl/SysTypes.h"

class TWritingContext;

// 0 when written; 2 when anything failed on the way (a write error the
// user cancelled, out of memory, a picture that could not be converted).
Byte WriteRtf(TWritingContext& context);
