#pragma once
// Background pagination: while the user leaves the program alone, the
// active document's later pages are laid out a few at a time, so that its
// page count (the status bar's, the page-dependent fields') comes to cover
// the whole document. A timer asks every 100 ms; once the last input is
// 300 ms old a step adds six pages at a time for at most 50 ms, up to
// 1,000 pages.

#include "platform/gui/Timer.h"
#include "platform/gui/WinTypes.h"
#include "platform/rtl/SysTypes.h"

class TBackgroundPagination {
public:
    // Starts the timer, which steps at the tick count.
    TBackgroundPagination();
    TBackgroundPagination(const TBackgroundPagination&) = delete;
    TBackgroundPagination& operator=(const TBackgroundPagination&) = delete;

    // Every message the program takes: keys and the mouse count as input.
    void NoteMessage(const MSG& message, Cardinal now);
    // One step at that time; nothing while input is recent or the active
    // document is laid out to its end (or stopped at 1,000 pages).
    void Step(Cardinal now);

private:
    TTimer timer_;
    Cardinal lastInput_ = 0;
};
