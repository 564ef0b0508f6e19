#pragma once
// The live preview of the Table Properties dialog's Borders page: a block
// of one or two rows by one or two columns drawn with the six side
// records of the target cells; each side has a zone that the pointer
// highlights and a click reports, with how long the button was held.

#include <array>
#include <functional>

#include "document/model/TableRow.h"
#include "platform/gui/WinControl.h"

class TBorderPreview : public TWinControl {
public:
    static constexpr int NoSide = 255;

    // The block's shape and what each side shows (BlockSideBorders).
    void SetLayout(int rows, int columns, const std::array<TTableBorder, 6>& sides);
    int Rows() const { return rows_; }
    int Columns() const { return columns_; }
    // The side whose zone holds the point (client pixels); the hovered
    // side keeps it a pixel beyond its zone.
    int SideAt(int x, int y) const;
    int HoveredSide() const { return hovered_; }
    // The zone of a side, empty when the layout lacks it.
    RECT SideZone(int side) const;

    // The button came up on the side it went down on, held for so many
    // milliseconds.
    std::function<void(TBorderPreview& sender, int side, Cardinal heldMs)> OnSideClick;
    // The pointer went to another side (NoSide: off every side).
    std::function<void(TBorderPreview& sender, int side)> OnHoverChange;
    // The right button came up at the point (screen pixels).
    std::function<void(TBorderPreview& sender, POINT screen)> OnContextMenu;
    // The side records shown.
    const std::array<TTableBorder, 6>& Sides() const { return sides_; }

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    void Paint(HDC dc);
    RECT Block() const;

    int rows_ = 1;
    int columns_ = 1;
    std::array<TTableBorder, 6> sides_{};
    int hovered_ = NoSide;
    // The side the left button went down on, and when.
    int pressedSide_ = NoSide;
    Cardinal pressedAt_ = 0;
};
