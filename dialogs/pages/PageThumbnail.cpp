// The page dialogs' preview picture.

#include "dialogs/pages/PageThumbnail.h"

#include "foundation/graphics/ColorManager.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/User.h"

// Draws a miniature page from values the control keeps for itself. The setters only store a copy
// and invalidate, so the drawing happens later, when the paint message arrives and reads whatever
// was stored last.
TPageThumbnail::TPageThumbnail() { InitPageParams(params_); }

void TPageThumbnail::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TPageThumbnail";
}

void TPageThumbnail::Show(const TPageParams& params, Byte applyTo) {
    params_ = params;
    applyTo_ = applyTo;
    Invalidate();
}

void TPageThumbnail::SetPageNumber(const std::optional<TPageNumberInfo>& pageNumber) {
    pageNumber_ = pageNumber;
    Invalidate();
}

void TPageThumbnail::SetColumns(const std::optional<TSectionFormat>& columns) {
    columns_ = columns;
    Invalidate();
}

void TPageThumbnail::WndProc(TMessage& message) {
    if (message.Msg == WM_PAINT) {
        PaintMessage(message, [this](HDC dc) {
            const RECT r = ClientRect();
            FillSysColor(dc, r, COLOR_BTNFACE);
            // The page's colours come from the interface colour scheme; a
            // program without one (early start, some tests) shows the face.
            if (!ColorManager) return;
            TCanvas canvas(dc);
            canvas.Brush.Color = GetSysColor(COLOR_BTNFACE);
            // The rectangle starts ExtendUp pixels above the client area: with 10 and a client
            // height of 120 it is 130 high. An unset page number or column format is passed as a
            // null pointer.
            PaintPageThumbnail(canvas, RECT{r.left, r.top - ExtendUp, r.right, r.bottom}, params_, 0, applyTo_,
                               pageNumber_ ? &*pageNumber_ : nullptr, columns_ ? &*columns_ : nullptr);
        });
        // Painting is complete here, so the message must not go on to the base class as the others
        // do.
        return;
    }
    TWinControl::WndProc(message);
}
