// Keeping the pointer inside a rectangle of the screen. The X display
// confines the pointer only for a pointer grab of the core protocol, which
// it refuses while a button is held over the program's window (the toolkit
// takes its input through the input extension, whose grab of the pressed
// button is another kind); so every pointer move the toolkit reports is
// looked at, and a pointer that went outside the rectangle is put back on
// its nearest point inside before the move reaches a window.

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>

#include <algorithm>

#include "platform/gui/User.h"

namespace {

class TCursorFence : public QObject {
public:
    explicit TCursorFence(QObject* parent) : QObject(parent) {}
    bool Active = false;
    RECT Rect{};

    // The pointer on the nearest point inside the rectangle; true when it
    // had to move.
    bool KeepInside() const {
        const QPoint at = QCursor::pos();
        const QPoint inside(std::clamp(at.x(), Rect.left, Rect.right - 1), std::clamp(at.y(), Rect.top, Rect.bottom - 1));
        if (inside == at) return false;
        QCursor::setPos(inside);
        return true;
    }

protected:
    // A move outside is dropped: the move to the point put back follows.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (Active && event->type() == QEvent::MouseMove && KeepInside()) return true;
        return QObject::eventFilter(watched, event);
    }
};

// The fence belongs to the toolkit's application object, made at the
// first call and gone with it.
TCursorFence* CursorFence() {
    static QPointer<TCursorFence> fence;
    if (fence.isNull() && qGuiApp != nullptr) {
        fence = new TCursorFence(qGuiApp);
        qGuiApp->installEventFilter(fence);
    }
    return fence.data();
}

}  // namespace

bool ClipCursor(const RECT* rect) {
    TCursorFence* fence = CursorFence();
    if (fence == nullptr) return false;
    if (rect == nullptr || rect->right <= rect->left || rect->bottom <= rect->top) {
        fence->Active = false;
        return rect == nullptr;
    }
    fence->Rect = *rect;
    fence->Active = true;
    fence->KeepInside();
    return true;
}
