#include "platform/gui/DialogFont.h"

#include "platform/gui/GdiText.h"

namespace {

HFONT DialogFontOfWeight(HFONT& font, Integer weight) {
    if (font == 0 || !IsFontHandle(font)) {
        LOGFONT lf;
        lf.lfHeight = -11;
        lf.lfWeight = weight;
        lf.lfFaceName = "Arial";
        font = CreateFontIndirect(lf);
    }
    return font;
}

}  // namespace

HFONT GetDialogFont() {
    static HFONT font = 0;
    return DialogFontOfWeight(font, FW_NORMAL);
}

HFONT GetBoldDialogFont() {
    static HFONT font = 0;
    return DialogFontOfWeight(font, FW_BOLD);
}
