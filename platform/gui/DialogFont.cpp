/*
 * Keeps one lazily made font handle per dialog face in a function-local static, and hands the same
 * handle to every caller until it stops being valid.
 */
#include "platform/gui/DialogFont.h"

#include "platform/gui/GdiText.h"
#include "platform/text/CharSets.h"

namespace {

HFONT DialogFontOf(HFONT& font, Integer weight, const char* face, Byte charset) {
    // The reference is the getter's own static, so a replacement handle made here also serves
    // later calls.
    if (font == 0 || !IsFontHandle(font)) {
        LOGFONT lf;
        lf.lfHeight = -11;
        lf.lfWeight = weight;
        lf.lfCharSet = charset;
        lf.lfFaceName = face;
        font = CreateFontIndirect(lf);
    }
    return font;
}

}  // namespace

HFONT GetDialogFont() {
    static HFONT font = 0;
    return DialogFontOf(font, FW_NORMAL, "Arial", ANSI_CHARSET);
}

HFONT GetBoldDialogFont() {
    static HFONT font = 0;
    return DialogFontOf(font, FW_BOLD, "Arial", ANSI_CHARSET);
}

HFONT GetSymbolDialogFont() {
    static HFONT font = 0;
    return DialogFontOf(font, FW_NORMAL, "Symbol", SYMBOL_CHARSET);
}
