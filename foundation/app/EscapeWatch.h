#pragma once
// A long task's watch for Esc. The task calls Poll between its steps: from
// the first KeyInterval on the task counts as long, and the program's
// windows are disabled until the watch ends (the focus goes back where it
// was then); every KeyInterval Poll reads the toolkit's input and tells
// whether Esc went down since the watch began; every MessageInterval it
// handles the pending messages (paints, timers). Keys pressed during a long
// task go nowhere, as in any disabled window, so the Esc that stops it
// reaches no window either; a short task leaves the keys typed ahead to the
// windows. A request to quit stops the task too and is passed on to the
// main loop.

#include <vector>

#include "platform/gui/WinTypes.h"
#include "platform/rtl/SysTypes.h"

class TEscapeWatch {
public:
    TEscapeWatch();
    ~TEscapeWatch();
    TEscapeWatch(const TEscapeWatch&) = delete;
    TEscapeWatch& operator=(const TEscapeWatch&) = delete;

    // True once the task is to stop; it stays so.
    bool Poll();
    bool Stopped() const { return stopped_; }

    static constexpr Cardinal KeyInterval = 100;
    static constexpr Cardinal MessageInterval = 1000;

private:
    void DisableWindows();
    void DropKeys();
    void HandlePendingMessages();

    unsigned escapes_;
    Cardinal lastKeys_;
    Cardinal lastMessages_;
    bool polled_ = false;
    bool stopped_ = false;
    std::vector<HWND> disabled_;
    HWND focus_ = 0;
};
