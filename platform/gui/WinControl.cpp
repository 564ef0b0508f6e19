/*
 * Gives a control its own window, made on demand and torn down with it. The first call that needs
 * the window creates it together with its parent's and its windowed children's, stores the
 * control's pointer as a window property and puts a handler in front of the class procedure. From
 * then on a message runs through that handler into WndProc, then TControl's handling, and what
 * reaches DefaultHandler goes to the saved class procedure. The bounds, visible and enabled fields
 * hold the state while there is no window, and CreateParams turns them into window settings.
 */
#include "platform/gui/WinControl.h"

#include <algorithm>

#include "platform/gui/ApplicationLink.h"
#include "platform/gui/DialogKeys.h"
#include "platform/gui/Menus.h"
#include "platform/gui/PopupMenuWindow.h"

namespace {

const char* const kControlProp = "QrvControl";

// Whether the control or one of its parents has a context menu.
bool HasContextMenu(const TControl& control) {
    for (const TControl* c = &control; c != nullptr; c = c->Parent())
        if (c->PopupMenu != nullptr) return true;
    return false;
}

// The menu key, or Shift+F10, without Ctrl or Alt.
bool IsContextMenuKey(WPARAM key) {
    // Bit 15 of GetKeyState is the key-down bit, hence the 0x8000 masks.
    if ((GetKeyState(VK_CONTROL) & 0x8000) != 0 || (GetKeyState(VK_MENU) & 0x8000) != 0) return false;
    const int vk = static_cast<int>(key & 0xFF);
    // VK_F1 + 9 is 0x79, which is F10.
    return vk == VK_APPS || (vk == VK_F1 + 9 && (GetKeyState(VK_SHIFT) & 0x8000) != 0);
}

// Compared as a whole lParam, before it is unpacked into a point.
constexpr LPARAM kContextMenuFromKeys = -1;

bool IsHelpKey(WPARAM key) {
    return static_cast<int>(key & 0xFF) == VK_F1 && (GetKeyState(VK_SHIFT) & 0x8000) == 0 &&
           (GetKeyState(VK_CONTROL) & 0x8000) == 0 && (GetKeyState(VK_MENU) & 0x8000) == 0;
}

}  // namespace

TWinControl::TWinControl() = default;

TWinControl::~TWinControl() {
    // Loops over a copy, because detaching a child can take it out of controls_ through
    // RemoveControl. The children outlive this object and are left without a parent.
    for (TControl* c : std::vector<TControl*>(controls_)) c->SetParent(nullptr);
    DestroyHandle();
}

void TWinControl::CreateParams(TCreateParams& params) {
    params.ClassName = "TWinControl";
    params.Style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    if (parent_ != nullptr) params.Style |= WS_CHILD;
    if (visible_) params.Style |= WS_VISIBLE;
    if (!enabled_) params.Style |= WS_DISABLED;
    params.X = left_;
    params.Y = top_;
    params.Width = width_;
    params.Height = height_;
    // Asking for the parent's handle may create the parent's window, which in turn creates this
    // control's window before the call returns. Handle allows for that.
    if (parent_ != nullptr) params.Parent = parent_->Handle();
}

void TWinControl::CreateWnd() {}

HWND TWinControl::Handle() {
    if (handle_ != 0) return handle_;
    TCreateParams p;
    CreateParams(p);
    // Making the parent's window made the windows of its children, this one
    // among them.
    if (handle_ != 0) return handle_;
    // The class is registered once, by whichever control needs it first, and without a procedure;
    // each window gets its own handler below.
    if (!GetClassInfo(p.ClassName)) RegisterClass(p.ClassName, p.ClassStyle, nullptr);
    // The window is created hidden and shown last, so that CreateWnd and the child windows are
    // finished before it appears.
    DWORD visible = p.Style & WS_VISIBLE;
    HWND h = CreateWindowEx(p.ExStyle, p.ClassName, p.Caption, p.Style & ~WS_VISIBLE, p.X, p.Y, p.Width,
                            p.Height, p.Parent);
    if (h == 0) return 0;
    // Set before CreateWnd and the children run: a child's CreateParams asks for this handle and
    // must get it at once instead of starting a second creation.
    handle_ = h;
    SetProp(h, kControlProp, reinterpret_cast<std::intptr_t>(this));
    // WM_CREATE is sent during CreateWindowEx, before this handler is in place, so WndProc does
    // not see it; CreateWnd is the place for setup that needs the window.
    defaultProc_ = SetWindowProc(h, [this](HWND, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        TMessage m;
        m.Msg = msg;
        m.WParam = wParam;
        m.LParam = lParam;
        // The window may be sized and moved from outside (the desktop, full
        // screen): the control's bounds follow it before anyone reads them.
        if (msg == WM_SIZE) {
            // Sizes are read unsigned, positions signed: an lParam of 0x00F00140 means 320 by 240,
            // while a low word of 0xFFF6 in WM_MOVE means left = -10.
            width_ = static_cast<int>(LOWORD(static_cast<std::uintptr_t>(lParam)));
            height_ = static_cast<int>(HIWORD(static_cast<std::uintptr_t>(lParam)));
        } else if (msg == WM_MOVE) {
            left_ = GET_X_LPARAM(lParam);
            top_ = GET_Y_LPARAM(lParam);
        }
        try {
            WndProc(m);
        } catch (...) {
            // An exception never leaves a window procedure: the application
            // reports it and the message loop goes on.
            TApplicationLink* link = ApplicationLink();
            if (link == nullptr) throw;
            link->HandleException(this);
        }
        return m.Result;
    });
    CreateWnd();
    for (TControl* c : controls_)
        if (c->IsWindowed()) static_cast<TWinControl*>(c)->HandleNeeded();
    if (visible) ShowWindow(h, (p.Style & WS_CHILD) ? SW_SHOWNOACTIVATE : SW_SHOW);
    return h;
}

