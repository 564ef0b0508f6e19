/*
 * Shows the toolbar background colour in the face of a drop-down box and opens a palette form in
 * place of a list. The palette writes the colour itself; its OnChange callback repaints the face
 * and passes the change on through Change().
 */
#include "commands/toolbars/GUIColorPalComboBox.h"

#include "commands/toolbars/GUIColorPalForm.h"
#include "commands/toolbars/ToolbarManager.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/User.h"

TGUIColorPalComboBox::TGUIColorPalComboBox() : form_(std::make_unique<TGUIColorPalForm>(this)) {
    Style = TComboBoxStyle::csDropDownList;
    form_->Palette.OnChange = [this](TGUIColorPal&) {
        Invalidate();
        Change();
    };
}

TGUIColorPalComboBox::~TGUIColorPalComboBox() = default;

TDropDownForm& TGUIColorPalComboBox::DropDownForm() { return *form_; }

void TGUIColorPalComboBox::PaintFace(HDC dc) {
    RECT item = PaintFrame(dc);
    InflateRect(item, -1, -1);
    // The colour is read from the active toolbar record at each paint, so no copy held here can go
    // stale.
    HBRUSH fill = CreateSolidBrush(BandBackgroundOf(GetToolbarManager().ActiveSettings().BackgroundColor));
    FillRect(dc, item, fill);
    DeleteObject(fill);
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    FrameRect(dc, item, frame);
    DeleteObject(frame);
    if (Focused() || form_->Visible()) {
        RECT focus = item;
        // The focus mark lies one pixel outside the swatch, in the margin left by the first
        // InflateRect.
        InflateRect(focus, 1, 1);
        HBRUSH mark = CreateSolidBrush(GetSysColor(COLOR_WINDOWTEXT));
        FrameRect(dc, focus, mark);
        DeleteObject(mark);
    }
}
