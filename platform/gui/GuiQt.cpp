// The Qt side of the window layer: the application object of the toolkit,
// one widget per window that shows the window's surface (and the caret) and
// turns native input into queued messages, and the native message box.

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>

#include "platform/gui/ApplicationLink.h"
#include "platform/gui/DisplayLoss.h"
#include "platform/gui/GuiState.h"

namespace qrv::gui {

int VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers mods, bool& right);

namespace {

// Whether a window manager looks after the display (it names its window
// on the root window).
bool WindowManagerRuns() {
    xcb_connection_t* c = DisplayConnection();
    if (c == nullptr) return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (screen == nullptr) return false;
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 1, sizeof("_NET_SUPPORTING_WM_CHECK") - 1, "_NET_SUPPORTING_WM_CHECK"), nullptr);
    if (atom == nullptr) return false;
    const xcb_atom_t check = atom->atom;
    std::free(atom);
    if (check == XCB_ATOM_NONE) return false;
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, screen->root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    const bool runs = reply != nullptr && xcb_get_property_value_length(reply) == 4;
    std::free(reply);
    return runs;
}

class SurfaceWidget : public QWidget {
public:
    SurfaceWidget(HWND h, QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags), hwnd_(h) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
        if (GetClassStyle(h) & CS_IMECHARS) setAttribute(Qt::WA_InputMethodEnabled);
    }

    bool syncing = false;

protected:
    // Tab and Shift+Tab are keys like any other: the window procedures
    // (and the dialog navigation above them) decide where the focus goes.
    bool focusNextPrevChild(bool) override { return false; }

    void paintEvent(QPaintEvent* e) override {
        WindowObj* w = FindWindowObj(hwnd_);
        if (w == nullptr) return;
        QPainter p(this);
        // Only the part asked for is shown afresh (a typed letter's line,
        // not the whole window).
        const QRect part = e->rect();
        p.drawImage(part.topLeft(), SurfaceImage(w->surface), part);
        RECT r;
        HBITMAP bitmap = 0;
        if (CaretRectIn(hwnd_, r, bitmap)) {
            // The caret inverts what lies under it: white bits of a caret
            // bitmap invert, black ones leave the pixel.
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            BitmapObj* b = FindBitmap(bitmap);
            if (b != nullptr) {
                p.drawImage(QPoint(r.left, r.top), SurfaceImage(b->surface));
            } else {
                p.fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), Qt::white);
            }
        }
    }

    void keyPressEvent(QKeyEvent* e) override { Key(e, true); }
    // Text an input method commits arrives one UTF-16 unit at a time.
    void inputMethodEvent(QInputMethodEvent* e) override {
        const QString text = e->commitString();
        if (!text.isEmpty()) PostImeInput(0, WideString(reinterpret_cast<const char16_t*>(text.utf16()), text.size()));
        e->accept();
    }
    void keyReleaseEvent(QKeyEvent* e) override { Key(e, false); }

    void mousePressEvent(QMouseEvent* e) override { Mouse(e, 0); }
    void mouseReleaseEvent(QMouseEvent* e) override { Mouse(e, 1); }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        Mouse(e, (GetClassStyle(hwnd_) & CS_DBLCLKS) ? 2 : 0);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        QPoint p = e->position().toPoint();
        PostMouseInput(hwnd_, WM_MOUSEMOVE, POINT{p.x(), p.y()}, 0);
    }
    void wheelEvent(QWheelEvent* e) override {
        QPoint g = e->globalPosition().toPoint();
        PostWheelInput(hwnd_, e->angleDelta().y(), POINT{g.x(), g.y()});
    }

    void resizeEvent(QResizeEvent*) override { Geometry(); }
    void moveEvent(QMoveEvent*) override { Geometry(); }

    void closeEvent(QCloseEvent* e) override {
        e->ignore();  // the window procedure decides
        PostMessage(hwnd_, WM_CLOSE, 0, 0);
    }

    void focusInEvent(QFocusEvent*) override {
        HWND f = GetFocus();
        HWND top = hwnd_;
        while (GetWindowStyle(top) & WS_CHILD) top = GetParent(top);
        HWND ftop = f;
        while (ftop != 0 && (GetWindowStyle(ftop) & WS_CHILD)) ftop = GetParent(ftop);
        // A window disabled under a modal form takes no keyboard: the desktop
        // may activate it between two forms, or when it maps it after the
        // form (a start-up question). Our focus stays in the form, and the
        // desktop's keyboard is handed back to the form that holds it.
        if (!IsWindowEnabled(top)) {
            // Only a window manager moves the keyboard on its own; without
            // one it went where the program sent it, and sending it on
            // would race the toolkit's own focus changes.
            if (ftop != 0 && ftop != top && IsWindowVisible(ftop) && IsWindowEnabled(ftop) && WindowManagerRuns())
                if (WindowObj* holder = FindWindowObj(ftop)) ActivateNative(*holder);
            return;
        }
        if (ftop != top) SetFocus(hwnd_);
    }

