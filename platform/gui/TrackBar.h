#pragma once
// A horizontal track bar: a thumb on a channel between Min and Max with a
// tick every Frequency steps. Left and Up move it down by LineSize, Right
// and Down up, Page Up and Page Down by PageSize, Home and End to the
// ends; a click or a drag puts it under the mouse. Every change of the
// position runs OnChange.

#include <functional>

#include "platform/gui/WinControl.h"

class TTrackBar : public TWinControl {
public:
    TTrackBar();

    int Min() const { return min_; }
    int Max() const { return max_; }
    // Max below Min is taken as Min; the position is kept inside.
    void SetRange(int min, int max);
    int Position() const { return position_; }
    void SetPosition(int position);
    int Frequency = 1;
    int LineSize = 1;
    int PageSize = 2;
    std::function<void(TTrackBar& sender)> OnChange;

    UINT DialogCode() const override { return DLGC_WANTARROWS; }
    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    static constexpr int kThumbWidth = 11;
    int XOf(int position) const;
    int PositionAt(int x) const;
    void Paint(HDC dc);

    int min_ = 0;
    int max_ = 10;
    int position_ = 0;
    bool dragging_ = false;
};
