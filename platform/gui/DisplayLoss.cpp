#include "platform/gui/DisplayLoss.h"

#include <QtGlobal>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace qrv::gui {

std::thread::id NativeThreadId();

namespace {

std::function<void()>& Handler() {
    static std::function<void()> handler;
    return handler;
}

QtMessageHandler g_previous = nullptr;

// The toolkit reports the broken connection as a warning and calls exit()
// right after it, so the warning is the last moment the program's objects
// are whole.
void WatchMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (g_previous != nullptr) g_previous(type, context, message);
    else std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    if (type == QtWarningMsg && message.startsWith(QLatin1String("The X11 connection broke"))) DisplayLost();
}

}  // namespace

void SetDisplayLostHandler(std::function<void()> handler) { Handler() = std::move(handler); }

void DisplayLost() {
    // A second report while the handler runs (it may touch a window) ends
    // at once.
    static bool running = false;
    if (!running && std::this_thread::get_id() == NativeThreadId() && Handler()) {
        running = true;
        try {
            Handler()();
        } catch (...) {
            // Nothing more can be saved; the end below still comes.
        }
    }
    std::fflush(nullptr);
    std::_Exit(1);
}

void WatchForDisplayLoss() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    g_previous = qInstallMessageHandler(WatchMessages);
}

}  // namespace qrv::gui
