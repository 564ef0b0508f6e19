/*
 * Watches the combo box's notifications to learn whether the list was closed without a choice, and
 * filters what reaches its parts accordingly. WndProc keeps SelectionCancelled up to date, and
 * ComboWndProc reads it.
 */
#include "foundation/controls/AdvComboBox.h"

#include "foundation/sound/SoundEvents.h"
#include "foundation/sound/SoundManager.h"

TAdvComboBox::TAdvComboBox() = default;

void TAdvComboBox::WndProc(TMessage& message) {
    if (message.Msg == CN_COMMAND) {
        switch (HIWORD(message.WParam)) {
            case CBN_DROPDOWN:
                SelectionCancelled = false;
                PlayEventSound(seToolbarListDrop);
                break;
            case CBN_CLOSEUP:
                // The close-up handler sees whether the list was cancelled;
                // then the box takes texts set on it again.
                if (OnCloseUp) OnCloseUp(*this);
                SelectionCancelled = false;
                break;
            // This notification comes before CBN_CLOSEUP, so the flag is already set when
            // OnCloseUp runs.
            case CBN_SELENDCANCEL: SelectionCancelled = true; return;
            default: break;
        }
    }
    TComboBoxW::WndProc(message);
}

void TAdvComboBox::ComboWndProc(TMessage& message, TComboPart part) {
    // Between the cancel and the end of the close-up, a text set on the box is dropped, which
    // keeps what the user typed.
    if (message.Msg == WM_SETTEXT && Style == TComboBoxStyle::csDropDown && SelectionCancelled) return;
    if ((message.Msg == WM_KEYDOWN || message.Msg == WM_SYSKEYDOWN) && !DroppedDown() &&
        (message.WParam == VK_UP || message.WParam == VK_DOWN)) {
        SetDroppedDown(true);
        return;
    }
    TComboBoxW::ComboWndProc(message, part);
}
