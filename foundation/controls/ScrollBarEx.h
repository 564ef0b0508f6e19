#pragma once
// A scroll bar drawn by the program: arrows, track, a thumb sized by the
// page and up to three extra buttons (and a filler) stacked at the far end.
// It handles pressing, dragging and auto-repeat itself, and paints in the
// interface's colour set (GuiColors), light or dark with the toolbars.
//
// Parts: 0 first arrow (up or left), 1 track, 2 thumb, 3 last arrow, 4 to 6
// extra buttons, 7 a filler in the track colour. The bar is as thick as the
// system's scroll arrow (g); every button is g long.

#include <functional>

#include "platform/gui/WinControl.h"

class TScrollBarEx : public TWinControl {
public:
    static constexpr Byte NoPart = 255;

    TScrollBarEx();
    ~TScrollBarEx() override;

    bool Vertical = true;
    // Parts wanted; asking for any of 0 to 3 asks for all four.
    Byte Parts = 0x0F;
    Integer Min = 0;
    Integer Max = 100;
    Integer SmallChange = 1;
    Integer LargeChange = 0;
    Integer PageSize = 0;
    Integer Position() const { return position_; }
    void SetPosition(Integer position);

    std::function<void(TScrollBarEx& sender)> OnChange;
    std::function<void(TScrollBarEx& sender)> OnThumbTrack;
    std::function<void(TScrollBarEx& sender, Byte part)> OnButtonClick;
    std::function<void(TScrollBarEx& sender)> OnRelease;

    // Lays the parts out for a length along the bar (0: the control's own).
    void CalcLayout(Integer length);
    Byte VisibleParts() const { return visibleParts_; }
    const RECT& PartRect(Byte part) const { return partRects_[part]; }
    Integer Travel() const { return travel_; }
    Byte HotPart() const { return hotPart_; }
    Byte PressedPart() const { return pressedPart_; }
    // An extra button (4 to 6) drawn pressed after its click, while what
    // it opened is shown (NoPart for none).
    Byte HeldPart() const { return heldPart_; }
    void SetHeldPart(Byte part);
    Byte PartAt(int x, int y) const;
    // Remembers the range; UpdateIfRangeChanged lays out and repaints only
    // when it changed since.
    void SaveRange();
    void UpdateIfRangeChanged();
    void PaintTo(HDC dc, int x, int y);

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    Integer ButtonSize() const;
    int Along(LPARAM lParam) const;
    int PartStart(Byte part) const;
    void Repaint();
    void DoStep();
    void StartRepeat();
    void StopRepeat();
    void MouseDown(int x, int y);
    void MouseMove(int x, int y);
    void MouseUp(int x, int y);
    void EndPress();

    Integer position_ = 0;
    Integer dragStart_ = 0;
    Integer grabOffset_ = 0;
    Integer travel_ = 0;
    Integer repeatTicks_ = 0;
    Integer savedRange_[3] = {0, 0, 0};
    Byte visibleParts_ = 0;
    RECT partRects_[8] = {};
    Byte hotPart_ = NoPart;
    Byte pressedPart_ = NoPart;
    Byte heldPart_ = NoPart;
    bool releasing_ = false;  // our own ReleaseCapture is running
};
