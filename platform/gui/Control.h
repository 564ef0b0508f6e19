#pragma once
// The base of every control: a rectangle on a windowed parent that takes
// messages through Perform. Controls without a window of their own
// (labels, graphic controls) draw on their parent's window; TWinControl
// adds the window.

#include "platform/gui/ControlMessages.h"
#include "platform/rtl/SysTypes.h"

class TPopupMenu;
class TWinControl;

class TControl {
public:
    TControl();
    virtual ~TControl();
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    // Sends a message to the control's own procedure and returns its result.
    LRESULT Perform(UINT msg, WPARAM wParam, LPARAM lParam);
    // The message procedure: subclasses handle what they know and pass the
    // rest on to the base class; what nobody handles reaches DefaultHandler.
    virtual void WndProc(TMessage& message);
    virtual void DefaultHandler(TMessage& message);
    virtual bool IsWindowed() const { return false; }

    TWinControl* Parent() const { return parent_; }
    virtual void SetParent(TWinControl* parent);

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Position in the parent's client coordinates.
    virtual void SetBounds(int left, int top, int width, int height);
    bool Visible() const { return visible_; }
    virtual void SetVisible(bool visible);
    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool enabled);

    // The screen position of the client area's top left corner.
    virtual POINT ClientOrigin() const;
    virtual RECT ClientRect() const;
    POINT ClientToScreen(POINT pt) const;
    POINT ScreenToClient(POINT pt) const;
    // Marks the control's area for repainting.
    virtual void Invalidate();

    AnsiString Hint;
    // The menu a right click on the control opens (and the menu key or
    // Shift+F10 while it has the focus); observed, nullptr for none, when
    // the nearest parent's menu is taken (TWinControl answers
    // WM_CONTEXTMENU).
    TPopupMenu* PopupMenu = nullptr;
    // The font of the control's caption (labels, buttons, check boxes,
    // radio buttons, group boxes); observed, 0 for the dialog font.
    HFONT CaptionFont = 0;
    HFONT CaptionFontOrDefault() const;

protected:
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool visible_ = true;
    bool enabled_ = true;
    TWinControl* parent_ = nullptr;
};
