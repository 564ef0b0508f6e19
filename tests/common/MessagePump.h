#pragma once
// Takes and dispatches every queued message (translating keys), as a
// message loop would, until the queue is empty; a quit message is dropped.
// PumpMessages takes characters as the ANSI loop does, PumpWideMessages as
// the wide loop of the Unicode controls.

#include "platform/gui/User.h"

namespace qrv::test {

inline void PumpMessages() {
    MSG msg;
    while (PeekMessageA(msg, 0, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) continue;
        TranslateMessage(msg);
        DispatchMessage(msg);
    }
}

inline void PumpWideMessages() {
    MSG msg;
    while (PeekMessageW(msg, 0, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) continue;
        TranslateMessage(msg);
        DispatchMessage(msg);
    }
}

}  // namespace qrv::test
