#pragma once
// A plain scroll bar: arrows at both ends and a thumb on the track. Mouse
// actions become scroll codes that reach DoScroll as the bar's own
// CN_HSCROLL or CN_VSCROLL message, the way a parent reflects them; as with
// the system's, the message carries the thumb position in 16 bits, while
// GetScrollInfo gives the whole tracking position.

#include <functional>

#include "platform/gui/WinControl.h"

// Scroll codes (low word of the scroll message's wParam).
constexpr unsigned SB_LINEUP = 0;
constexpr unsigned SB_LINEDOWN = 1;
constexpr unsigned SB_PAGEUP = 2;
constexpr unsigned SB_PAGEDOWN = 3;
constexpr unsigned SB_THUMBPOSITION = 4;
constexpr unsigned SB_THUMBTRACK = 5;
constexpr unsigned SB_TOP = 6;
constexpr unsigned SB_BOTTOM = 7;
constexpr unsigned SB_ENDSCROLL = 8;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT CN_HSCROLL = CN_BASE + WM_HSCROLL;
constexpr UINT CN_VSCROLL = CN_BASE + WM_VSCROLL;

struct SCROLLINFO {
    Integer nMin = 0;
    Integer nMax = 0;
    Integer nPage = 0;
    Integer nPos = 0;
    Integer nTrackPos = 0;
};

class TScrollBar : public TWinControl {
public:
    TScrollBar();

    bool Vertical = false;
    Integer Min() const { return min_; }
    Integer Max() const { return max_; }
    Integer Position() const { return position_; }
    void SetParams(Integer position, Integer min, Integer max);
    void SetPosition(Integer position) { SetParams(position, min_, max_); }
    Integer SmallChange = 1;
    Integer LargeChange = 1;
    std::function<void(TScrollBar& sender)> OnChange;

    // Page size, position and the thumb's tracking position.
    SCROLLINFO GetScrollInfo() const;
    void SetScrollPage(Integer page);

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    // Handles a scroll message: the base bar moves by the code and takes
    // the 16-bit thumb position of the message.
    virtual void DoScroll(TMessage& message);

private:
    // Thumb span along the bar, in pixels.
    void ThumbSpan(int& start, int& end) const;
    int Length() const { return Vertical ? height_ : width_; }
    void SendScroll(unsigned code, Integer pos);
    void Paint(HDC dc);

    Integer min_ = 0;
    Integer max_ = 100;
    Integer position_ = 0;
    Integer page_ = 0;
    Integer trackPos_ = 0;
    bool dragging_ = false;
    int grab_ = 0;
};
