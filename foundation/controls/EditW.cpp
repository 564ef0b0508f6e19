/*
 * Recovers the wide form of typed characters and lets an edit box steer a list box. WndProc offers
 * a key press first to OnLinkedListKey, then to MoveInLinkedList, and characters to WideCharOf;
 * what none of them takes goes on to TEdit.
 */
#include "foundation/controls/EditW.h"

#include <algorithm>

#include "foundation/app/App.h"
#include "platform/gui/ListBox.h"
#include "platform/text/CodePage.h"

bool qrv::WideCharOf(HWND wnd, const TMessage& message, char16_t& c) {
    if (message.Msg != WM_CHAR || !IsLastWideCharOf(wnd, message.LParam)) return false;
    const char16_t w = static_cast<char16_t>(LastWideCharMessage.wParam & 0xFFFF);
    const AnsiString narrow = qrv::FromWide(std::u16string_view(&w, 1), CP_ACP);
    // The saved character must convert to exactly the one byte that arrived; otherwise it belongs
    // to another key press and the message is left to the normal path.
    if (narrow.size() != 1 || static_cast<unsigned char>(narrow[0]) != (message.WParam & 0xFF)) return false;
    c = w;
    return true;
}

TEditW::TEditW() = default;

void TEditW::SetWideText(const WideString& text) {
    if (text == WideText()) return;
    TEdit::SetWideText(text);
    Perform(CM_TEXTCHANGED, 0, 0);
}

AnsiString TEditW::AnsiText() const {
    return qrv::FromWide(WideText(), CP_ACP);
}

void TEditW::SetAnsiText(const AnsiString& text) {
    SetWideText(qrv::ToWide(text, CP_ACP));
}

bool MoveInLinkedList(TEdit& edit, TListBox& list, int key) {
    const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
    // Refusing an empty list also keeps the upper bound of the clamp below from becoming -1.
    if (list.Count() == 0 || shift || alt) return false;
    // A page is one row less than is visible, so one row stays in view: 10 rows move by 9. The
    // minimum of 1 keeps the keys working in a very low list.
    const int page = std::max(1, list.Rows() - 1);
    const int at = list.ItemIndex();
    int to;
    if (!ctrl && key == VK_UP) to = at - 1;
    else if (!ctrl && key == VK_DOWN) to = at + 1;
    else if (!ctrl && key == VK_PRIOR) to = at - page;
    else if (!ctrl && key == VK_NEXT) to = at + page;
    else if (ctrl && key == VK_HOME) to = 0;
    else if (ctrl && key == VK_END) to = list.Count() - 1;
    else return false;
    // With nothing selected the index is -1, so Down gives 0 and Up gives -2, which becomes 0.
    // OnClick runs even if the index stays the same.
    list.SetItemIndex(std::clamp(to, 0, list.Count() - 1));
    if (list.OnClick) list.OnClick(list);
    edit.SelectAll();
    return true;
}

void TEditW::WndProc(TMessage& message) {
    if (message.Msg == WM_KEYDOWN && LinkedListBox != nullptr &&
        ((OnLinkedListKey && OnLinkedListKey(*this, static_cast<int>(message.WParam))) ||
         MoveInLinkedList(*this, *LinkedListBox, static_cast<int>(message.WParam)))) {
        message.Result = 0;
        return;
    }
    char16_t wide = 0;
    if (HandleAllocated() && qrv::WideCharOf(Handle(), message, wide)) {
        TypeChar(wide);
        message.Result = 0;
        return;
    }
    TEdit::WndProc(message);
}
