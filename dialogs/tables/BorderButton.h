#pragma once
// One of the four buttons under the borders preview of Table Properties:
// a push button whose face shows a small picture of the preview's block
// (one or two rows by one or two columns) with the lines the button sets
// drawn solid and the others dotted.

#include "platform/gui/Button.h"

class TBorderButton : public TButton {
public:
    // The block's shape and the sides (bits of tbLeft .. tbInsideVertical)
    // the picture shows as set; repaints.
    void SetPicture(int rows, int columns, unsigned setSides);
    int PictureRows() const { return rows_; }
    int PictureColumns() const { return columns_; }

    // The button's face and frame with the picture centred in a square of
    // glyphSize pixels.
    void PaintPicture(HDC dc, int glyphSize);

    void WndProc(TMessage& message) override;

private:
    int rows_ = 1;
    int columns_ = 1;
    unsigned setSides_ = 0;
};