private:
    void Key(QKeyEvent* e, bool down) {
        bool right = false;
        int vk = VirtualKeyFromQt(e->key(), e->modifiers(), right);
        if (vk == 0) return;
        // A modifier released over a window of the toolkit's own left no
        // release here; the event's modifiers tell what is held now (the
        // modifier key's own events are left to speak for themselves).
        const Qt::KeyboardModifiers held = e->modifiers();
        const int key = e->key();
        ReleaseModifiersNotHeld(key == Qt::Key_Shift || held.testFlag(Qt::ShiftModifier),
                                key == Qt::Key_Control || held.testFlag(Qt::ControlModifier),
                                key == Qt::Key_Alt || key == Qt::Key_AltGr || held.testFlag(Qt::AltModifier));
        char32_t c = 0;
        QString text = e->text();
        if (down && !text.isEmpty()) {
            c = text.at(0).unicode();
            if (text.size() > 1 && text.at(0).isHighSurrogate())
                c = QChar::surrogateToUcs4(text.at(0), text.at(1));
            if (c < 0x20 && c != '\r' && c != '\t' && c != 0x1B && c != 0x08) c = 0;
        }
        if (vk == VK_MENU && right) {
            // The right Alt of many layouts arrives as Ctrl plus right Alt.
            PostKeyInput(0, VK_LCONTROL, down, 0, e->isAutoRepeat(), 0x1D);
            vk = VK_RMENU;
        }
        PostKeyInput(0, vk, down, c, e->isAutoRepeat(), static_cast<int>(e->nativeScanCode()));
    }

    void Mouse(QMouseEvent* e, int kind) {
        static const UINT table[3][3] = {{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
                                         {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
                                         {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK}};
        int b = e->button() == Qt::RightButton ? 1 : e->button() == Qt::MiddleButton ? 2 : 0;
        QPoint p = e->position().toPoint();
        PostMouseInput(hwnd_, table[b][kind], POINT{p.x(), p.y()}, 0);
    }

    void Geometry() {
        if (syncing) return;
        WindowObj* w = FindWindowObj(hwnd_);
        if (w == nullptr) return;
        QRect g = geometry();
        if (g.width() <= 0 || g.height() <= 0) return;
        syncing = true;
        MoveWindow(hwnd_, g.x(), g.y(), g.width(), g.height(), false);
        syncing = false;
        // The window procedure may answer a size with one of its own (a
        // window keeping its proportions): the native window takes it.
        w = FindWindowObj(hwnd_);
        if (w != nullptr && (w->rect.right - w->rect.left != g.width() || w->rect.bottom - w->rect.top != g.height()))
            SyncNativeGeometry(*w);
    }

    HWND hwnd_;
};

SurfaceWidget* WidgetOf(const WindowObj& w) { return static_cast<SurfaceWidget*>(w.widget); }

int g_argc = 1;
char g_arg0[] = "zqv";
char* g_argv[] = {g_arg0, nullptr};

}  // namespace

std::thread::id g_nativeThread;

void EnsureApplication() {
    if (QCoreApplication::instance() != nullptr) return;
    g_nativeThread = std::this_thread::get_id();
    WatchForDisplayLoss();
    auto* app = new QApplication(g_argc, g_argv);
    // On a real desktop, another program taking the activation deactivates
    // this one (activation coming back arrives as focus on a window). The
    // headless test platform has no other programs.
    if (!TestMode()) {
        QObject::connect(app, &QGuiApplication::applicationStateChanged, [](Qt::ApplicationState state) {
            if (state == Qt::ApplicationInactive) DeactivateApplication();
        });
    }
}

std::thread::id NativeThreadId() { return g_nativeThread; }

void ProcessNativeEvents() {
    if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void WaitNativeEvents(int timeoutMs) {
    EnsureApplication();
    QTimer wake;
    if (timeoutMs >= 0) {
        wake.setSingleShot(true);
        wake.start(timeoutMs);
    }
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
}

void WakeNativeWaiter() {
    if (QCoreApplication::instance() == nullptr) return;
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread()))
        d->wakeUp();
}

