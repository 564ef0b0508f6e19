/*
 * Turns a press in the list into a drag once the pointer has moved by the command bars' threshold
 * in either direction, and reports where it is released. The pressed item is noted after the list
 * box has handled the press, so it is the newly selected one.
 */
#include "commands/toolbars/CommandPaletteList.h"

#include <cstdlib>

#include "commands/toolbars/CommandBar.h"
#include "platform/gui/User.h"

void TCommandPaletteList::EndDrag() {
    // The state is copied and cleared before ReleaseCapture, which sends WM_CAPTURECHANGED: with
    // dragging_ still set, that message would end the drag a second time.
    const bool dragged = dragging_;
    const bool captured = dragging_ && GetCapture() == Handle();
    pressed_ = -1;
    dragging_ = false;
    if (captured) ReleaseCapture();
    if (dragged && OnDragEnded) OnDragEnded();
}

void TCommandPaletteList::WndProc(TMessage& message) {
    const POINT p{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
    switch (message.Msg) {
        case WM_LBUTTONDOWN:
            TListBox::WndProc(message);
            pressed_ = ItemIndex();
            start_ = p;
            dragging_ = false;
            return;
        case WM_MOUSEMOVE:
            if (pressed_ < 0 || (message.WParam & MK_LBUTTON) == 0) break;
            if (!dragging_ && std::abs(p.x - start_.x) < TCommandBar::DragThreshold &&
                std::abs(p.y - start_.y) < TCommandBar::DragThreshold) break;
            if (!dragging_) {
                dragging_ = true;
                SetCapture(Handle());
            }
            SetCursor(CanDropAt && CanDropAt(ClientToScreen(p)) ? LoadCursorResource("DragText")
                                                                : LoadSystemCursor(IDC_NO));
            message.Result = 0;
            return;
        case WM_LBUTTONUP:
            if (dragging_) {
                // EndDrag resets pressed_, so the index is kept first; OnDragEnded therefore runs
                // before OnDropItem.
                const int index = pressed_;
                EndDrag();
                if (OnDropItem) OnDropItem(index, ClientToScreen(p));
                message.Result = 0;
                return;
            }
            pressed_ = -1;
            break;
        case WM_CANCELMODE:
            EndDrag();
            break;
        case WM_CAPTURECHANGED:
            if (dragging_ && GetCapture() != Handle()) EndDrag();
            break;
        default: break;
    }
    TListBox::WndProc(message);
}
