#pragma once
// The font that samples of a language's dates and times show in: "Arial"
// at the dialog font's size in the character set of the language's code
// page, so the month and day names come in the language's own letters.
// Made when first asked for and again when another language needs another
// character set; the object owns the handle.

#include "platform/gui/Gdi.h"
#include "platform/rtl/SysTypes.h"

class TLanguageSampleFont {
public:
    TLanguageSampleFont() = default;
    ~TLanguageSampleFont();
    TLanguageSampleFont(const TLanguageSampleFont&) = delete;
    TLanguageSampleFont& operator=(const TLanguageSampleFont&) = delete;

    HFONT ForLanguage(Integer language);
    // The character set of the font made last (-1 before the first).
    int Charset() const { return charset_; }

private:
    HFONT font_ = 0;
    int charset_ = -1;
};
