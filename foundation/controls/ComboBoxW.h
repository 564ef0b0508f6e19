#pragma once
// The combo box for text in any script: typed characters the ANSI code
// page lacks come from the message loop's wide copy (as in TEditW), and
// the text and items are read and written as UTF-16.

#include "platform/gui/ComboBox.h"

class TWideStringList;

class TComboBoxW : public TComboBox {
public:
    TComboBoxW();

    WideString GetWideText() const { return WideText(); }
    // Sets the text and sends CM_TEXTCHANGED, only when it differs.
    void SetWideText(const WideString& text);

    // Clears the list, then adds every item's text with its object.
    void GetWideItems(TWideStringList& list) const;
    // Replaces the items by the list's texts and objects.
    void SetWideItems(const TWideStringList& list);
    // Takes the other box's items, only when their texts differ from these
    // (so that an unchanged list keeps its selection and does not flicker).
    void AssignItemsFrom(const TComboBoxW& other);

    void WndProc(TMessage& message) override;
};
