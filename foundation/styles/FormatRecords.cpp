/*
 * Holds the shared format records and the slot-by-slot arithmetic on them: comparing,
 * intersecting, filling gaps and reducing to differences. UndefinedAttr serves as the empty value
 * throughout. Fonts are compared by font id through the font manager, while the other character
 * slots are compared by value. InitFormatRecords runs once during static initialization and can be
 * called again, which overwrites changes made to the shared records.
 */
#include "foundation/styles/FormatRecords.h"

#include "foundation/fonts/FontManager.h"
#include "platform/text/CharSets.h"
#include "platform/text/Locale.h"

// These records have no initializers, so they start as plain zeros and no later constructor wipes
// what InitFormatRecords puts in them.
TCharFormat DefaultCharFormat;
TCharFormat UndefinedCharFormat;
TCharFormat WriterBaseCharFormat;
TCharFormat LayoutScratchCharFormat;
TCharFormat BoldCharFormat;
TParFormat DefaultParFormat;
TParFormat UndefinedParFormat;
TParFormat DocBaseParFormat;
TParFormat RtfBaseParFormat;
TParFormat TableCellParFormat;

namespace {

// The records are usable from the start, before the program's start-up
// fills them again with the user's language.
const bool recordsFilled = (InitFormatRecords(), true);

void FillUndefined(TCharFormat& f) {
    for (Integer& v : f.Slot) v = UndefinedAttr;
}

void FillUndefined(TParFormat& f) {
    for (Integer& v : f.Slot) v = UndefinedAttr;
}

// Fonts of the same font id are one face in different character sets.
bool SameFace(Integer a, Integer b) {
    // The undefined tests keep UndefinedAttr from being used as a font-table index. Two undefined
    // fonts count as the same face, a defined and an undefined one do not.
    return a == b || (a != UndefinedAttr && b != UndefinedAttr &&
                      qrv::FontIdOfIndex(a) == qrv::FontIdOfIndex(b));
}

}  // namespace

void InitFormatRecords() {
    (void)recordsFilled;
    // Zeroes every slot first, so just the slots whose neutral value is not 0 follow. Colour 0
    // would be black, and style or tab table 0 would be a real index.
    DefaultCharFormat = {};
    DefaultCharFormat[csSize] = 24;
    DefaultCharFormat[csUnderlineColor] = AutoColor;
    DefaultCharFormat[csCharStyle] = -1;
    DefaultCharFormat[csColor] = AutoColor;
    DefaultCharFormat[csHighlight] = AutoColor;
    DefaultCharFormat[csScale] = 100;
    DefaultCharFormat[csLanguage] = GetUserDefaultLangID();

    FillUndefined(UndefinedCharFormat);

    WriterBaseCharFormat = {};
    // With font and size undefined, ClearCharAttrsEqualTo against this record keeps any defined
    // font and size.
    WriterBaseCharFormat[csFont] = UndefinedAttr;
    WriterBaseCharFormat[csSize] = UndefinedAttr;
    WriterBaseCharFormat[csUnderlineColor] = AutoColor;
    WriterBaseCharFormat[csCharStyle] = -1;
    WriterBaseCharFormat[csColor] = AutoColor;
    WriterBaseCharFormat[csHighlight] = AutoColor;
    WriterBaseCharFormat[csScale] = 100;

    // The copies below depend on DefaultCharFormat being complete, including the user's language.
    LayoutScratchCharFormat = DefaultCharFormat;
    BoldCharFormat = DefaultCharFormat;
    BoldCharFormat[csBold] = 1;

    DefaultParFormat = {};
    DefaultParFormat[psLineSpacing] = 240;
    DefaultParFormat[psLineSpacingMode] = 1;
    DefaultParFormat[psOutlineLevel] = 9;
    DefaultParFormat[psTabTable] = -1;

    FillUndefined(UndefinedParFormat);

    DocBaseParFormat = {};
    // Undefined indents and alignment equal no defined value, so a difference against this record
    // keeps them even when they are 0.
    DocBaseParFormat[psFirstIndent] = UndefinedAttr;
    DocBaseParFormat[psLeftIndent] = UndefinedAttr;
    DocBaseParFormat[psRightIndent] = UndefinedAttr;
    DocBaseParFormat[psAlignment] = UndefinedAttr;
    DocBaseParFormat[psLineSpacing] = 240;
    DocBaseParFormat[psLineSpacingMode] = 1;
    DocBaseParFormat[psWidowControl] = 1;
    DocBaseParFormat[psOutlineLevel] = 9;
    DocBaseParFormat[psTabTable] = -1;

    // Must follow the filling of DocBaseParFormat; widow control is the single slot in which the
    // two differ.
    RtfBaseParFormat = DocBaseParFormat;
    RtfBaseParFormat[psWidowControl] = 0;

    TableCellParFormat = DefaultParFormat;
    TableCellParFormat[psTableLevel] = 1;
}

