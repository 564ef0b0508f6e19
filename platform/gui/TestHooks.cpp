// The test hooks: modal answers and PNG dumps.

#include "platform/gui/TestHooks.h"

#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <deque>

#include "platform/gui/DialogKeys.h"
#include "platform/gui/GuiState.h"
#include "platform/gui/User.h"

namespace qrv::gui {

QImage SurfaceImage(Surface& s);

namespace {

// Built at the first call, so an answer can be queued whatever order static objects are set up in.
std::deque<int>& ModalAnswers() {
    static std::deque<int> answers;
    return answers;
}

// Draws the window's visible children (bottom of the z-order first) over
// the image at their places, and theirs over them.
void ComposeChildren(WindowObj& w, QPainter& painter, QPoint origin) {
    // CreateWindowEx puts a new child at the front of the list, so the list runs front to back and
    // is walked in reverse. A hidden child is skipped together with its whole subtree.
    for (auto it = w.children.rbegin(); it != w.children.rend(); ++it) {
        WindowObj* child = FindWindowObj(*it);
        if (child == nullptr || !child->visible || child->surface.width <= 0 || child->surface.height <= 0) continue;
        const QPoint at = origin + QPoint(child->rect.left, child->rect.top);
        painter.drawImage(at, SurfaceImage(child->surface));
        ComposeChildren(*child, painter, at);
    }
}

bool SaveSurface(Surface& s, const AnsiString& fileName) {
    if (s.width <= 0 || s.height <= 0) return false;
    QImage image = SurfaceImage(s).convertToFormat(QImage::Format_RGB888);
    return image.save(QString::fromUtf8(fileName.c_str()), "PNG");
}

}  // namespace

}  // namespace qrv::gui

using namespace qrv::gui;

void QueueModalAnswer(int result) { ModalAnswers().push_back(result); }

bool HasModalAnswer() { return !ModalAnswers().empty(); }

int TakeModalAnswer(const AnsiString& what) {
    // Aborting here gives a run with a forgotten answer a clear failure and the name of the modal,
    // where any default result would let it go on down a wrong path.
    if (ModalAnswers().empty()) {
        std::fprintf(stderr, "modal shown with no answer queued: %s\n", what.c_str());
        std::fflush(stderr);
        std::abort();
    }
    int r = ModalAnswers().front();
    ModalAnswers().pop_front();
    return r;
}

void ClearModalAnswers() { ModalAnswers().clear(); }

namespace {

// Holds one action at most: setting another before the next form is shown replaces it.
std::function<void(HWND)>& NextModalFormAction() {
    static std::function<void(HWND)> action;
    return action;
}

}  // namespace

void OnNextModalForm(std::function<void(HWND form)> action) { NextModalFormAction() = std::move(action); }

void RunNextModalFormAction(HWND form) {
    // The slot is emptied before the action runs, so the action can set a new one for a form it
    // opens itself without that being wiped afterwards. A moved-from function has no defined
    // content, hence the explicit reset.
    std::function<void(HWND)> action = std::move(NextModalFormAction());
    NextModalFormAction() = nullptr;
    if (action) action(form);
}

bool DumpWindowToPng(HWND wnd, const AnsiString& fileName) {
    WindowObj* w = FindWindowObj(wnd);
    return w != nullptr && SaveSurface(w->surface, fileName);
}

bool DumpWindowTreeToPng(HWND wnd, const AnsiString& fileName) {
    WindowObj* w = FindWindowObj(wnd);
    if (w == nullptr || w->surface.width <= 0 || w->surface.height <= 0) return false;
    QImage image = SurfaceImage(w->surface).convertToFormat(QImage::Format_RGB888);
    {
        QPainter painter(&image);
        ComposeChildren(*w, painter, QPoint(0, 0));
    }
    return image.save(QString::fromUtf8(fileName.c_str()), "PNG");
}

bool DumpBitmapToPng(HANDLE bitmap, const AnsiString& fileName) {
    BitmapObj* b = FindBitmap(bitmap);
    return b != nullptr && SaveSurface(b->surface, fileName);
}

void ProcessQueuedMessages() {
    MSG msg;
    while (PeekMessageA(msg, 0, 0, 0, PM_REMOVE)) {
        // A quit request is taken and dropped, so the rest of the queue is still handled.
        if (msg.message == WM_QUIT) continue;
        // A key claimed here is not translated, so it yields no character message either.
        if (PreTranslateKey(msg)) continue;
        TranslateMessage(msg);
        DispatchMessage(msg);
    }
}

bool CaretShapeIn(HWND wnd, RECT& rect, HBITMAP& bitmap) {
    // The outputs are cleared first, because the width of the rectangle is the answer: if it stays
    // empty, there is no caret.
    rect = RECT{};
    bitmap = 0;
    qrv::gui::CaretRectIn(wnd, rect, bitmap);
    return rect.right > rect.left;
}
