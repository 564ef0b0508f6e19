#pragma once
// The clip-name popup: the clips (or folders) of the clip library that a
// name typed after asterisks stands for, listed under the caret in the
// tooltip colours without taking the focus. The document window keeps the
// keys: the move keys move the highlight, Enter inserts the highlighted
// clip (or lists the highlighted folder's clips), Escape closes the list.
// Each entry is a full path; a folder's ends with the delimiter. A list of
// clips of which one lies in "Images" or "Symbols" shows every clip as its
// preview square with its name beside it. Beside a clip list's caption the
// "Preview" button shows the highlighted clip large; a double click on a
// row acts as Enter.

#include <functional>
#include <vector>

#include "platform/gui/HintWindow.h"
#include "platform/rtl/Strings.h"

class TClipLibFolder;

class TClipNamePopup : public THintWindow {
public:
    // Shows the entries (sorted here) under the caret, the highlight kept
    // on the entry it was on when that is still listed, else the first;
    // the top left at the point while the popup was hidden (a shown one
    // keeps its left edge), or its bottom at aboveY when it would leave
    // the screen.
    void ShowAt(POINT topLeft, int aboveY, std::vector<AnsiString> entries);
    void Hide();
    bool Shown() { return Showing(); }
    // Up, Down, Page Up, Page Down, Home and End move the highlight; false
    // for other keys.
    bool MoveKey(int virtualKey);
    const AnsiString& Highlighted() const;
    const std::vector<AnsiString>& Entries() const { return entries_; }
    // Whether the entries are folders (the first one is).
    bool ListsFolders() const;
    // Whether the rows show preview squares.
    bool ThumbnailMode() const { return thumbnails_; }
    // The "Preview" button right of a clip list's caption, in the popup's
    // client coordinates (empty for a folder list): a click shows the
    // highlighted clip large while the popup stays.
    RECT PreviewButtonRect() const;
    // Whether the large preview is open (the popup is not hidden then).
    bool LargePreviewOpen() const { return previewOpen_; }
    // A click highlights the row under the mouse; a double click asks the
    // document window to act as on Enter.
    std::function<void()> OnChoose;

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void Paint(HDC dc) override;

private:
    int RowHeight(HDC dc) const;
    // The caption's row: as high as a row, or the preview button and its
    // margins when that is taller.
    int HeaderHeight(int row) const;
    // The row under a client point, or -1.
    int RowAt(POINT at) const;
    void PaintThumbnailRow(HDC dc, const RECT& row, const AnsiString& entry, bool lit);
    void ScrollToHighlight();

    std::vector<AnsiString> entries_;
    bool thumbnails_ = false;
    int highlighted_ = 0;
    int top_ = 0;
    int rows_ = 1;
    int left_ = 0;
    int row_ = 1;
    bool previewOpen_ = false;
    // The left button went down on the preview button.
    bool buttonPressed_ = false;
};