namespace {

// The buttons on a captioned window's title bar, as its style asks: close
// with the system menu, minimize and maximize with their boxes.
Qt::WindowFlags TitleBarHints(const WindowObj& w) {
    Qt::WindowFlags hints = Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (w.style & WS_SYSMENU) hints |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (w.style & WS_MINIMIZEBOX) hints |= Qt::WindowMinimizeButtonHint;
    if (w.style & WS_MAXIMIZEBOX) hints |= Qt::WindowMaximizeButtonHint;
    return hints;
}

constexpr Qt::WindowFlags TitleBarHintMask = Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                             Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                             Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;

bool HasTitleBar(const WindowObj& w) { return w.parent == 0 && (w.style & WS_CAPTION) == WS_CAPTION; }

}  // namespace

void CreateNativeWidget(HWND h) {
    WindowObj* w = FindWindowObj(h);
    if (w == nullptr) return;
    QWidget* parent = nullptr;
    Qt::WindowFlags flags;
    if (w->parent != 0) {
        if (WindowObj* p = FindWindowObj(w->parent)) parent = WidgetOf(*p);
    } else {
        flags = Qt::Window;
        if (HasTitleBar(*w)) flags |= TitleBarHints(*w);
        if ((w->style & WS_POPUP) && (w->style & WS_CAPTION) != WS_CAPTION) flags = Qt::Tool | Qt::FramelessWindowHint;
        if (w->exStyle & WS_EX_TOOLWINDOW) flags |= Qt::Tool;
        if (w->exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
        if (w->exStyle & WS_EX_NOACTIVATE) flags |= Qt::WindowDoesNotAcceptFocus;
    }
    auto* widget = new SurfaceWidget(h, parent, flags);
    if (w->exStyle & WS_EX_NOACTIVATE) widget->setAttribute(Qt::WA_ShowWithoutActivating);
    w->widget = widget;
    SyncNativeGeometry(*w);
    SyncNativeTitle(*w);
}

void DestroyNativeWidget(WindowObj& w) {
    delete WidgetOf(w);
    w.widget = nullptr;
}

void SyncNativeGeometry(WindowObj& w) {
    SurfaceWidget* widget = WidgetOf(w);
    if (widget == nullptr || widget->syncing) return;
    int width = w.rect.right - w.rect.left;
    int height = w.rect.bottom - w.rect.top;
    widget->syncing = true;
    widget->setGeometry(w.rect.left, w.rect.top, std::max(width, 1), std::max(height, 1));
    widget->syncing = false;
    SyncNativeVisibility(w);
}

void SyncNativeVisibility(WindowObj& w) {
    SurfaceWidget* widget = WidgetOf(w);
    if (widget == nullptr) return;
    // A window without area (such as the hidden application window) is
    // never mapped: the desktop cannot show it anyway.
    bool hasArea = w.rect.right > w.rect.left && w.rect.bottom > w.rect.top;
    bool show = w.visible && hasArea;
    widget->syncing = true;
    if (show && w.parent == 0 && w.minimized) {
        widget->showMinimized();
    } else if (show && w.parent == 0 && w.maximized) {
        widget->showMaximized();
    } else {
        widget->setVisible(show && !w.minimized);
    }
    widget->syncing = false;
}

void SyncNativeTitle(WindowObj& w) {
    if (SurfaceWidget* widget = WidgetOf(w); widget && w.parent == 0)
        widget->setWindowTitle(QString::fromUtf8(w.title.c_str()));
}

void SyncNativeTitleBar(WindowObj& w) {
    SurfaceWidget* widget = WidgetOf(w);
    if (widget == nullptr || !HasTitleBar(w)) return;
    Qt::WindowFlags flags = (widget->windowFlags() & ~TitleBarHintMask) | TitleBarHints(w);
    if (flags == widget->windowFlags()) return;
    // Told in place, as the stay-on-top flag is.
    widget->overrideWindowFlags(flags);
    if (QWindow* native = widget->windowHandle()) native->setFlags(flags);
}

void SyncNativeTopMost(WindowObj& w) {
    SurfaceWidget* widget = WidgetOf(w);
    if (widget == nullptr || w.parent != 0) return;
    const bool topMost = (w.exStyle & WS_EX_TOPMOST) != 0;
    Qt::WindowFlags flags = widget->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, topMost);
    if (QWindow* native = widget->windowHandle()) {
        // The desktop is told in place: a shown window stays mapped and
        // keeps the keyboard. (Changing the widget's flag would unmap it
        // and map it again, and a window mapped while a message box goes
        // away lost the keyboard to no window at all.)
        widget->overrideWindowFlags(flags);
        native->setFlags(flags);
    } else {
        widget->setWindowFlags(flags);
        SyncNativeVisibility(w);
    }
}

