#pragma once
// A small framed panel the status bar lays over its free space, holding a
// text box of links (the instances report). The panel paints only its
// one-pixel frame; the text box inside draws the text.

#include <memory>

#include "platform/gui/WinControl.h"

class THyperBox;

class TContextPanel : public TWinControl {
public:
    static constexpr COLORREF FrameColor = 0x8080D0;

    TContextPanel();
    ~TContextPanel() override;

    THyperBox& Box() { return *box_; }
    const THyperBox& Box() const { return *box_; }
    // Puts the markup in the box; the width the text takes on one line
    // (grown from 128 in steps of 4) plus the frame.
    int SetText(const WideString& text);
    // Places the panel; the box fills it inside the frame, its text
    // vertically centred.
    void Place(const RECT& rect);

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    std::unique_ptr<THyperBox> box_;
    int textWidth_ = 0;
};
