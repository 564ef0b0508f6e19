#pragma once
// A control with a window of its own. The window is made when first needed
// (Handle) from CreateParams; its messages go to WndProc, and what the
// control leaves reaches the window class's own procedure. Child controls
// (windowed or not) are listed here; the parent does not own them.

#include <vector>

#include "platform/gui/Control.h"
#include "platform/gui/User.h"

class TWinControl : public TControl {
public:
    TWinControl();
    ~TWinControl() override;

    bool IsWindowed() const override { return true; }
    HWND Handle();
    bool HandleAllocated() const { return handle_ != 0; }
    void HandleNeeded() { Handle(); }
    void DestroyHandle();
    // The control whose window this is, if any.
    static TWinControl* FromHandle(HWND wnd);

    const std::vector<TControl*>& Controls() const { return controls_; }
    // The visible child control at a point of the client area, topmost
    // first; disabled ones only when asked for.
    TControl* ControlAtPos(POINT clientPoint, bool allowDisabled) const;

    void DefaultHandler(TMessage& message) override;
    void SetParent(TWinControl* parent) override;
    void SetBounds(int left, int top, int width, int height) override;
    void SetVisible(bool visible) override;
    void SetEnabled(bool enabled) override;
    POINT ClientOrigin() const override;
    void Invalidate() override;
    bool Focused() const;
    void SetFocus();

protected:
    struct TCreateParams {
        AnsiString ClassName;
        UINT ClassStyle = 0;
        AnsiString Caption;
        DWORD Style = 0;
        DWORD ExStyle = 0;
        int X = 0;
        int Y = 0;
        int Width = 0;
        int Height = 0;
        HWND Parent = 0;  // the parent window, or the owner of a top-level one
    };
    virtual void CreateParams(TCreateParams& params);
    // Called once the window exists.
    virtual void CreateWnd();

private:
    friend class TControl;
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);

    HWND handle_ = 0;
    WNDPROC defaultProc_;
    std::vector<TControl*> controls_;  // back to front
};
