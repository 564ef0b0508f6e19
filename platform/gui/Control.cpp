/*
 * Carries messages, geometry and repainting for controls. Perform wraps its arguments in a
 * TMessage and runs WndProc directly, and the answer comes back in Result. Changes of bounds,
 * visibility or enabling call Invalidate, which marks an area of the parent's window. One
 * application link, shared by the controls, hears of mouse moves and destruction.
 */
#include "platform/gui/Control.h"

#include "platform/gui/ApplicationLink.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/User.h"
#include "platform/gui/WinControl.h"

namespace {

// Borrowed, not deleted here; while null, controls skip the hint and destruction calls.
TApplicationLink* g_link = nullptr;

}  // namespace

void SetApplicationLink(TApplicationLink* link) { g_link = link; }

TApplicationLink* ApplicationLink() { return g_link; }

TControl::TControl() = default;

TControl::~TControl() {
    if (g_link != nullptr) g_link->ControlDestroying(this);
    if (parent_ != nullptr) parent_->RemoveControl(this);
}

LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
    TMessage m;
    m.Msg = msg;
    m.WParam = wParam;
    m.LParam = lParam;
    WndProc(m);
    return m.Result;
}

void TControl::WndProc(TMessage& message) {
    if (message.Msg == WM_MOUSEMOVE && g_link != nullptr) g_link->HintMouseMessage(this, message);
    DefaultHandler(message);
}

void TControl::DefaultHandler(TMessage& message) { message.Result = 0; }

HFONT TControl::CaptionFontOrDefault() const { return CaptionFont != 0 ? CaptionFont : GetDialogFont(); }

void TControl::SetParent(TWinControl* parent) {
    if (parent == parent_) return;
    if (parent_ != nullptr) parent_->RemoveControl(this);
    // Set before InsertControl runs, so the new parent already finds itself in parent_.
    parent_ = parent;
    if (parent_ != nullptr) parent_->InsertControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
    // Marks the old rectangle while the fields still hold it; the second call marks the new one.
    Invalidate();
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    Invalidate();
}

void TControl::SetVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    Invalidate();
}

void TControl::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Invalidate();
}

POINT TControl::ClientOrigin() const {
    if (parent_ == nullptr) return POINT{left_, top_};
    // Offsets add up through the parents: origin (100, 50) with left_ 10 and top_ 20 gives (110,
    // 70).
    POINT p = parent_->ClientOrigin();
    return POINT{p.x + left_, p.y + top_};
}

RECT TControl::ClientRect() const { return RECT{0, 0, width_, height_}; }

POINT TControl::ClientToScreen(POINT pt) const {
    POINT o = ClientOrigin();
    return POINT{pt.x + o.x, pt.y + o.y};
}

POINT TControl::ScreenToClient(POINT pt) const {
    POINT o = ClientOrigin();
    return POINT{pt.x - o.x, pt.y - o.y};
}

void TControl::Invalidate() {
    // Does nothing until the parent has a window handle.
    if (parent_ == nullptr || !parent_->HandleAllocated()) return;
    RECT r{left_, top_, left_ + width_, top_ + height_};
    InvalidateRect(parent_->Handle(), &r, true);
}
