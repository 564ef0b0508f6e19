#pragma once
// A top-level test window whose procedure records the messages it gets.

#include <vector>

#include "platform/gui/Gdi.h"
#include "platform/gui/User.h"
#include "tests/common/MessagePump.h"

namespace qrv::test {

struct LoggedMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class TestWindow {
public:
    // A window of its own, or, given a parent, a control inside it.
    explicit TestWindow(int width = 200, int height = 100, UINT classStyle = 0, HWND parent = 0);
    ~TestWindow();
    HWND Handle() const { return handle_; }
    // Messages received so far, in order (WM_PAINT is validated on receipt).
    const std::vector<LoggedMessage>& Log() const { return log_; }
    std::vector<UINT> Messages() const;
    void ClearLog() { log_.clear(); }

private:
    HWND handle_ = 0;
    std::vector<LoggedMessage> log_;
};

}  // namespace qrv::test
