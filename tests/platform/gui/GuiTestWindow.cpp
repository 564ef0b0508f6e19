/*
 * Opens a window through the window layer and puts in a procedure that logs each message before
 * handling it, so a test can pump and then compare what arrived. The procedure captures this,
 * which ties it to the object: the destructor takes it off before destroying the window, so
 * nothing sent during destruction reaches the log.
 */
#include "tests/platform/gui/GuiTestWindow.h"

#include <string>

namespace qrv::test {

TestWindow::TestWindow(int width, int height, UINT classStyle, HWND parent) {
    // One class per class style; registering an existing name just fails.
    std::string name = "QrvTestWindow" + std::to_string(classStyle);
    RegisterClass(name, classStyle, nullptr);
    const DWORD style = parent != 0 ? WS_CHILD | WS_VISIBLE : WS_OVERLAPPEDWINDOW;
    handle_ = CreateWindowEx(0, name, "Test", style, parent != 0 ? 0 : 10, parent != 0 ? 0 : 10, width, height, parent);
    SetWindowProc(handle_, [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        log_.push_back({m, w, l});
        // Without this pair the region would stay invalid and a pump would keep finding a paint to
        // deliver.
        if (m == WM_PAINT) {
            PAINTSTRUCT ps;
            BeginPaint(h, ps);
            EndPaint(h, ps);
            return 0;
        }
        return DefWindowProc(h, m, w, l);
    });
}

TestWindow::~TestWindow() {
    SetWindowProc(handle_, nullptr);
    DestroyWindow(handle_);
}

std::vector<UINT> TestWindow::Messages() const {
    std::vector<UINT> out;
    for (const LoggedMessage& m : log_) out.push_back(m.message);
    return out;
}

}  // namespace qrv::test
