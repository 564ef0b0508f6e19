#include "foundation/controls/AdvComboBox.h"

TAdvComboBox::TAdvComboBox() = default;

void TAdvComboBox::WndProc(TMessage& message) {
    if (message.Msg == CN_COMMAND) {
        switch (HIWORD(message.WParam)) {
            case CBN_SELCHANGE:
                if (SelectionCancelled) {
                    SelectionCancelled = false;
                    return;
                }
                if (DroppedDown()) return;
                break;
            case CBN_DROPDOWN: SelectionCancelled = false; break;
            case CBN_CLOSEUP:
                if (OnCloseUp) OnCloseUp(*this);
                break;
            case CBN_SELENDCANCEL: SelectionCancelled = true; return;
            default: break;
        }
    }
    TComboBoxW::WndProc(message);
}

void TAdvComboBox::ComboWndProc(TMessage& message, TComboPart part) {
    if (message.Msg == WM_SETTEXT && Style == TComboBoxStyle::csDropDown && SelectionCancelled) return;
    if ((message.Msg == WM_KEYDOWN || message.Msg == WM_SYSKEYDOWN) && !DroppedDown() &&
        (message.WParam == VK_UP || message.WParam == VK_DOWN)) {
        SetDroppedDown(true);
        return;
    }
    TComboBoxW::ComboWndProc(message, part);
}
