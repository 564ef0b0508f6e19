/*
 * Adds UTF-16 text and items to the combo box by converting at the edge, and routes wide
 * characters to the part of the box in use.
 */
#include "foundation/controls/ComboBoxW.h"

#include "foundation/controls/EditW.h"
#include "foundation/text/WideStringList.h"
#include "platform/text/CodePage.h"

TComboBoxW::TComboBoxW() = default;

void TComboBoxW::SetWideText(const WideString& text) {
    if (text == WideText()) return;
    TComboBox::SetWideText(text);
    Perform(CM_TEXTCHANGED, 0, 0);
}

void TComboBoxW::GetWideItems(TWideStringList& list) const {
    list.Clear();
    // Each object travels as a pointer-sized integer, so it comes back unchanged through
    // SetWideItems.
    for (int i = 0; i < Count(); ++i)
        list.AddObject(qrv::ToWide(Item(i), CP_UI), reinterpret_cast<void*>(Object(i)));
}

void TComboBoxW::SetWideItems(const TWideStringList& list) {
    Clear();
    for (Integer i = 0; i < list.Count(); ++i)
        AddItem(qrv::FromWide(list.Get(i), CP_UI), reinterpret_cast<std::intptr_t>(list.GetObject(i)));
}

void TComboBoxW::AssignItemsFrom(const TComboBoxW& other) {
    TWideStringList mine;
    TWideStringList theirs;
    GetWideItems(mine);
    other.GetWideItems(theirs);
    // Objects are not compared: a list that differs in its objects alone is not taken over.
    if (mine.GetText() != theirs.GetText()) SetWideItems(theirs);
}

void TComboBoxW::WndProc(TMessage& message) {
    char16_t wide = 0;
    if (HandleAllocated() && qrv::WideCharOf(Handle(), message, wide)) {
        // Works on a copy, so the caller's message keeps its 8-bit character. An open list gets
        // the character as cpList, a closed one as cpEdit.
        TMessage m = message;
        m.WParam = wide;
        ComboWndProc(m, DroppedDown() ? TComboPart::cpList : TComboPart::cpEdit);
        message.Result = 0;
        return;
    }
    TComboBox::WndProc(message);
}
