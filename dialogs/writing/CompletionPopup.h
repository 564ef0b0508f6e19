#pragma once
// TCompletionPopup: the small list of word completions shown right under
// the caret (above it near the bottom of the screen), in the tooltip
// colours, without taking the focus: the document window keeps the keys
// and moves the selection, takes the selected word with Enter and closes
// the list with Escape.

#include <vector>

#include "platform/gui/HintWindow.h"

class TCompletionPopup : public THintWindow {
public:
    // Shows the words with the first selected; the list's top left is at
    // the point, or its bottom at aboveY when it would leave the screen.
    void ShowAt(POINT topLeft, int aboveY, const std::vector<WideString>& words);
    void Hide();
    bool Shown() { return Showing(); }
    // Moves the selection by delta rows (wrapping).
    void MoveSelection(int delta);
    const WideString& Selected() const;
    int SelectedIndex() const { return selected_; }
    const std::vector<WideString>& Words() const { return words_; }

protected:
    void Paint(HDC dc) override;

private:
    int RowHeight(HDC dc) const;
    std::vector<WideString> words_;
    int selected_ = 0;
};
