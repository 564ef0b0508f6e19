/*
 * Places a tool window on its first showing and leaves its position alone afterwards, with
 * ShowCount telling the two apart.
 */
#include "foundation/forms/FloatingNonModalForm.h"

#include <algorithm>

#include "foundation/app/ProgramStatus.h"
#include "platform/gui/User.h"

void TFloatingNonModalForm::ShowFloating(bool show) {
    if (Visible()) return;
    if (ShowCount == 0 && SavedLeft == static_cast<Integer>(0x80000000u)) {
        if (IProgramStatus* main = GetProgramStatus()) main->PlaceFormAtBottom(*this, DockRows);
    } else if (ShowCount == 0) {
        const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
        const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
        // On a screen 1920 wide, a form 300 wide saved at 1900 comes back at 1620.
        const int left = std::min<int>(std::max<int>(0, SavedLeft), screenWidth - Width());
        const int top = std::min<int>(std::max<int>(0, SavedTop), screenHeight - Height());
        SetBounds(left, top, Width(), Height());
    }
    if (show) Show();
    // A call that only places the form counts too.
    ++ShowCount;
}
