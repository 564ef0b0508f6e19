// The find and replace format patterns and the find options.

#include "find/FindFormat.h"

#include "foundation/app/SharedManagers.h"
#include "foundation/graphics/ToolbarImage.h"
#include "foundation/styles/FormatDescription.h"
#include "foundation/text/LangManager.h"
#include "platform/gui/Button.h"
#include "platform/rtl/Format.h"

// Holds the pattern pair and the option bits, and turns each part of a pattern into a command
// number, a hint sentence and a button face. The box number picks the side throughout: 0 stands
// for FindFormat, any other value for ReplaceFormat. Hints read these globals at the moment of the
// call, so a hint has to be fetched again after a pattern changes. SetFormatPatternFace finds its
// picture through FormatPatternCommand, which keeps a button's picture and its command in step.
TFindFormat FindFormat;
TFindFormat ReplaceFormat;
Byte FindTextFlags = 0;

// Afterwards IsEmpty holds; FindTextFlags is separate and keeps its bits.
void TFindFormat::Reset() {
    CharPattern = AllUndefined<TCharFormat>();
    ParPattern = AllUndefined<TParFormat>();
    StyleName.clear();
}

bool TFindFormat::HasCharPart() const {
    for (Integer v : CharPattern.Slot)
        if (v != UndefinedAttr) return true;
    return false;
}

// StyleName is not looked at here: a pattern with just a style name has no paragraph part, which
// is why IsEmpty tests the name on its own.
bool TFindFormat::HasParPart() const {
    for (Integer v : ParPattern.Slot)
        if (v != UndefinedAttr) return true;
    return false;
}

Integer FormatPatternCommand(Byte box, int part) {
    // Indexed by the part enum, so the order must follow it and part must lie in 0 to 3. Box 1
    // with fpStyle gives 9301 + 1 = 9302.
    constexpr Integer firstOfPart[FormatPatternPartCount] = {12001, 9001, 9301, 12441};
    return firstOfPart[part] + (box == 0 ? 0 : 1);
}

AnsiString FormatPatternHint(Byte box, int part) {
    const bool finding = box == 0;
    const TFindFormat& pattern = finding ? FindFormat : ReplaceFormat;
    const char* const described = finding ? "Search for " : "Format found text with ";
    AnsiString text;
    switch (part) {
        case fpFont: {
            TCharFormat chars = pattern.CharPattern;
            // Language has its own part and button, so it is blanked in a copy; a pattern with
            // nothing but a language reports no font format.
            chars.Slot[csLanguage] = UndefinedAttr;
            DescribeFormatting(chars, AllUndefined<TParFormat>(), ", ", text, 0);
            if (!text.empty()) return described + text;
            return finding ? "No font format specified to search for"
                           : "No font format specified to format found text with";
        }
        case fpParagraph: {
            TParFormat pars = pattern.ParPattern;
            for (int slot : {psStyle, psTabTable, psList, psListLevel}) pars.Slot[slot] = UndefinedAttr;
            DescribeFormatting(AllUndefined<TCharFormat>(), pars, ", ", text, 0);
            if (!text.empty()) return described + text;
            return finding ? "No paragraph format specified to search for"
                           : "No paragraph format specified to format found text with";
        }
        case fpStyle:
            if (pattern.StyleName.empty())
                return finding ? "No style specified to search for" : "No style specified to apply to found text";
            return Format(finding ? "Search for \"%s\" style" : "Apply \"%s\" style to found text",
                          pattern.StyleName.c_str());
        default: {
            const Integer language = pattern.CharPattern[csLanguage];
            if (language == UndefinedAttr)
                return finding ? "No language specified to search for" : "No language specified to mark found text with";
            const AnsiString name = GetLangManager().GetLanguageName(static_cast<Cardinal>(language));
            return Format(finding ? "Search for text marked with the \"%s\" language"
                                  : "Mark found text with the \"%s\" language",
                          name.c_str());
        }
    }
}

void SetFormatPatternFace(TButton& button, Byte box, int part, int side) {
    // The caption is cleared on success because an earlier call may have left the part's text on
    // the button.
    if (SetButtonToolbarImage(button, FormatPatternCommand(box, part), side)) {
        button.SetCaption("");
    } else {
        button.SetCaption(FormatPatternPartCaptions[part]);
    }
}
