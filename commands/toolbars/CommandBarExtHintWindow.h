#pragma once
// The toolbars' extended hint: a command's rich hint (its name and hot
// key, what it does, its state or why it is unavailable) in a window of its
// own that opens beside a bar once the pointer has rested on one of the
// bar's commands, without taking the focus. One window serves all the bars
// of a band; it shows for one bar at a time.

#include "foundation/forms/RichViewer.h"
#include "foundation/forms/ShadowedForm.h"
#include "platform/rtl/SysTypes.h"

class TCommandBar;

class TCommandBarExtHintWindow : public TShadowedForm {
public:
    TCommandBarExtHintWindow();

    // Shows the hint of the command for the bar (screen rectangle of the
    // bar, the pointer in screen coordinates): as narrow as the text allows
    // without taking more lines (from 300 down to 100 pixels at 96 dpi),
    // below the bar, or above it where the screen ends; beside the bar
    // (`besideBar`, the bar drops out more commands) or at the pointer.
    void ShowFor(const TCommandBar* bar, Integer command, const RECT& barRect, POINT pointer, bool besideBar);
    // The same for a bar of the column of bars at the left (align 1) or
    // right (2) edge: beside the column, away from the window's edge; below
    // what the bar drops out (`under`, its overflow bar and banner on the
    // screen; above it where the screen ends), or at the pointer's height
    // when `under` is empty.
    void ShowBesideColumn(const TCommandBar* bar, Integer command, const RECT& barRect, const RECT& under, POINT pointer,
                          Byte align);
    void HideHint();
    // The bar the hint shows for, nullptr while hidden.
    const TCommandBar* ShownFor() const { return Visible() ? bar_ : nullptr; }
    // Lays the text out as narrow as it goes without more lines; the
    // window takes that size.
    void FitText(const AnsiString& text);

    TRichViewer Viewer;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    void ShowAt(int x, int y);
    const TCommandBar* bar_ = nullptr;
};