bool SameCharFormats(const TCharFormat& a, const TCharFormat& b) {
    if (!SameFace(a[csFont], b[csFont])) return false;
    for (int i = 1; i < CharFormatSlotCount; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// Can be applied to one format after another: a slot that has become undefined stays so, since it
// either differs from the next value or equals another undefined one. Sizes 24, 28 and 24 end as
// undefined.
void IntersectCharFormats(TCharFormat& a, const TCharFormat& b) {
    if (!SameFace(a[csFont], b[csFont])) a[csFont] = UndefinedAttr;
    for (int i = 1; i < CharFormatSlotCount; ++i)
        if (a[i] != b[i]) a[i] = UndefinedAttr;
}

// Values already in a win, the opposite of MergeCharFormat, where the source wins.
void MergeUndefinedCharAttrs(TCharFormat& a, const TCharFormat& b) {
    for (int i = CharFormatSlotCount - 1; i >= 0; --i)
        if (a[i] == UndefinedAttr && b[i] != UndefinedAttr) a[i] = b[i];
}

void ClearCharAttrsEqualTo(TCharFormat& a, const TCharFormat& base) {
    // An undefined font stays undefined either way; a defined one goes when
    // base names the same face.
    if (SameFace(a[csFont], base[csFont])) a[csFont] = UndefinedAttr;
    for (int i = 1; i < CharFormatSlotCount; ++i)
        if (a[i] == base[i]) a[i] = UndefinedAttr;
}

void IntersectParFormats(TParFormat& a, const TParFormat& b) {
    for (int i = 0; i < ParFormatSlotCount; ++i)
        if (a[i] != b[i]) a[i] = UndefinedAttr;
}

// Treats each slot alone, without the indent adjustment that MergeParFormat makes for hanging
// paragraphs.
void MergeUndefinedParAttrs(TParFormat& a, const TParFormat& b) {
    for (int i = ParFormatSlotCount - 1; i >= 0; --i)
        if (a[i] == UndefinedAttr && b[i] != UndefinedAttr) a[i] = b[i];
}

void ClearParAttrsEqualTo(TParFormat& a, const TParFormat& base) {
    // If the left indents are 720 and 1080 and both first indents are -360, nothing is cleared, so
    // the hang stays with its left indent. A first indent of 0 in both carries no hang and can go
    // alone.
    if (a[psFirstIndent] == base[psFirstIndent] && a[psLeftIndent] == base[psLeftIndent]) {
        a[psFirstIndent] = UndefinedAttr;
        a[psLeftIndent] = UndefinedAttr;
    } else if (a[psFirstIndent] == 0 && base[psFirstIndent] == 0) {
        a[psFirstIndent] = UndefinedAttr;
    }
    if (a[psLineSpacing] == base[psLineSpacing] &&
        a[psLineSpacingMode] == base[psLineSpacingMode]) {
        a[psLineSpacing] = UndefinedAttr;
        a[psLineSpacingMode] = UndefinedAttr;
    }
    // Starts after the first four slots, which were settled as pairs above; including them would
    // break those pairs up.
    for (int i = psRightIndent; i < ParFormatSlotCount; ++i)
        if (a[i] == base[i]) a[i] = UndefinedAttr;
}

namespace qrv {

// Without a font manager (scratch tools, tests of the model alone) every
// index is a font of its own in the ANSI character set.
Integer FontIdOfIndex(Integer fontIndex) {
    // The index must be valid for the font manager, so callers sort out UndefinedAttr beforehand,
    // as SameFace does.
    return FontManager ? FontManager->Entry(fontIndex).FontId : fontIndex;
}

Integer FontCharsetOfIndex(Integer fontIndex) {
    return FontManager ? FontManager->Entry(fontIndex).Charset : ANSI_CHARSET;
}

}  // namespace qrv
