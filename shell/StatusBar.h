#pragma once
// The bar at the bottom of the main window: in its normal mode the
// sections about the active document (page, modified state, zoom); in
// message mode 1 a progress bar with a text, in any other a text alone.

#include <vector>

#include "platform/gui/WinControl.h"
#include "platform/rtl/SysTypes.h"

class TStatusBar : public TWinControl {
public:
    TStatusBar();

    // The bar's height for its font and paddings.
    int BarHeight();
    // Mode 0 returns to the sections.
    void SetMessage(Byte mode, const AnsiString& text);
    void SetProgressMax(Integer maximum);
    // Clamped to 0..maximum; repaints only when a block more or less is
    // filled.
    void SetProgressPosition(Integer position);
    // Refills the sections from the active document.
    void UpdatePanels();

    Byte Mode() const { return mode_; }
    const AnsiString& Message() const { return message_; }
    Integer ProgressPosition() const { return position_; }
    const std::vector<AnsiString>& Panels() const { return panels_; }

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    void PaintBar();
    Byte mode_ = 0;
    AnsiString message_;
    Integer max_ = 0;
    Integer position_ = 0;
    std::vector<AnsiString> panels_;
};
