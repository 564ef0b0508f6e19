// Switching Caps Lock off: the display's lock modifier is released through
// the X keyboard extension (libX11 is loaded on first use, so nothing
// links it), and the key state the program keeps follows.

#include <QGuiApplication>

#include <memory>

#include "platform/gui/GuiState.h"
#include "platform/gui/User.h"
#include "platform/sys/DynamicLibrary.h"

namespace {

// Of X11/XKB.h and X11/X.h.
constexpr unsigned XkbUseCoreKbd = 0x0100;
constexpr unsigned LockMask = 1u << 1;

void UnlockOnDisplay() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app == nullptr) return;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->display() == nullptr) return;
    static const std::unique_ptr<TDynamicLibrary> xlib = TDynamicLibrary::Load("libX11.so.6");
    if (!xlib) return;
    using TLockModifiers = int (*)(Display*, unsigned, unsigned, unsigned);
    using TFlush = int (*)(Display*);
    const auto lock = xlib->Function<TLockModifiers>("XkbLockModifiers");
    const auto flush = xlib->Function<TFlush>("XFlush");
    if (lock == nullptr || flush == nullptr) return;
    lock(x11->display(), XkbUseCoreKbd, LockMask, 0);
    flush(x11->display());
}

}  // namespace

void SwitchCapsLockOff() {
    UnlockOnDisplay();
    qrv::gui::ClearKeyToggle(VK_CAPITAL);
}
