#include "dialogs/HotKeyRunner.h"

#include <utility>

#include "platform/gui/User.h"

namespace {

std::function<THotKeyRunner&()>& HotKeyRunnerFunction() {
    // Built on first use, so registering during static initialization also works.
    static std::function<THotKeyRunner&()> runner;
    return runner;
}

}  // namespace

TKeyShiftState CurrentShiftState() {
    TKeyShiftState s;
    s.Shift = GetKeyState(VK_SHIFT) < 0;
    s.Ctrl = GetKeyState(VK_CONTROL) < 0;
    s.Alt = GetKeyState(VK_MENU) < 0;
    s.RightAlt = GetKeyState(VK_RMENU) < 0;
    // The low bit is the toggle state; the sign bit means held down.
    s.NumLock = (GetKeyState(VK_NUMLOCK) & 1) != 0;
    return s;
}

THotKeyRunner& HotKeyRunner() {
    static THotKeyRunner none;
    const std::function<THotKeyRunner&()>& runner = HotKeyRunnerFunction();
    // An empty function must not be called: that would throw.
    return runner ? runner() : none;
}

void SetHotKeyRunner(std::function<THotKeyRunner&()> runner) { HotKeyRunnerFunction() = std::move(runner); }
