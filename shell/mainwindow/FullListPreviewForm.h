#pragma once
// The full-size preview of a list item whose picture in its list is too
// small to read: a borderless window drawing the item through its source,
// framed in the window-frame colour. Any key, or the activation going
// elsewhere, closes it. At most one is open at a time.

#include "foundation/forms/ListPreviewSource.h"
#include "foundation/forms/FormEx.h"

class TFullListPreviewForm : public TFormEx {
public:
    // The item of the source; the form takes the screen rectangle. The
    // opener's window taking the activation for a moment keeps it open.
    TFullListPreviewForm(const TListPreviewSource& source, Integer index, const RECT& bounds, HWND opener);
    ~TFullListPreviewForm() override;
    TFullListPreviewForm(const TFullListPreviewForm&) = delete;
    TFullListPreviewForm& operator=(const TFullListPreviewForm&) = delete;

    // The preview open now; nullptr when none is.
    static TFullListPreviewForm* Current();
    // Shows it with the focus, so that a key or a click elsewhere closes it.
    void Open();
    void Close();
    // The screen rectangle moved into the work area: left of its right
    // edge but not beyond its left edge, likewise vertically.
    static RECT KeepInside(const RECT& bounds, const RECT& work);

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    void Paint(HDC dc);

    TListPreviewSource source_;
    Integer index_;
    HWND opener_;
};
