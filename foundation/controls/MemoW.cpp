/*
 * Gives a memo a change notice for wide text and puts the character found by WideCharOf into a
 * message before the base class handles it.
 */
#include "foundation/controls/MemoW.h"

#include "foundation/controls/EditW.h"

TMemoW::TMemoW() = default;

void TMemoW::SetWideText(const WideString& text) {
    if (text == WideText()) return;
    TMemo::SetWideText(text);
    Perform(CM_TEXTCHANGED, 0, 0);
}

void TMemoW::WndProc(TMessage& message) {
    char16_t wide = 0;
    if (HandleAllocated() && qrv::WideCharOf(Handle(), message, wide)) {
        message.WParam = wide;
        TMemo::WndProc(message);
        return;
    }
    TMemo::WndProc(message);
}
