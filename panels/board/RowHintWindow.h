#pragma once
// The hint that lays the whole text of a row a list cuts off over that
// row: one line in the row's own font and the info colours, as high as the
// row and a pixel more on each side, moved left where it would leave the
// screen's work area. A list shows it from its CM_HINTSHOW through
// TRowHints, which gives the hint of each row its own identity.

#include <array>
#include <memory>

#include "platform/gui/HintWindow.h"

struct THintInfo;

// How a row's hint looks: the row's font, the room left and right of the
// text, the row's height; and the row it is about.
struct TRowHint {
    HFONT Font = 0;
    int Padding = 0;
    int RowHeight = 0;
    const void* Row = nullptr;
};

class TRowHintWindow : public THintWindow {
public:
    static std::unique_ptr<THintWindow> New();
    THintWindowClass Class() const override { return &TRowHintWindow::New; }

    // data is the TRowHint the hint shows by.
    RECT CalcHintRect(int maxWidth, const WideString& text, const void* data) override;
    void ActivateHint(const RECT& rect, const WideString& text) override;

protected:
    void Paint(HDC dc) override;

private:
    TRowHint look_;
    WideString text_;
};

class TRowHints {
public:
    // The hint info shows the text over a row, the hint's top left corner
    // at the screen point. Another row's hint is another hint, the same
    // row's the one already shown.
    void Show(THintInfo& info, const TRowHint& hint, POINT screen);

private:
    std::array<TRowHint, 2> slots_{};
    std::size_t current_ = 0;
};
