#pragma once
// The Rizuda Zida's own document window (command 6400): the clipboard
// manager's bank shown among the document windows. While it is in front it
// is the dispatcher's active document, so that commands act on it, but the
// dispatcher neither lists nor owns it; closing the window only hides it
// (the bank, its text and its undo steps stay). The window is released
// when hidden, so that no window outlives the main window.

#include "platform/rtl/SysTypes.h"

// The "View" flag that the window was shown when the program ended; the
// next start shows it again.
constexpr Word ClippyBankWindowFlag = 0x0010;

// True while the window is shown.
bool IsClippyBankWindowShown();
// Shows the window (made on first use) in front, or hides it.
void ShowClippyBankWindow(bool show);
