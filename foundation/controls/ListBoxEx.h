#pragma once
// A list box whose scroll bar is the program's drawn one: the bar lies on
// the list's parent over the list's right edge whenever the items do not
// fit, and moving it scrolls the list.

#include <memory>

#include "foundation/controls/ScrollBarEx.h"
#include "platform/gui/ListBox.h"

class TListBoxEx : public TListBox {
public:
    TListBoxEx();
    ~TListBoxEx() override;

    TScrollBarEx& ScrollBar() { return *scrollBar_; }
    bool NeedsScrollBar() const;
    // The list's top index follows the bar.
    void SyncTopIndex();

    void SetVisible(bool visible) override;
    void WndProc(TMessage& message) override;

private:
    // Shows, sizes and places the bar, or hides it.
    void UpdateScrollBar();

    std::unique_ptr<TScrollBarEx> scrollBar_;
};
