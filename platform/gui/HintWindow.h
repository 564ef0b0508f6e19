#pragma once
// The small window that shows a control's hint: text in the info colours,
// wrapped to a width, shown without taking the focus.

#include <memory>

#include "platform/gui/WinControl.h"

class THintWindow;
// A hint window class: the function that makes one. Two hint windows are
// of the same class when they came from the same function.
using THintWindowClass = std::unique_ptr<THintWindow> (*)();

class THintWindow : public TWinControl {
public:
    THintWindow();
    // The default class.
    static std::unique_ptr<THintWindow> New();
    virtual THintWindowClass Class() const { return &THintWindow::New; }

    // The screen rectangle (at 0, 0) the text needs when wrapped at the width.
    virtual RECT CalcHintRect(int maxWidth, const WideString& text, const void* data);
    // Shows the text in the screen rectangle, on top, without activation.
    virtual void ActivateHint(const RECT& rect, const WideString& text);
    void HideHint();
    bool Showing();
    // Whether a message taken from the queue is a reason to close the hint:
    // keys, mouse buttons and the wheel, commands and activation changes.
    virtual bool IsHintMsg(const MSG& msg) const;

    COLORREF Color;
    // The text's font; 0 for the dialog font.
    HFONT Font = 0;
    const void* HintData = nullptr;

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    virtual void Paint(HDC dc);
    // The hint's face: its colour with a frame in the window-frame colour.
    void PaintBackground(HDC dc);

private:
    std::vector<WideString> Wrap(HDC dc, const WideString& text, int maxWidth) const;
    WideString text_;
    int maxWidth_ = 0;
};
