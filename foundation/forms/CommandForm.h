#pragma once
// The base of the main window: every message it gets first passes the
// clipboard-message hook, which the command manager installs so that
// WM_CUT, WM_COPY, WM_PASTE and WM_CLEAR sent to the window run the Cut,
// Copy, Paste and Clear commands; what the hook does not take goes on to
// the form's own handling.

#include <functional>

#include "platform/gui/Form.h"

class TCommandForm : public TForm {
public:
    // True when the hook took the message (and set its result). One hook
    // for the run; an empty function removes it.
    using TClipboardMessageHook = std::function<bool(TMessage& message)>;
    static void SetClipboardMessageHook(TClipboardMessageHook hook);

    void WndProc(TMessage& message) override;
};
