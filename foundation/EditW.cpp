#include "foundation/EditW.h"

#include "foundation/App.h"
#include "platform/text/CodePage.h"

TEditW::TEditW() = default;

void TEditW::SetWideText(const WideString& text) {
    if (text == WideText()) return;
    TEdit::SetWideText(text);
    Perform(CM_TEXTCHANGED, 0, 0);
}

void TEditW::WndProc(TMessage& message) {
    if (message.Msg == WM_CHAR && HandleAllocated()) {
        const MSG& wide = LastWideCharMessage;
        // The wide copy belongs to this message when it was taken for this
        // window at the same moment with the same key data, and its 8-bit
        // form is what arrived.
        if (wide.message == WM_CHAR && wide.hwnd == Handle() && wide.time == GetMessageTime() &&
            wide.lParam == message.LParam) {
            const char16_t w = static_cast<char16_t>(wide.wParam & 0xFFFF);
            const AnsiString narrow = qrv::FromWide(std::u16string_view(&w, 1), CP_ACP);
            if (narrow.size() == 1 && static_cast<unsigned char>(narrow[0]) == (message.WParam & 0xFF)) {
                TypeChar(w);
                message.Result = 0;
                return;
            }
        }
    }
    TEdit::WndProc(message);
}
