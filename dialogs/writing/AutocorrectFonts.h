#pragma once
// The faces the autocorrect dialogs show their texts in: the pairs (the
// Replace and With edits, the list, the character-map button and the
// confirmation's correction) in "Arial Unicode MS", which has the signs
// right sides hold, else in "Arial" when it is not installed; the quote
// pairs and the punctuation sets in "Times New Roman". A form keeps the
// fonts it made and frees them with itself.

#include <vector>

#include "platform/gui/Gdi.h"
#include "platform/rtl/SysTypes.h"

class TAutocorrectFonts {
public:
    TAutocorrectFonts() = default;
    ~TAutocorrectFonts();
    TAutocorrectFonts(const TAutocorrectFonts&) = delete;
    TAutocorrectFonts& operator=(const TAutocorrectFonts&) = delete;

    // The pairs' face at the dialog font's size, in the character set of
    // the language (a language id or a primary one; 0: the default set).
    HFONT Pairs(Integer language, bool bold = false);
    // "Times New Roman" at the dialog font's size, or at 10 points in the
    // language's character set.
    HFONT Times(Integer language = 0, bool tenPoints = false);

private:
    HFONT Make(const AnsiString& face, Integer height, Integer weight, Integer language);
    std::vector<HFONT> fonts_;
};
