#pragma once
// TFindFormat: a find or replace format pattern (the character and
// paragraph attributes to look for or to apply, and a paragraph style by
// display name), the two program-wide patterns the Find and Replace
// commands use, and the option bits of those commands.

#include "foundation/styles/FormatRecords.h"
#include "platform/rtl/SysTypes.h"

class TButton;

// A record with every slot UndefinedAttr (usable before the shared
// records are filled at start-up).
template <class T>
constexpr T AllUndefined() {
    T out{};
    for (Integer& v : out.Slot) v = UndefinedAttr;
    return out;
}

struct TFindFormat {
    // UndefinedAttr in a slot: the slot is not part of the pattern.
    TCharFormat CharPattern = AllUndefined<TCharFormat>();
    TParFormat ParPattern = AllUndefined<TParFormat>();
    // Display name of a paragraph style; empty for none.
    AnsiString StyleName;

    // Every slot undefined, no style.
    void Reset();
    bool HasCharPart() const;
    bool HasParPart() const;
    bool IsEmpty() const { return !HasCharPart() && !HasParPart() && StyleName.empty(); }
    friend bool operator==(const TFindFormat&, const TFindFormat&) = default;
};

// The parts of a format pattern a format bar edits, in the bar's order,
// and the captions of its buttons.
enum : int { fpFont, fpParagraph, fpStyle, fpLanguage, FormatPatternPartCount };
inline const char* const FormatPatternPartCaptions[FormatPatternPartCount] = {"Font", "Paragraph", "Style", "Language"};

// The command a format bar's button runs, box 0 on the find pattern and 1
// on the replace pattern: the font (12001 + box), paragraph (9001 + box),
// style (9301 + box) and language (12441 + box) commands.
Integer FormatPatternCommand(Byte box, int part);
// A format bar button's hint: what the box's pattern holds of the part
// ("Search for Bold", "Apply \"Heading 1\" style to found text"), or that
// it holds nothing of it.
AnsiString FormatPatternHint(Byte box, int part);
// Gives a format bar's button its face: the toolbar picture of its
// command, side x side pixels, or its part's caption where the strip has
// no picture.
void SetFormatPatternFace(TButton& button, Byte box, int part, int side);

// Option bits of the find commands ("FindTextFlags").
enum : Byte {
    foExactMatch = 1,
    foWholeWords = 2,  // only without wildcards
    foBackward = 4,
    foWildcards = 8,
};

// The find format, the replace format and the option bits in force.
extern TFindFormat FindFormat;
extern TFindFormat ReplaceFormat;
extern Byte FindTextFlags;
