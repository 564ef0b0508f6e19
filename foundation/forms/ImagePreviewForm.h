#pragma once
// The large preview of a picture: a sizeable window showing the picture
// fitted inside it, no larger than the screen allows (a picture larger than
// that opens the window maximised), its caption giving the zoom; or, full
// size, a maximised window showing the picture at 100 % (centred when it is
// smaller, scrolled by Page Up/Down, Home/End and the arrow keys when it is
// larger). Esc or a click closes it. The fitted window sized by hand keeps
// the picture's proportions, no larger than the screen.

#include "platform/gui/Form.h"
#include "platform/gui/PaintBox.h"

class TBitmap;

class TImagePreviewForm : public TForm {
public:
    // Observes the picture it shows.
    explicit TImagePreviewForm(TBitmap& picture, bool fitted = true);

    TPaintBox Image;

    // The displayed width x 100 / the picture's width.
    Integer ZoomPercent() const;
    // Full size: how far the picture is scrolled (left, up).
    POINT ScrollOffset() const { return scroll_; }

    void WndProc(TMessage& message) override;

private:
    // The picture's place in the client area: as large as fits, its
    // proportions kept, centred.
    RECT ImageRect() const;
    // Sizes the window for the picture, centred on the screen.
    void FitToScreen();
    // Full size: a key that scrolls or closes; true when it was one.
    bool Key(Integer key);
    // Fitted: a window sized by hand takes the picture's proportions, the
    // scale from the side dragged, the opposite edges staying.
    void KeepProportions();

    TBitmap& picture_;
    const bool fitted_;
    POINT scroll_{0, 0};
    // The window's bounds at the last size, and whether the size is this
    // form's own correction.
    RECT sized_{0, 0, 0, 0};
    bool adjusting_ = false;
};

// Shows the picture in a TImagePreviewForm, modally (full size for a
// rendered page shown as it prints).
void ShowPicturePreview(TBitmap& picture, bool fitted = true);
