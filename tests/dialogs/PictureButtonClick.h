#pragma once
// A dialog's picture button pressed with the mouse as a person would:
// moved onto, pressed and let go.

#include "dialogs/PictureButtonBar.h"
#include "platform/gui/WinControl.h"
#include "platform/gui/WinTypes.h"

namespace qrv::test {

inline void ClickPictureButton(TPictureButtonBar& bar, Integer picture) {
    const RECT r = bar.ButtonRect(picture);
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    bar.Control().Perform(WM_MOUSEMOVE, 0, at);
    bar.Control().Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
    bar.Control().Perform(WM_LBUTTONUP, 0, at);
}

}  // namespace qrv::test
