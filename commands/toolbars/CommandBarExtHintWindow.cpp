/*
 * Fits a command's rich hint into a topmost popup and places it next to a command bar. Both show
 * methods follow one path: they note the bar, fetch text and help topic from the command manager,
 * size the window with FitText and only then read Width and Height to choose a place for ShowAt.
 * The topic handed to the hot key manager stays set until HideHint clears it.
 */
#include "commands/toolbars/CommandBarExtHintWindow.h"

#include <algorithm>

#include "commands/CommandManager.h"
#include "commands/HotKeyManager.h"
#include "commands/toolbars/ToolbarImages.h"
#include "platform/gui/User.h"

namespace {

constexpr int TextMargin = 7;
constexpr int ScreenBottomGap = 30;

}  // namespace

TCommandBarExtHintWindow::TCommandBarExtHintWindow() {
    // The window's name lets the desktop (and tests) tell it.
    SetCaption("Command hint");
    SetVisible(false);
    Viewer.Margin = TextMargin;
    Viewer.FontSize = 9;
    Viewer.TextColor = GetSysColor(COLOR_INFOTEXT);
    Viewer.BackColor = GetSysColor(COLOR_INFOBK);
    Viewer.SetParent(this);
}

void TCommandBarExtHintWindow::CreateParams(TCreateParams& params) {
    TShadowedForm::CreateParams(params);
    params.ClassName = "TCommandBarExtHintWindow";
    params.Style = (params.Style & WS_VISIBLE) | WS_POPUP | WS_BORDER;
    params.ExStyle |= WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
}

void TCommandBarExtHintWindow::FitText(const AnsiString& text) {
    const int least = ScaleToolbarPixels(100);
    int width = ScaleToolbarPixels(300);
    const int tall = 10000;
    Viewer.SetBounds(0, 0, width, tall);
    Viewer.SetText(text);
    const std::size_t lines = Viewer.Lines.size();
    // Narrower by 5 pixels at a time while no line is added.
    while (width - 5 >= least) {
        // Each probe wraps the text again at the smaller width. A text of two lines at 300 that
        // still has two at 220 but three at 215 ends at 220, so the line count taken at full width
        // still holds for the height below.
        Viewer.SetBounds(0, 0, width - 5, tall);
        if (Viewer.Lines.size() != lines) {
            Viewer.SetBounds(0, 0, width, tall);
            break;
        }
        width -= 5;
    }
    const int height = 2 * TextMargin + static_cast<int>(lines) * Viewer.LineHeight;
    Viewer.SetBounds(0, 0, width, height);
    SetBounds(Left(), Top(), width + 2, height + 2);
}

void TCommandBarExtHintWindow::ShowFor(const TCommandBar* bar, Integer command, const RECT& barRect, POINT pointer,
                                       bool besideBar) {
    bar_ = bar;
    Integer helpTopic = 0;
    FitText(GetCommandManager().GetExtendedHint(command, helpTopic));
    GetHotKeyManager().HelpTopic = helpTopic;
    const int w = Width(), h = Height();
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    int x = besideBar ? barRect.right + 2 : pointer.x;
    // With a screen 1920 wide, a hint 300 wide at pointer x 1800 would end at 2100, so it moves to
    // the left of the bar, 2 pixels off.
    if (x + w > screenW) x = barRect.left - w - 2;
    x = std::max(0, x);
    int y = barRect.bottom + 3;
    if (y + h > screenH - ScreenBottomGap) y = std::max(0, static_cast<int>(barRect.top) - h - 3);
    ShowAt(x, y);
}

void TCommandBarExtHintWindow::ShowBesideColumn(const TCommandBar* bar, Integer command, const RECT& barRect,
                                                const RECT& under, POINT pointer, Byte align) {
    bar_ = bar;
    Integer helpTopic = 0;
    FitText(GetCommandManager().GetExtendedHint(command, helpTopic));
    GetHotKeyManager().HelpTopic = helpTopic;
    const int w = Width(), h = Height();
    const int screenH = GetSystemMetrics(SM_CYSCREEN);
    const int x = align == 2 ? static_cast<int>(barRect.left) - w - 3 : static_cast<int>(barRect.right) + 3;
    int y = 0;
    if (under.bottom > under.top) {
        y = under.bottom + 3;
        if (y + h > screenH - ScreenBottomGap) y = static_cast<int>(under.top) - h - 3;
    } else {
        y = std::min<int>(pointer.y, screenH - h - ScreenBottomGap);
    }
    ShowAt(x, std::max(0, y));
}

void TCommandBarExtHintWindow::ShowAt(int x, int y) {
    SetBounds(x, y, Width(), Height());
    // Shown without activation: the focus stays in the document.
    HandleNeeded();
    // The flag is set by hand because SetWindowPos does the showing; ShownFor and HideHint both go
    // by Visible().
    visible_ = true;
    SetWindowPos(Handle(), HWND_TOPMOST, x, y, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOSIZE);
}

void TCommandBarExtHintWindow::HideHint() {
    GetHotKeyManager().HelpTopic = 0;
    bar_ = nullptr;
    if (Visible()) SetVisible(false);
}