void TWinControl::DestroyHandle() {
    if (handle_ == 0) return;
    HWND h = handle_;
    for (TControl* c : controls_)
        if (c->IsWindowed()) static_cast<TWinControl*>(c)->DestroyHandle();
    // The handler captures this object, so the class procedure is put back first; messages sent
    // while the window is destroyed then no longer reach WndProc, even when the destructor is
    // running.
    SetWindowProc(h, defaultProc_);
    RemoveProp(h, kControlProp);
    handle_ = 0;
    DestroyWindow(h);
}

TWinControl* TWinControl::FromHandle(HWND wnd) {
    // Handle stored the pointer as a TWinControl*, so it must be cast back to exactly that type.
    return reinterpret_cast<TWinControl*>(GetProp(wnd, kControlProp));
}

TControl* TWinControl::ControlAtPos(POINT pt, bool allowDisabled) const {
    // The list runs back to front, so the search starts at its end. Right and bottom edges are
    // exclusive: Left 10 with Width 20 covers x from 10 to 29.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        TControl* c = *it;
        if (!c->Visible() || (!c->Enabled() && !allowDisabled)) continue;
        if (pt.x >= c->Left() && pt.x < c->Left() + c->Width() && pt.y >= c->Top() && pt.y < c->Top() + c->Height())
            return c;
    }
    return nullptr;
}

void TWinControl::DefaultHandler(TMessage& message) {
    if (handle_ == 0) {
        message.Result = 0;
        return;
    }
    message.Result = CallWindowProc(defaultProc_, handle_, message.Msg, message.WParam, message.LParam);
}

void TWinControl::SetParent(TWinControl* parent) {
    if (parent == parent_) return;
    DestroyHandle();  // a window cannot change between top level and child here
    // The old window is gone by now; InsertControl makes a new one at once if the new parent has
    // its window, otherwise it waits until one is needed.
    TControl::SetParent(parent);
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    if (handle_ != 0) MoveWindow(handle_, left, top, width, height, true);
}

void TWinControl::SetVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    // Handle reads the updated visible_ and shows the window itself. Under a parent without a
    // window nothing is made yet; the parent's creation will include this control.
    if (visible && handle_ == 0 && (parent_ == nullptr || parent_->HandleAllocated())) HandleNeeded();
    else if (handle_ != 0) ShowWindow(handle_, visible ? (parent_ ? SW_SHOWNOACTIVATE : SW_SHOW) : SW_HIDE);
}

void TWinControl::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (handle_ == 0) return;
    EnableWindow(handle_, enabled);
    // Controls paint their enabled and disabled faces differently.
    InvalidateRect(handle_, nullptr, true);
}

POINT TWinControl::ClientOrigin() const {
    POINT p{0, 0};
    if (handle_ != 0) {
        ::ClientToScreen(handle_, p);
        return p;
    }
    return TControl::ClientOrigin();
}

void TWinControl::Invalidate() {
    if (handle_ != 0) InvalidateRect(handle_, nullptr, true);
}

void TWinControl::InvalidateTree() {
    Invalidate();
    // The tab list holds the windowed children whether or not Tab stops at them, so the walk
    // misses none.
    for (TWinControl* child : TabList()) child->InvalidateTree();
}

bool TWinControl::Focused() const { return handle_ != 0 && GetFocus() == handle_; }

void TWinControl::SetFocus() {
    if (HWND h = Handle()) ::SetFocus(h);
}

void TWinControl::InsertControl(TControl* control) {
    controls_.push_back(control);
    if (control->IsWindowed()) tabList_.push_back(static_cast<TWinControl*>(control));
    // Children that join before the parent has a window get theirs when Handle creates the
    // parent's.
    if (control->IsWindowed() && handle_ != 0) static_cast<TWinControl*>(control)->HandleNeeded();
}

