// Drag and drop through Qt's QDrag and drop events (XDND on X11). A
// registered window's widget gets an event filter that turns the drop
// events into the target's calls; the filter is a child of the widget, so
// it goes with it.

#include "platform/gui/DragDrop.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>
#include <QWidget>

#include "platform/gui/GuiState.h"
#include "platform/gui/User.h"

namespace {

// The name the filter goes by among the widget's children.
constexpr const char* DropFilterName = "qrvDropTarget";

UINT KeysOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    UINT keys = 0;
    if (buttons & Qt::LeftButton) keys |= MK_LBUTTON;
    if (buttons & Qt::RightButton) keys |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) keys |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) keys |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) keys |= MK_CONTROL;
    return keys;
}

Cardinal EffectsOf(Qt::DropActions actions) {
    Cardinal effects = DROPEFFECT_NONE;
    if (actions & Qt::CopyAction) effects |= DROPEFFECT_COPY;
    if (actions & Qt::MoveAction) effects |= DROPEFFECT_MOVE;
    return effects;
}

Qt::DropAction ActionOf(Cardinal effect) {
    if (effect & DROPEFFECT_MOVE) return Qt::MoveAction;
    if (effect & DROPEFFECT_COPY) return Qt::CopyAction;
    return Qt::IgnoreAction;
}

HWND WindowOfWidget(const QObject* widget) {
    return widget == nullptr ? HWND(0) : HWND(widget->property("qrvWindow").toULongLong());
}

class TDropFilter : public QObject {
public:
    TDropFilter(QWidget* widget, TDropTarget* target) : QObject(widget), target_(target) {
        setObjectName(QLatin1String(DropFilterName));
    }

    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                auto* e = static_cast<QDragMoveEvent*>(event);
                const TDragData data = DataOf(*e);
                const Cardinal effect =
                    event->type() == QEvent::DragEnter ? target_->DragEnter(data) : target_->DragOver(data);
                Answer(*e, effect);
                return true;
            }
            case QEvent::DragLeave: target_->DragLeave(); return true;
            case QEvent::Drop: {
                auto* e = static_cast<QDropEvent*>(event);
                Answer(*e, target_->Drop(DataOf(*e)));
                return true;
            }
            default: return false;
        }
    }

private:
    static TDragData DataOf(const QDropEvent& e) {
        TDragData data;
        if (const QMimeData* mime = e.mimeData()) {
            for (const QString& type : mime->formats()) {
                const QByteArray bytes = mime->data(type);
                data.Entries.push_back({type.toStdString(), AnsiString(bytes.constData(), std::size_t(bytes.size()))});
            }
        }
        const QPoint p = e.position().toPoint();
        data.Point = POINT{p.x(), p.y()};
        data.Keys = KeysOf(e.buttons(), e.modifiers());
        data.Allowed = EffectsOf(e.possibleActions());
        data.SourceWindow = WindowOfWidget(e.source());
        return data;
    }

    static void Answer(QDropEvent& e, Cardinal effect) {
        const Qt::DropAction action = ActionOf(effect & EffectsOf(e.possibleActions()));
        if (action == Qt::IgnoreAction) {
            e.ignore();
            return;
        }
        e.setDropAction(action);
        e.accept();
    }

    TDropTarget* target_;
};

QWidget* WidgetOfWindow(HWND wnd) {
    qrv::gui::WindowObj* w = qrv::gui::FindWindowObj(wnd);
    return w == nullptr ? nullptr : static_cast<QWidget*>(w->widget);
}

void RemoveFilter(QWidget& widget) {
    if (auto* old = widget.findChild<TDropFilter*>(QLatin1String(DropFilterName), Qt::FindDirectChildrenOnly)) {
        widget.removeEventFilter(old);
        delete old;
    }
}

}  // namespace

void RegisterDropTarget(HWND wnd, TDropTarget* target) {
    QWidget* widget = WidgetOfWindow(wnd);
    if (widget == nullptr || target == nullptr) return;
    RemoveFilter(*widget);
    widget->setProperty("qrvWindow", QVariant::fromValue(qulonglong(wnd)));
    widget->installEventFilter(new TDropFilter(widget, target));
    widget->setAcceptDrops(true);
}

void RevokeDropTarget(HWND wnd) {
    QWidget* widget = WidgetOfWindow(wnd);
    if (widget == nullptr) return;
    RemoveFilter(*widget);
    widget->setAcceptDrops(false);
}

Cardinal DoDragDrop(HWND source, const TClipboardEntries& entries, Cardinal allowed) {
    QWidget* widget = WidgetOfWindow(source);
    if (widget == nullptr || entries.empty()) return DROPEFFECT_NONE;
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return DROPEFFECT_NONE;
    widget->setProperty("qrvWindow", QVariant::fromValue(qulonglong(source)));
    auto* mime = new QMimeData;
    for (const TClipboardEntry& e : entries)
        mime->setData(QString::fromStdString(e.Type), QByteArray(e.Data.data(), qsizetype(e.Data.size())));
    // The drag owns the data; the drag is deleted later by Qt itself.
    auto* drag = new QDrag(widget);
    drag->setMimeData(mime);
    Qt::DropActions actions;
    if (allowed & DROPEFFECT_COPY) actions |= Qt::CopyAction;
    if (allowed & DROPEFFECT_MOVE) actions |= Qt::MoveAction;
    // The drag runs in the desktop's loop until it ends, outside the
    // program's message loop; the program's timers go on meanwhile (a
    // document button that activates its document once a drag rests on
    // it, the auto-scroll), as they do while a drag from elsewhere runs.
    QTimer timers;
    QObject::connect(&timers, &QTimer::timeout, [] {
        MSG msg;
        while (PeekMessageW(msg, 0, WM_TIMER, WM_TIMER, PM_REMOVE)) DispatchMessage(msg);
    });
    timers.start(10);
    const Qt::DropAction done = drag->exec(actions, (allowed & DROPEFFECT_MOVE) ? Qt::MoveAction : Qt::CopyAction);
    timers.stop();
    return EffectsOf(done);
}
