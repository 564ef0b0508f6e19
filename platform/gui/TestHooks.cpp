// The test hooks: modal answers and PNG dumps.

#include "platform/gui/TestHooks.h"

#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <deque>

#include "platform/gui/GuiState.h"

namespace qrv::gui {

QImage SurfaceImage(Surface& s);

namespace {

std::deque<int>& Answers() {
    static std::deque<int> answers;
    return answers;
}

bool SaveSurface(Surface& s, const AnsiString& fileName) {
    if (s.width <= 0 || s.height <= 0) return false;
    QImage image = SurfaceImage(s).convertToFormat(QImage::Format_RGB888);
    return image.save(QString::fromUtf8(fileName.c_str()), "PNG");
}

}  // namespace

}  // namespace qrv::gui

using namespace qrv::gui;

void QueueModalAnswer(int result) { Answers().push_back(result); }

bool HasModalAnswer() { return !Answers().empty(); }

int TakeModalAnswer(const AnsiString& what) {
    if (Answers().empty()) {
        std::fprintf(stderr, "modal shown with no answer queued: %s\n", what.c_str());
        std::fflush(stderr);
        std::abort();
    }
    int r = Answers().front();
    Answers().pop_front();
    return r;
}

void ClearModalAnswers() { Answers().clear(); }

bool DumpWindowToPng(HWND wnd, const AnsiString& fileName) {
    WindowObj* w = FindWindowObj(wnd);
    return w != nullptr && SaveSurface(w->surface, fileName);
}

bool DumpBitmapToPng(HANDLE bitmap, const AnsiString& fileName) {
    BitmapObj* b = FindBitmap(bitmap);
    return b != nullptr && SaveSurface(b->surface, fileName);
}
