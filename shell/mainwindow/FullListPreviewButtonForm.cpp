/*
 * Keeps a small square popup with one picture button beside a list item, and opens that item at
 * full size when the button is clicked. Place stores the list source and the hit and shows the
 * window; the click runs OpenFullPreview, which hides the button and builds a TFullListPreviewForm
 * from the stored pair. The preview is owned here and gets this window's handle, so the two can
 * pass the activation between them without the preview closing.
 */
#include "shell/mainwindow/FullListPreviewButtonForm.h"

#include "foundation/graphics/ScreenScaling.h"
#include "foundation/graphics/ToolbarImage.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/User.h"
#include "shell/mainwindow/FullListPreviewForm.h"

namespace {

constexpr Integer FullPreviewPicture = 1000000024;

}  // namespace

TFullListPreviewButtonForm::TFullListPreviewButtonForm() {
    SetCaption("Full preview");
    SetVisible(false);
    button_.SetParent(this);
    // A click on it leaves the focus where it is.
    button_.TabStop = false;
    int side = ScaleDesign(26);
    const int picture = ScaleDesign(20);
    // An even difference centres the picture exactly: a side of 39 around a picture of 30 leaves
    // 9, so the side becomes 40 with margins of 5.
    if ((side - picture) % 2 != 0) ++side;
    SetButtonToolbarImage(button_, FullPreviewPicture, picture);
    button_.Hint = "Full preview";
    button_.OnClick = [this](TButton&) { OpenFullPreview(); };
    button_.SetBounds(0, 0, side, side);
    SetBounds(0, 0, side, side);
}

TFullListPreviewButtonForm::~TFullListPreviewButtonForm() = default;

void TFullListPreviewButtonForm::CreateParams(TCreateParams& params) {
    TFormEx::CreateParams(params);
    params.ClassName = "TFullListPreviewButtonForm";
    // Of the inherited style only the visible bit survives, which drops any caption and border.
    params.Style = (params.Style & WS_VISIBLE) | WS_POPUP;
    params.ExStyle |= WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
}

bool TFullListPreviewButtonForm::Showing() { return HandleAllocated() && IsWindowVisible(Handle()); }

void TFullListPreviewButtonForm::Place(const TListPreviewSource& source, const TListPreviewSource::THit& hit) {
    source_ = source;
    hit_ = hit;
    // The source and hit are stored before this return, since another item may be reported at the
    // same place and the click must open that one.
    if (Showing() && Left() == hit.Button.x && Top() == hit.Button.y) return;
    SetBounds(hit.Button.x, hit.Button.y, Width(), Height());
    SetWindowPos(Handle(), HWND_TOPMOST, hit.Button.x, hit.Button.y, Width(), Height(),
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
    // SetWindowPos showed the window directly, so the form's own flag is set by hand.
    visible_ = true;
}

void TFullListPreviewButtonForm::HideButton() {
    if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
    visible_ = false;
}

void TFullListPreviewButtonForm::OpenFullPreview() {
    HideButton();
    const RECT& item = hit_.Item;
    // Offset moves the item's rectangle up, and one pixel is added on each side for the preview's
    // frame: top 200 and bottom 300 with offset 50 give 149 and 251.
    RECT bounds{item.left - 1, item.top - hit_.Offset - 1, item.right + 1, item.bottom - hit_.Offset + 1};
    RECT work{};
    GetWorkArea(work);
    bounds = TFullListPreviewForm::KeepInside(bounds, work);
    // Destroys the old preview before the new one is constructed; assignment alone would have both
    // alive for a moment.
    preview_.reset();
    preview_ = std::make_unique<TFullListPreviewForm>(source_, hit_.Index, bounds, Handle());
    preview_->Open();
}

void TFullListPreviewButtonForm::WndProc(TMessage& message) {
    if (message.Msg == WM_PAINT) {
        PaintMessage(message, [this](HDC dc) {
            HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
            FrameRect(dc, ClientRect(), frame);
            DeleteObject(frame);
        });
        return;
    }
    // The low word is nonzero when this window is being activated; LParam then holds the window
    // losing the activation.
    if (message.Msg == WM_ACTIVATE && (message.WParam & 0xFFFF) != 0) {
        // The click that reached the button made this window the active
        // one: the activation goes back to the preview it opened, else to
        // where it came from.
        TFormEx::WndProc(message);
        if (preview_ && TFullListPreviewForm::Current() == preview_.get()) preview_->SetFocus();
        else if (const HWND previous = static_cast<HWND>(message.LParam); previous != 0 && IsWindow(previous))
            SetActiveWindow(previous);
        return;
    }
    TFormEx::WndProc(message);
}
