#pragma once
// The bar between the two panes of a split document window. Dragging it
// sets the share of the first pane (20 to 80 percent in steps of half a
// percent) when the button is released; a double click closes the split.

#include "platform/gui/WinControl.h"

class TDocForm;

class TSVResizer : public TWinControl {
public:
    explicit TSVResizer(TDocForm* form);
    ~TSVResizer() override;

    static constexpr Integer RatioGrid = 50;
    static constexpr Integer MinRatio = 2000;
    static constexpr Integer MaxRatio = 8000;

    // The share of the first pane (ten-thousandths) for the bar moved by
    // offset pixels along its axis.
    Integer Ratio(Integer offset) const;

    bool Dragging = false;
    // Pixels along the axis from the bar's place, and the mouse coordinate
    // along the axis at the press.
    Integer Offset = 0;
    Integer Start = 0;

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    Integer Along(LPARAM lParam) const;
    void Paint(HDC dc);
    TDocForm* form_;  // the window it lives in (observed)
};
