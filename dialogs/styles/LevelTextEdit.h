#pragma once
// The one-line editor of a numbered list level's text: literal characters
// and placeholders (codes 0 to 8, the numbers of levels 1 to 9). A
// placeholder cannot be typed; the dialog inserts it, and it shows as a
// coloured box holding a sample of the number it stands for. The control
// keeps its own caret, takes text from the keyboard and the clipboard,
// holds at most 255 items and beeps when an input is refused.

#include <functional>
#include <vector>

#include "platform/gui/WinControl.h"
#include "platform/rtl/SysTypes.h"

class TLevelTextEdit : public TWinControl {
public:
    static constexpr int MaxItems = 255;

    TLevelTextEdit();

    // The text, one item per character.
    const WideString& Text() const { return items_; }
    // Sets the text (the caret kept within it) and refreshes.
    void SetText(const WideString& text, int caret);
    int CaretPos() const { return caret_; }
    int FirstVisible() const { return first_; }
    // Recomputes the item widths, scrolls so that the caret shows (the
    // first visible item moved back while the items after it leave room)
    // and repaints.
    void Refresh(int firstVisible);

    // Editing at the caret; each change refreshes and runs OnChange, a
    // refused one beeps. Insert stops at the first character below 32 or
    // at the limit; true when all of it went in.
    bool Insert(const WideString& text);
    void Backspace();
    void DeleteAtCaret();
    void Paste();
    void MoveCaret(int to);

    // The colour and the sample text of a placeholder.
    std::function<void(Integer placeholder, COLORREF& color, WideString& text)> OnPlaceholderLook;
    std::function<void(TLevelTextEdit& sender)> OnChange;
    // The placeholder colours by level.
    static COLORREF PlaceholderColor(Integer placeholder);

    UINT DialogCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
    void WndProc(TMessage& message) override;

private:
    WideString ShownText(int item, COLORREF* color) const;
    // How many items from the first visible one fit the width.
    int VisibleCount() const;
    void PlaceCaret();
    void Changed();
    void Paint(HDC dc);

    WideString items_;
    std::vector<int> widths_;
    int first_ = 0;
    int caret_ = 0;
    int textHeight_ = 14;
    bool focused_ = false;
};
