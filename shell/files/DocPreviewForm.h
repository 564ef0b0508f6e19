#pragma once
// The large preview of a document file: a maximised window showing the document's pages one under another at
// 100 %, with a vertical and a horizontal scroll bar. Esc or a click
// closes it; Page Up/Down, Home/End and the arrow keys scroll.

#include <vector>

#include "platform/gui/Form.h"
#include "platform/gui/PaintBox.h"
#include "platform/gui/ScrollBar.h"

class TDoc;

class TDocPreviewForm : public TForm {
public:
    // Observes the laid-out document it shows.
    explicit TDocPreviewForm(TDoc& doc);

    TScrollBar VertBar;
    TScrollBar HorzBar;
    TPaintBox View;

    // The pages' places in the picture at 100 %.
    Integer TotalWidth() const { return totalWidth_; }
    Integer TotalHeight() const { return totalHeight_; }

    void WndProc(TMessage& message) override;

private:
    // Puts the bars along the bottom and the right, the view in the rest,
    // and sets the bars' ranges and steps for the view's size.
    void PlaceControls();
    void PaintPages(HDC dc, const RECT& client);
    // A key: true when it was one of the preview's.
    bool Key(Integer key);

    TDoc& doc_;
    std::vector<RECT> pages_;
    Integer totalWidth_ = 0;
    Integer totalHeight_ = 0;
};

// Shows the document's pages in a TDocPreviewForm, modally.
void ShowDocumentPreview(TDoc& doc);
