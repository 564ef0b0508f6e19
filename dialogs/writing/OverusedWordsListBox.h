#pragma once
// The frequency list of the Overused Words window: each row an item of
// the list (its text from 4 pixels at the left, cut with "..." short of
// the count; the count in bold at the right; unwanted items in red), in
// Arial. A right click asks for the context menu.

#include <functional>
#include <vector>

#include "language/overused/FrequencyList.h"
#include "platform/gui/ListBox.h"

class TOverusedWordsListBox : public TListBox {
public:
    TOverusedWordsListBox();

    // The items the rows show (observed); null draws nothing (a rebuild
    // runs).
    const std::vector<TFrequencyItem>* Items = nullptr;
    std::function<void(TOverusedWordsListBox& sender, POINT screen)> OnContextMenu;

    void WndProc(TMessage& message) override;

private:
    void DrawRow(HDC dc, int index, const RECT& rect, bool selected);
};
