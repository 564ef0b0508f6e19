#pragma once
// The Customize Toolbars dialog's list of the commands a bar may take: an
// item pressed and dragged out of the list is dropped where the button is
// released (OnDropItem decides what takes it); while it drags, the cursor
// tells whether the place takes it (CanDropAt, asked at every move, which
// may mark the place), and OnDragEnded follows every drag, dropped or not.

#include <functional>

#include "platform/gui/ListBox.h"

class TCommandPaletteList : public TListBox {
public:
    std::function<void(int index, POINT screen)> OnDropItem;
    std::function<bool(POINT screen)> CanDropAt;
    std::function<void()> OnDragEnded;

    void WndProc(TMessage& message) override;

private:
    void EndDrag();

    int pressed_ = -1;
    POINT start_{};
    bool dragging_ = false;
};
