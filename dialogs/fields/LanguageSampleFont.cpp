// The font of a language's date and time samples.

#include "dialogs/fields/LanguageSampleFont.h"

#include "foundation/text/CodePages.h"
#include "platform/gui/GdiText.h"

// Holds one GDI font for a language's samples and remakes it only when the character set differs
// or the handle no longer names a font; the destructor frees the last one.
TLanguageSampleFont::~TLanguageSampleFont() {
    if (font_ != 0) DeleteObject(font_);
}

HFONT TLanguageSampleFont::ForLanguage(Integer language) {
    const int charset = GetLangCharset(static_cast<LANGID>(language), true);
    if (font_ != 0 && charset == charset_ && IsFontHandle(font_)) return font_;
    // Frees the handle returned earlier, so callers must not keep it.
    if (font_ != 0) DeleteObject(font_);
    LOGFONT lf;
    lf.lfHeight = -11;  // the dialog font's
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = static_cast<Byte>(charset);
    lf.lfFaceName = "Arial";
    font_ = CreateFontIndirect(lf);
    charset_ = charset;
    return font_;
}
