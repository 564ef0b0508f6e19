/*
 * Wraps one command bar in a topmost popup window, which the constructor measures once from the
 * toolbar metrics. ShowBeside places the window, refreshes the buttons and takes the focus; after
 * that WndProc ends the showing through HideBar, on a key or on losing the activation. ShowBeside
 * and the WM_MOVE handler share placedAt_ and placing_, which tell a move from outside from the
 * window's own.
 */
#include "commands/toolbars/FloatingToolbar.h"

#include <algorithm>

#include "commands/toolbars/CommandBar.h"
#include "commands/toolbars/ToolbarImages.h"
#include "document/model/Document.h"
#include "foundation/controls/ScrollBarEx.h"
#include "foundation/tables/ResConst.h"
#include "platform/gui/DialogKeys.h"
#include "platform/gui/User.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/docwindow/DocForm.h"

namespace {

constexpr Integer BrowseObjectHelpTopic = 37900;
constexpr int WorkAreaGap = 5;

}  // namespace

const std::vector<Integer>& TFloatingToolbar::BrowseObjectCommands() {
    static const std::vector<Integer> commands{4230, 4232, 4236, 4238, 4240, 4242, 4234, -2,
                                               4231, 4235, 4237, 4239, 4241, 4233, 0};
    return commands;
}

TFloatingToolbar::TFloatingToolbar(Byte kind) : kind_(kind), bar_(std::make_unique<TCommandBar>()) {
    SetCaption(ObjectSelectionCaption);
    SetHelpTopic(BrowseObjectHelpTopic);
    SetVisible(false);
    bar_->SetParent(this);
    // Rows of b + s from s + 2 on; the first row is two pixels wider, so
    // that its last button keeps its spacing to the edge.
    const TToolbarMetrics& m = ToolbarMetrics();
    const std::vector<Integer>& commands = BrowseObjectCommands();
    int widest = 0, inRow = 0, rows = 1;
    bool first = true;
    // A row is measured when its end marker is reached, so the list must end with 0 or its last
    // row goes unmeasured. With 22-pixel buttons and spacing 2, the seven buttons of row one need
    // 2 + 2 + 7 * 24 = 172 and the six of row two 146, so widest is 172.
    for (Integer id : commands) {
        if (id == 0 || id == -2) {
            widest = std::max(widest, m.Spacing + (first ? 2 : 0) + inRow * (m.ButtonSize + m.Spacing));
            if (id == 0) break;
            first = false;
            inRow = 0;
            ++rows;
            continue;
        }
        ++inRow;
    }
    bar_->BuildFromCommands(commands, rows, widest);
    const int height = rows * (m.ButtonSize + m.Spacing) + m.Spacing + 2;
    bar_->SetBounds(0, 0, widest, height);
    SetBounds(0, 0, widest, height);
}

// Defined here because the header only forward-declares TCommandBar, and unique_ptr needs the
// complete type to delete it.
TFloatingToolbar::~TFloatingToolbar() = default;

void TFloatingToolbar::CreateParams(TCreateParams& params) {
    TFormEx::CreateParams(params);
    params.ClassName = "TFloatingToolbar";
    // A dialog-style window with a caption and no sizing frame.
    params.Style = (params.Style & WS_VISIBLE) | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    params.ExStyle |= WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
}

void TFloatingToolbar::ShowBeside(int right, int top) {
    RECT work{};
    GetWorkArea(work);
    const int width = Width(), height = Height();
    const int left = std::max<int>(work.left, right - width);
    // The top limit is applied last and wins when the work area is too short. With a work bottom
    // of 1040 and height 80, a top of 1000 becomes 955.
    const int y = std::max<int>(work.top, std::min<int>(top, work.bottom - WorkAreaGap - height));
    placedAt_ = POINT{left, y};
    placing_ = true;
    SetBounds(left, y, width, height);
    placing_ = false;
    bar_->UpdateButtons();
    Show();
    SetWindowPos(Handle(), HWND_TOPMOST, left, y, 0, 0, SWP_NOSIZE);
    // The keys come here, so that any of them closes the bar.
    SetFocus();
}

void TFloatingToolbar::HideBar(bool focusDocument) {
    if (Visible()) Hide();
    TDoc* doc = GetActiveDoc();
    // Without a document window there is no scroll bar part to release and nothing to focus.
    if (doc == nullptr || doc->Window == nullptr) return;
    if (TScrollBarEx* bar = doc->Window->VertScrollBar()) bar->SetHeldPart(TScrollBarEx::NoPart);
    if (focusDocument && CanFocusControl(*doc->Window)) doc->Window->SetFocus();
}

void TFloatingToolbar::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_ACTIVATE:
            // The activation went elsewhere (a click outside, another
            // window).
            if ((message.WParam & 0xFFFF) == 0 && Visible()) HideBar(false);
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            // The key is used up here: it neither reaches the base class nor the document.
            HideBar(true);
            message.Result = 0;
            return;
        case WM_MOVE:
            // It stays by the scroll bar it was opened from.
            if (!placing_ && Visible() && GetActiveDoc() != nullptr &&
                (Left() != placedAt_.x || Top() != placedAt_.y)) {
                // SetBounds sends WM_MOVE again, and the flag keeps that one from being handled as
                // a foreign move.
                placing_ = true;
                SetBounds(placedAt_.x, placedAt_.y, Width(), Height());
                placing_ = false;
            }
            break;
        default: break;
    }
    TFormEx::WndProc(message);
}
