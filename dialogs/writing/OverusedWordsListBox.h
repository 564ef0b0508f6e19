#pragma once
// The frequency list of the Overused Words window: each row an item of
// the list (its text from 4 pixels at the left, cut with "..." short of
// the count; the count in bold at the right; unwanted items in red), in
// Arial. A right click asks for the context menu. Resting the pointer on
// a row cut short shows the whole row in a hint window over it.

#include <functional>
#include <memory>
#include <vector>

#include "language/overused/FrequencyList.h"
#include "platform/gui/ListBox.h"

class TOverusedWordsLstBxHintWindow;

class TOverusedWordsListBox : public TListBox {
public:
    TOverusedWordsListBox();
    ~TOverusedWordsListBox() override;

    // The items the rows show (observed); null draws nothing (a rebuild
    // runs).
    const std::vector<TFrequencyItem>* Items = nullptr;
    std::function<void(TOverusedWordsListBox& sender, POINT screen)> OnContextMenu;

    void WndProc(TMessage& message) override;

    // The whole row under the point over the list while its text and
    // count do not fit (nothing over a row that fits or no row); hidden
    // when the pointer leaves, a button or key is pressed or the list
    // loses the focus.
    void TrackHint(POINT client);
    void HideHint();
    // The row hint, while one was shown (observed).
    TOverusedWordsLstBxHintWindow* RowHint() const { return hint_.get(); }

private:
    void DrawRow(HDC dc, int index, const RECT& rect, bool selected);

    std::unique_ptr<TOverusedWordsLstBxHintWindow> hint_;
    int hintIndex_ = -1;
};
