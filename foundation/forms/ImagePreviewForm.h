#pragma once
// The large preview of a picture: a sizeable window showing the picture
// fitted inside it, no larger than the screen allows (a picture larger than
// that opens the window maximised), its caption giving the zoom. Esc or a
// click closes it.

#include "platform/gui/Form.h"
#include "platform/gui/PaintBox.h"

class TBitmap;

class TImagePreviewForm : public TForm {
public:
    // Observes the picture it shows.
    explicit TImagePreviewForm(TBitmap& picture);

    TPaintBox Image;

    // The displayed width x 100 / the picture's width.
    Integer ZoomPercent() const;

    void WndProc(TMessage& message) override;

private:
    // The picture's place in the client area: as large as fits, its
    // proportions kept, centred.
    RECT ImageRect() const;
    // Sizes the window for the picture, centred on the screen.
    void FitToScreen();

    TBitmap& picture_;
};

// Shows the picture in a TImagePreviewForm, modally.
void ShowPicturePreview(TBitmap& picture);
