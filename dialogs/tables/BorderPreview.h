#pragma once
// The live preview of the Table Properties dialog's Borders page: a block
// of one or two rows by one or two columns with the six side records of
// the target cells, laid out and painted by the document's own layout as
// a small table on a page of the preview's width; each side has a zone
// (from the laid-out cells) that the pointer tints and a click reports,
// with how long the button was held.

#include <array>
#include <functional>

#include "document/model/TableRow.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/WinControl.h"

// Paints a table of rows x columns (1 or 2 each) whose outer and inside
// edges have the six side records into the bitmap, on the interface's
// page colour, as a document holding it shows it: a headless page as wide
// as the bitmap with margins of 25 pixels, the rows sharing its height
// less the margins. Returns the laid-out cells' outer rectangle (bitmap
// pixels), empty when nothing could be laid out.
RECT PaintBorderPreviewTable(TBitmap& bitmap, int rows, int columns, const std::array<TTableBorder, 6>& sides);

class TBorderPreview : public TWinControl {
public:
    static constexpr int NoSide = 255;

    // The block's shape and what each side shows (BlockSideBorders); lays
    // the table out and paints it again.
    void SetLayout(int rows, int columns, const std::array<TTableBorder, 6>& sides);
    int Rows() const { return rows_; }
    int Columns() const { return columns_; }
    // The side whose zone holds the point (client pixels); the hovered
    // side keeps it a pixel beyond its zone.
    int SideAt(int x, int y) const;
    int HoveredSide() const { return hovered_; }
    // The zone of a side, empty when the layout lacks it.
    RECT SideZone(int side) const;
    // The laid-out cells' outer rectangle (client pixels).
    RECT Block() const { return block_; }
    // The painted table, without the hovered side's tint and the frame.
    TBitmap& Picture() { return picture_; }
    // Draws the preview as its window shows it: the table, the hovered
    // side's zone tinted towards the interface's selection colour, a frame.
    void Draw(HDC dc);

    // The button came up on the side it went down on, held for so many
    // milliseconds.
    std::function<void(TBorderPreview& sender, int side, Cardinal heldMs)> OnSideClick;
    // The pointer went to another side (NoSide: off every side).
    std::function<void(TBorderPreview& sender, int side)> OnHoverChange;
    // The right button came up at the point (screen pixels).
    std::function<void(TBorderPreview& sender, POINT screen)> OnContextMenu;
    // The side records shown.
    const std::array<TTableBorder, 6>& Sides() const { return sides_; }

    void SetBounds(int left, int top, int width, int height) override;
    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    void Render();

    int rows_ = 1;
    int columns_ = 1;
    std::array<TTableBorder, 6> sides_{};
    TBitmap picture_;
    RECT block_{};
    int hovered_ = NoSide;
    // The side the left button went down on, and when.
    int pressedSide_ = NoSide;
    Cardinal pressedAt_ = 0;
};
