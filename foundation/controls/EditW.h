#pragma once
// The edit box for text in any script. The program's message loop hands
// character messages over in the ANSI code page, where a character the code
// page lacks arrives as "?"; this edit takes such characters from the wide
// copy the loop kept (LastWideCharMessage) so that they reach the text.
//
// An edit linked to a list box (LinkedListBox) passes Up, Down, Page Up and
// Page Down (without modifiers) and Ctrl+Home, Ctrl+End on to the list
// (MoveInLinkedList).

#include <functional>

#include "platform/gui/Edit.h"

class TListBox;

class TEditW : public TEdit {
public:
    TEditW();

    WideString GetWideText() const { return WideText(); }
    // Sets the text and sends CM_TEXTCHANGED, only when it differs.
    void SetWideText(const WideString& text);
    // The text in the ANSI code page, and setting it from there: for the
    // names a document keeps in its code page (style names), which Text()
    // would give in UTF-8.
    AnsiString AnsiText() const;
    void SetAnsiText(const AnsiString& text);

    TListBox* LinkedListBox = nullptr;  // observed
    // Runs before a key moves the linked list; true when it took the key
    // itself (the list does not move then).
    std::function<bool(TEditW& sender, int key)> OnLinkedListKey;

    void WndProc(TMessage& message) override;
};

// The key pressed in an edit linked to the list: Up, Down, Page Up and Page
// Down (without modifiers) move the list's selection by one item or one
// visible page, Ctrl+Home and Ctrl+End to the first or last item; the list's
// OnClick runs and the edit's text is selected afterwards. False for other
// keys (and an empty list), which the edit handles itself.
bool MoveInLinkedList(TEdit& edit, TListBox& list, int key);

namespace qrv {
// The UTF-16 character behind a WM_CHAR that reached the window through
// the program's message loop: the wide copy the loop kept, when it was taken
// for this window at the same moment with the same key data and its 8-bit
// form is what arrived.
bool WideCharOf(HWND wnd, const TMessage& message, char16_t& c);
}  // namespace qrv
