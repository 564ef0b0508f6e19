/*
 * Makes the fonts the autocorrect dialogs draw with and owns them. Pairs and Times choose a face
 * and a height and hand over to Make, which creates the font for the language's character set and
 * records its handle. The destructor deletes the recorded handles, so the object must outlive the
 * controls that use them.
 */
#include "dialogs/writing/AutocorrectFonts.h"

#include "foundation/fonts/FontManager.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/text/CodePages.h"
#include "platform/fonts/Fonts.h"
#include "platform/rtl/MulDiv.h"
#include "platform/text/CharSets.h"

namespace {

// The dialog font's height.
constexpr Integer DialogHeight = -11;

}  // namespace

TAutocorrectFonts::~TAutocorrectFonts() {
    for (const HFONT font : fonts_) DeleteObject(font);
}

HFONT TAutocorrectFonts::Pairs(Integer language, bool bold) {
    const bool unicode = FontManager && FontManager->FindFamily("Arial Unicode MS") >= 0;
    return Make(unicode ? "Arial Unicode MS" : "Arial", DialogHeight, bold ? FW_BOLD : FW_NORMAL, language);
}

HFONT TAutocorrectFonts::Times(Integer language, bool tenPoints) {
    // Ten points at 96 pixels per inch come to 13, passed as -13 because a negative height
    // measures the characters without their internal leading.
    const Integer height = tenPoints ? -MulDiv(10, ScreenPixelsPerInch(), 72) : DialogHeight;
    return Make("Times New Roman", height, FW_NORMAL, language);
}

HFONT TAutocorrectFonts::Make(const AnsiString& face, Integer height, Integer weight, Integer language) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWeight = weight;
    // A primary language (9) as its first sublanguage (1033).
    lf.lfCharSet = static_cast<Byte>(language != 0 ? GetLangCharset(static_cast<LANGID>(language | 0x400), true)
                                                   : DEFAULT_CHARSET);
    lf.lfFaceName = face;
    const HFONT font = CreateFontIndirect(lf);
    fonts_.push_back(font);
    return font;
}
