#pragma once
// TCompletionPopup: the small list of word completions shown right under
// the caret (above it near the bottom of the screen), in the tooltip
// colours and the font of the text typed, without taking the focus: the
// document window keeps the keys and moves the selection, takes the
// selected word with Enter and closes the list with Escape. A click
// selects a word; a double click takes it through OnAccept.

#include <functional>

#include <vector>

#include "platform/gui/HintWindow.h"

class TCompletionPopup : public THintWindow {
public:
    TCompletionPopup() = default;
    TCompletionPopup(const TCompletionPopup&) = delete;
    TCompletionPopup& operator=(const TCompletionPopup&) = delete;
    ~TCompletionPopup() override;

    // The font of the text at the caret: its size in half-points at the
    // document's zoom, never under 8 points.
    void SetFont(const AnsiString& face, Integer halfPoints, Integer zoomPercent, bool bold, bool italic);
    // The font's height in pixels (0 before SetFont: the dialog font).
    int FontPixelHeight() const { return fontHeight_; }
    // The width of the text in the popup's font.
    int TextWidth(const WideString& text) const;
    // Shows the words with the first selected; the list's top left is at
    // the point, or its bottom at aboveY when it would leave the screen.
    // While it shows, typing on keeps it where it is unless it goes above
    // or below the line instead or would start further left.
    void ShowAt(POINT topLeft, int aboveY, const std::vector<WideString>& words);
    void Hide();
    bool Shown() { return Showing(); }
    // Moves the selection by delta rows (wrapping).
    void MoveSelection(int delta);
    const WideString& Selected() const;
    int SelectedIndex() const { return selected_; }
    const std::vector<WideString>& Words() const { return words_; }
    // The document window takes the selected word.
    std::function<void()> OnAccept;

protected:
    void CreateParams(TCreateParams& params) override;
    void WndProc(TMessage& message) override;
    void Paint(HDC dc) override;

private:
    int RowHeight(HDC dc) const;
    // The row under the client point, -1 when none.
    int RowAt(int y) const;
    HFONT Font() const;
    std::vector<WideString> words_;
    int selected_ = 0;
    HFONT font_ = 0;
    int fontHeight_ = 0;
    // Where it showed last: its left edge and whether above the line.
    int shownX_ = 0;
    bool shownAbove_ = false;
};
