/*
 * Shows a text, on one line where it fits, inside a thin frame. A THyperBox child lays out and
 * holds the text, while the panel itself paints the frame. SetText finds and stores the width the
 * text needs, and Place positions the panel and lays the text out again at that stored width, so
 * SetText has to come first.
 */
#include "shell/statusbar/ContextPanel.h"

#include <algorithm>

#include "foundation/controls/HyperBox.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/User.h"

namespace {

// Beyond this the text is taken as it stands (it never fits one line).
constexpr int WidestTrial = 4096;

}  // namespace

TContextPanel::TContextPanel() : box_(std::make_unique<THyperBox>()) {
    box_->SetParent(this);
    box_->Border = false;
    box_->VisibleLines = 1;
    box_->Margin = 0;
}

TContextPanel::~TContextPanel() = default;

void TContextPanel::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TContextPanel";
}

int TContextPanel::SetText(const WideString& text) {
    if (text == box_->Text && textWidth_ > 0) return textWidth_ + 2;
    box_->Text = text;
    int width = 128;
    box_->LayoutText(width);
    // Widens in steps of 4 from 128: a text needing 135 ends at 136, and SetText returns 138 with
    // the frame's two pixels. Trials stop at 4096.
    while (box_->LineCount() > 1 && width < WidestTrial) {
        width += 4;
        box_->LayoutText(width);
    }
    textWidth_ = width;
    return textWidth_ + 2;
}

void TContextPanel::Place(const RECT& rect) {
    SetBounds(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    const int inner = std::max(0, static_cast<int>(rect.bottom - rect.top) - 2);
    const int lineHeight = std::min(inner, box_->GetLineHeight());
    // Centres the line inside the frame: height 22 leaves 20, and a line of 14 starts at 1 + 3 =
    // 4.
    const int top = 1 + (inner - lineHeight) / 2;
    box_->SetBounds(1, top, std::max(0, static_cast<int>(rect.right - rect.left) - 2), lineHeight);
    box_->LayoutText(textWidth_);
}

void TContextPanel::WndProc(TMessage& message) {
    if (message.Msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(Handle(), ps);
        HBRUSH frame = CreateSolidBrush(FrameColor);
        FrameRect(dc, ClientRect(), frame);
        DeleteObject(frame);
        EndPaint(Handle(), ps);
        message.Result = 0;
        return;
    }
    TWinControl::WndProc(message);
}
