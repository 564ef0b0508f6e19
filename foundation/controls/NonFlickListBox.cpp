/*
 * Replaces the list box's background erasing with a fill of the area no item covers; other
 * messages go on to TListBoxEx.
 */
#include "foundation/controls/NonFlickListBox.h"

#include "foundation/graphics/ColorScheme.h"
#include "foundation/settings/Options.h"
#include "platform/gui/Gdi.h"

TNonFlickListBox::TNonFlickListBox() = default;

void TNonFlickListBox::WndProc(TMessage& message) {
    if (message.Msg != WM_ERASEBKGND) {
        TListBoxEx::WndProc(message);
        return;
    }
    COLORREF color = BackgroundColor;
    if (BackgroundColor == 0x80000000) {
        color = GetSysColor(COLOR_WINDOW);
    } else if (BackgroundColor == 0xFF000000) {
        TColorScheme scheme;
        scheme.LoadFromText(Options.ColorSchemeText);
        color = scheme.GetColor(TColorScheme::cePageBackground);
    }
    RECT r = ClientRect();
    // The top of the empty band: 10 items scrolled to index 7 at 16 pixels each leave it starting
    // at 48. Nothing is filled when the items reach the bottom.
    r.top = (Count() - TopIndex()) * ItemHeight;
    if (r.top < r.bottom) {
        HBRUSH b = CreateSolidBrush(color);
        FillRect(static_cast<HDC>(message.WParam), r, b);
        DeleteObject(b);
    }
    message.Result = 1;
}
