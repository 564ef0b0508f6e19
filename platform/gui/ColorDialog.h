#pragma once
// The desktop's colour chooser: a colour (COLORREF 0x00BBGGRR) proposed
// before Execute and chosen after it, with the 16 custom colours the user
// keeps between choosers (read before, written back after, whether the
// chooser was accepted or not). Under test mode the choice comes from the
// queue of colour dialog answers (a negative answer cancels); a chooser
// shown with none queued ends the process like a modal form without an
// answer.

#include "platform/gui/WinTypes.h"
#include "platform/rtl/SysTypes.h"

class TColorDialog {
public:
    AnsiString Title;
    COLORREF Color = 0;
    // Entries with all bits set are empty places.
    LongWord CustomColors[16] = {};

    // Shows the chooser; true when the user chose a colour (Color).
    bool Execute();
};

// The answer of the next colour dialog shown under test: a COLORREF, or a
// negative value for Cancel.
void QueueColorDialogAnswer(Integer color);
