// The screen's figures a program run on the offscreen screen (the
// converter) gets without starting the toolkit; other runs ask the toolkit.

#include "platform/gui/GuiState.h"
#include "platform/gui/User.h"

namespace qrv::gui {

namespace {

// UseOffscreenScreen: the offscreen platform's screen, a square of this
// many pixels at 96 per inch.
bool offscreenScreen = false;
constexpr int OffscreenScreenPixels = 800;

}  // namespace

bool NativeScreenSize(int& width, int& height) {
    if (!offscreenScreen) return ToolkitScreenSize(width, height);
    width = height = OffscreenScreenPixels;
    return true;
}

bool NativeWorkArea(RECT& rect) {
    if (!offscreenScreen) return ToolkitWorkArea(rect);
    rect = RECT{0, 0, OffscreenScreenPixels, OffscreenScreenPixels};
    return true;
}

int ScreenPixelsPerInch() { return TestMode() || offscreenScreen ? 96 : ToolkitPixelsPerInch(); }

}  // namespace qrv::gui

void UseOffscreenScreen() { qrv::gui::offscreenScreen = true; }