void SyncNativeStacking(WindowObj& w, HWND inFront) {
    SurfaceWidget* widget = WidgetOf(w);
    if (widget == nullptr) return;
    const WindowObj* front = inFront != 0 ? FindWindowObj(inFront) : nullptr;
    if (front != nullptr && front->widget != nullptr) widget->stackUnder(WidgetOf(*front));
    else widget->raise();
}

xcb_connection_t* DisplayConnection() {
    EnsureApplication();
    auto* x11 = qGuiApp == nullptr ? nullptr : qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 == nullptr ? nullptr : x11->connection();
}

void SyncNativeTransient(WindowObj& w, HWND below) {
    SurfaceWidget* widget = WidgetOf(w);
    const WindowObj* o = FindWindowObj(below);
    if (widget == nullptr || w.parent != 0 || o == nullptr || o == &w || o->parent != 0 || o->widget == nullptr)
        return;
    xcb_connection_t* c = DisplayConnection();
    if (c == nullptr) return;
    // The window manager keeps a window marked transient for another above
    // it (and treats it as a dialog). Set once the window is shown: the
    // toolkit clears the mark of a plain window when it shows it.
    const xcb_window_t window = static_cast<xcb_window_t>(widget->winId());
    const xcb_window_t owner = static_cast<xcb_window_t>(WidgetOf(*o)->winId());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &owner);
    xcb_flush(c);
}

void ActivateNative(WindowObj& w) {
    SurfaceWidget* widget = WidgetOf(w);
    if (widget != nullptr && w.parent == 0 && widget->isVisible()) widget->activateWindow();
}

POINT NativeCursorPos() {
    EnsureApplication();
    const QPoint p = QCursor::pos();
    return POINT{p.x(), p.y()};
}

void RefreshNative(WindowObj& w, const RECT* area) {
    SurfaceWidget* widget = WidgetOf(w);
    if (widget == nullptr) return;
    if (area == nullptr) widget->update();
    else if (area->right > area->left && area->bottom > area->top)
        widget->update(QRect(area->left, area->top, area->right - area->left, area->bottom - area->top));
}

bool ToolkitScreenSize(int& width, int& height) {
    EnsureApplication();
    QScreen* s = QGuiApplication::primaryScreen();
    if (s == nullptr) return false;
    width = s->geometry().width();
    height = s->geometry().height();
    return true;
}

bool ToolkitWorkArea(RECT& rect) {
    EnsureApplication();
    QScreen* s = QGuiApplication::primaryScreen();
    if (s == nullptr) return false;
    QRect a = s->availableGeometry();
    rect = RECT{a.left(), a.top(), a.left() + a.width(), a.top() + a.height()};
    return true;
}

int RunToolkitDialog(QDialog& dialog, int endResult) {
    TApplicationLink* link = ApplicationLink();
    if (link == nullptr) return dialog.exec();
    if (link->SessionEnds()) return endResult;
    // The program's loop waits for its own messages: the answer posts one.
    QObject::connect(&dialog, &QDialog::finished, &dialog, [] { PostMessage(0, WM_NULL, 0, 0); });
    dialog.open();
    while (dialog.isVisible()) {
        if (link->SessionEnds()) {
            dialog.done(endResult);
            return endResult;
        }
        link->HandleMessage();
    }
    return dialog.result();
}

int NativeMessageBox(HWND owner, const AnsiString& text, const AnsiString& caption, UINT flags) {
    EnsureApplication();
    QMessageBox box;
    box.setWindowTitle(QString::fromUtf8(caption.c_str()));
    box.setText(QString::fromUtf8(text.c_str()));
    switch (flags & 0xF0) {
        case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
        case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
        case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
        case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
        default: break;
    }
    // The answer the session's end gives: the box's way out.
    QMessageBox::StandardButton way = QMessageBox::Ok;
    switch (flags & 0x0F) {
        case MB_OKCANCEL:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            way = QMessageBox::Cancel;
            break;
        case MB_YESNOCANCEL:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            way = QMessageBox::Cancel;
            break;
        case MB_YESNO:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            way = QMessageBox::No;
            break;
        default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    switch (RunToolkitDialog(box, way)) {
        case QMessageBox::Yes: return IDYES;
        case QMessageBox::No: return IDNO;
        case QMessageBox::Cancel: return IDCANCEL;
        default: return IDOK;
    }
}

int ToolkitPixelsPerInch() {
    EnsureApplication();
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? static_cast<int>(std::lround(s->logicalDotsPerInch())) : 96;
}

}  // namespace qrv::gui

