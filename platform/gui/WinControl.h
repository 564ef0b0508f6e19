#pragma once
// A control with a window of its own. The window is made when first needed
// (Handle) from CreateParams; its messages go to WndProc, and what the
// control leaves reaches the window class's own procedure. Child controls
// (windowed or not) are listed here; the parent does not own them.
//
// On a form that navigates like a dialog (TForm::DialogNavigation) the
// keys the focus control does not claim through DialogCode move the focus
// (Tab, Shift+Tab, arrows), reach access keys (DialogChar), switch pages
// (Ctrl+Tab) and press the default and cancel buttons (DialogKeys.h).
//
// A right click, or the menu key or Shift+F10 while the control has the
// focus, opens the context menu (WM_CONTEXTMENU) of the control or of its
// nearest parent that has one (TControl::PopupMenu), and the chosen item's
// click handler runs. F1 asks for help (WM_HELP) from the focus control
// up through its parents; where none answers, the key goes on as any key.

#include <functional>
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
    // The window and every windowed control inside it, at any depth.
    void InvalidateTree();
    bool Focused() const;
    void SetFocus();
    // The window took the focus (OnEnter) or gave it up (OnExit), after
    // the control's own handling of the change.
    std::function<void(TWinControl& sender)> OnEnter;
    std::function<void(TWinControl& sender)> OnExit;

    // Tab stops at the control (when visible and enabled). The tab order
    // is the order in which the windowed children joined their parent
    // unless SetTabOrder moved one.
    bool TabStop = false;
    const std::vector<TWinControl*>& TabList() const { return tabList_; }
    int TabOrder() const;
    void SetTabOrder(int order);
    // The dialog keys the control handles itself (DLGC_* flags).
    virtual UINT DialogCode() const { return 0; }
    // The access key (upper-cased) of a dialog was pressed: true when it is
    // this control's and the control acted on it.
    virtual bool DialogChar(char key);

    void WndProc(TMessage& message) override;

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
    // Answers WM_PAINT: draws through paint on the DC that BeginPaint
    // gives, then ends the paint, so a control that draws itself needs no
    // paint bracket of its own.
    void PaintMessage(TMessage& message, const std::function<void(HDC)>& paint);
    // Called once the window exists.
    virtual void CreateWnd();

private:
    // Shows PopupMenu at the screen point packed in `at` (-1: from the
    // keyboard, below the control) and runs the chosen item.
    void ShowContextMenu(LPARAM at);
    friend class TControl;
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);

    HWND handle_ = 0;
    WNDPROC defaultProc_;
    std::vector<TControl*> controls_;  // back to front
    std::vector<TWinControl*> tabList_;
};
