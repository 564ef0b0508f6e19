#include "platform/gui/DialogFont.h"

#include "platform/gui/GdiText.h"

HFONT GetDialogFont() {
    static HFONT font = 0;
    if (font == 0 || !IsFontHandle(font)) {
        LOGFONT lf;
        lf.lfHeight = -11;
        lf.lfWeight = FW_NORMAL;
        lf.lfFaceName = "Arial";
        font = CreateFontIndirect(lf);
    }
    return font;
}
