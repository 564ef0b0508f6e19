#pragma once
// A list box filled from wide texts, each with its object.

#include "platform/gui/ListBox.h"

class TWideStringList;

class TListBoxW : public TListBox {
public:
    TListBoxW();

    // Replaces the items by the list's texts and objects.
    void SetWideItems(const TWideStringList& items);
    WideString WideItem(int index) const;
};