void TWinControl::RemoveControl(TControl* control) {
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
    tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), control), tabList_.end());
}

int TWinControl::TabOrder() const {
    if (parent_ == nullptr) return -1;
    const auto& list = parent_->tabList_;
    const auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int order) {
    if (parent_ == nullptr) return;
    auto& list = parent_->tabList_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // Clamped after the control has left the list: with three children, order 5 becomes 2, the
    // last place, and a negative order becomes 0.
    order = std::clamp(order, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + order, this);
}

bool TWinControl::DialogChar(char) { return false; }

void TWinControl::PaintMessage(TMessage& message, const std::function<void(HDC)>& paint) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(Handle(), ps);
    paint(dc);
    EndPaint(Handle(), ps);
    message.Result = 0;
}

void TWinControl::ShowContextMenu(LPARAM at) {
    // The caller must have checked that PopupMenu is set, as it is dereferenced below.
    POINT screen{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    RECT exclude{};
    const RECT* keep = nullptr;
    if (at == kContextMenuFromKeys) {
        // From the keyboard the menu opens below the control (above it
        // where the screen ends), leaving the control itself in view.
        const POINT origin = ClientOrigin();
        // A control at screen (100, 200) sized 80 by 20 excludes 100, 200, 180, 220 and asks for
        // the menu at (100, 220).
        exclude = RECT{origin.x, origin.y, origin.x + width_, origin.y + height_};
        keep = &exclude;
        screen = POINT{origin.x, origin.y + height_};
    }
    TPopupMenu& menu = *PopupMenu;
    menu.PopupComponent = this;
    // The click handler runs only after the menu has returned its choice; a null result runs
    // nothing.
    if (TMenuItem* chosen = TrackPopupMenu(menu.Items(), screen, keep)) chosen->Click();
}

void TWinControl::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_CONTEXTMENU:
            // The nearest control with a menu shows it, so a click on a
            // part of a control reaches the control's menu.
            if (PopupMenu != nullptr) {
                ShowContextMenu(message.LParam);
                message.Result = 1;
                return;
            }
            if (parent_ != nullptr) {
                message.Result = parent_->Perform(WM_CONTEXTMENU, message.WParam, message.LParam);
                return;
            }
            break;
        case WM_HELP:
            // Unanswered, help goes to the parent, up to the form.
            if (parent_ != nullptr) {
                // A control with a parent passes help on without handling it, so a class that
                // answers it must do so in its own WndProc override.
                message.Result = parent_->Perform(WM_HELP, message.WParam, message.LParam);
                return;
            }
            break;
        case WM_RBUTTONUP:
            if (HasContextMenu(*this)) {
                // The button release gets its ordinary handling before the menu opens. The point
                // is then turned from client into screen coordinates, which WM_CONTEXTMENU
                // carries.
                TControl::WndProc(message);
                const POINT screen = ClientToScreen(POINT{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)});
                Perform(WM_CONTEXTMENU, static_cast<WPARAM>(handle_), MAKELPARAM(screen.x, screen.y));
                return;
            }
            break;
        case CN_KEYDOWN:
        // Result 1 marks a key as used. The context menu key is tried first, then help, then the
        // dialog keys; a key that none of them takes gets the ordinary handling at the end.
        case CN_SYSKEYDOWN:
            if (IsContextMenuKey(message.WParam) && HasContextMenu(*this)) {
                Perform(WM_CONTEXTMENU, static_cast<WPARAM>(handle_), kContextMenuFromKeys);
                message.Result = 1;
                return;
            }
            // F1 is taken where a window answers the help it asks for.
            if (message.Msg == CN_KEYDOWN && IsHelpKey(message.WParam) &&
                Perform(WM_HELP, static_cast<WPARAM>(handle_), 0) != 0) {
                message.Result = 1;
                return;
            }
            [[fallthrough]];
        case CN_CHAR:
            if (HandleDialogKey(*this, message.Msg, message.WParam)) {
                message.Result = 1;
                return;
            }
            break;
        case WM_LBUTTONDOWN:
            // A click puts the focus on a control that Tab would stop at.
            if (TabStop && enabled_ && !Focused()) SetFocus();
            break;
        case WM_SETFOCUS:
        case WM_KILLFOCUS: {
            // The control handles the change first, so OnEnter and OnExit see it completed;
            // returning here keeps the message from being handled twice.
            TControl::WndProc(message);
            const auto& handler = message.Msg == WM_SETFOCUS ? OnEnter : OnExit;
            if (handler) handler(*this);
            return;
        }
        default: break;
    }
    TControl::WndProc(message);
}
