#pragma once
// A list box with the drawn scroll bar that erases only the band below its
// last item, so that repainting the items does not flicker.

#include "foundation/controls/ListBoxEx.h"

class TNonFlickListBox : public TListBoxEx {
public:
    TNonFlickListBox();

    // 0x80000000 the system window colour, 0xFF000000 the page background
    // of the colour scheme, any other value that colour.
    DWORD BackgroundColor = 0x80000000;

    void WndProc(TMessage& message) override;
};
