// The list box with hints by point.

#include "dialogs/fields/PointHintListBox.h"

#include <cstdint>
#include <functional>

#include "foundation/app/App.h"
#include "platform/gui/ControlMessages.h"
#include "platform/text/CodePage.h"

void TPointHintListBox::WndProc(TMessage& message) {
    if (message.Msg == CM_HINTSHOW && HintAt) {
        auto& info = *reinterpret_cast<THintInfo*>(message.LParam);
        const AnsiString text = HintAt(*this, info.CursorPos);
        info.HintStr = qrv::ToWide(text, CP_UI);
        // Asked again soon, so a move onto another part changes it.
        info.ReshowTimeout = 100;
        // The same text keeps the hint window as it is.
        info.HintData = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(std::hash<AnsiString>{}(text)) | 1u);
        message.Result = text.empty() ? 1 : 0;
        return;
    }
    TListBox::WndProc(message);
}
