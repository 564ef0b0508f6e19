#pragma once
// The character and paragraph format records of the document model.
//
// All formatting is carried in two fixed-size records of signed 32-bit
// slots. Attribute tags of the paragraph content stream set one character
// slot each (the tag code is the slot number), every paragraph embeds a
// paragraph record, styles and list levels hold partial records, and
// selections report their common format with differing slots marked
// undefined. The records are copied and stored byte for byte (92 and 88
// bytes), so they hold nothing but their slots.

#include "platform/rtl/SysTypes.h"

// A slot value that is undefined: mixed within a selection, inherited in a
// style or list level, "leave unchanged" in a format passed to a formatting
// operation.
constexpr Integer UndefinedAttr = static_cast<Integer>(0x80000000u);
// Colour slots: automatic colour (no highlight in the highlight slot).
constexpr Integer AutoColor = static_cast<Integer>(0xFF000000u);
// Colour slots of find patterns and "(Any)" pickers only, never in text.
constexpr Integer AnyColor = static_cast<Integer>(0xFE000000u);

constexpr int CharFormatSlotCount = 23;
constexpr int ParFormatSlotCount = 22;

// Slot numbers of TCharFormat.
enum TCharSlot : int {
    csFont = 0,          // font-table index (fonts of one font id are one face)
    csSize = 1,          // half-points
    csBold = 2,
    csItalic = 3,
    csStrike = 4,
    csDoubleStrike = 5,
    csUnderline = 6,     // Word underline code
    csUnderlineColor = 7,
    csCharStyle = 8,     // style index; -1 none
    csSmallCaps = 9,
    csAllCaps = 10,
    csShadow = 11,
    csOutline = 12,
    csEmboss = 13,
    csEngrave = 14,
    csColor = 15,        // 0x00BBGGRR
    csHighlight = 16,
    csScript = 17,       // 0 normal, 1 superscript, 2 subscript
    csScale = 18,        // percent
    csSpacing = 19,      // twips after each character
    csOffset = 20,       // points; positive raises
    csKerning = 21,      // half-points; 0 no kerning
    csLanguage = 22,     // LANGID; 1024 no proofing
};

// Slot numbers of TParFormat.
enum TParSlot : int {
    psFirstIndent = 0,   // relative to the left indent; negative hangs
    psLeftIndent = 1,
    psLineSpacing = 2,   // see psLineSpacingMode
    psLineSpacingMode = 3,  // 1: multiple in 240ths; 0: >= 0 at least, < 0 exactly
    psRightIndent = 4,
    psAlignment = 5,     // 0 left, 1 centred, 2 right, 3 justified
    psKeepWithNext = 6,
    psKeepTogether = 7,
    psPageBreakBefore = 8,
    psWidowControl = 9,
    psNoHyphenation = 10,
    psSpaceBefore = 11,  // twips; -20 automatic
    psSpaceAfter = 12,
    psContextualSpacing = 13,
    psNoLineNumbers = 14,
    psStyle = 15,
    psOutlineLevel = 16, // 0..8 headings, 9 body text
    psTabTable = 17,     // shared tab table index; -1 none
    psList = 18,         // object handle of the list definition; 0 none
    psListLevel = 19,
    psTableLevel = 20,   // table nesting level
    psCollapsed = 21,
};

constexpr Integer AutoParSpacing = -20;

struct TCharFormat {
    Integer Slot[CharFormatSlotCount];

    Integer& operator[](int i) { return Slot[i]; }
    const Integer& operator[](int i) const { return Slot[i]; }
    friend bool operator==(const TCharFormat&, const TCharFormat&) = default;
};

struct TParFormat {
    Integer Slot[ParFormatSlotCount];

    Integer& operator[](int i) { return Slot[i]; }
    const Integer& operator[](int i) const { return Slot[i]; }
    friend bool operator==(const TParFormat&, const TParFormat&) = default;
};

static_assert(sizeof(TCharFormat) == 92, "character formats are stored as 92 bytes");
static_assert(sizeof(TParFormat) == 88, "paragraph formats are stored as 88 bytes");

// The shared records. Filled when the program starts (InitFormatRecords);
// the default character format's language is the user's language then.
extern TCharFormat DefaultCharFormat;       // every paragraph starts with it
extern TCharFormat UndefinedCharFormat;     // every slot undefined
extern TCharFormat WriterBaseCharFormat;    // baseline of the RTF and DOC writers
extern TCharFormat LayoutScratchCharFormat; // scratch of layout and painting
extern TCharFormat BoldCharFormat;          // the unloaded-picture placeholder
extern TParFormat DefaultParFormat;         // every new paragraph
extern TParFormat UndefinedParFormat;       // every slot undefined
extern TParFormat DocBaseParFormat;         // baseline of the DOC writer
extern TParFormat RtfBaseParFormat;         // baseline of the RTF writer
extern TParFormat TableCellParFormat;       // paragraphs of new table cells

// (Re)fills the shared records; the language slot takes the user's default
// language as it is now.
void InitFormatRecords();

// True when every slot is equal; two defined font indexes of the same font
// id count as equal.
bool SameCharFormats(const TCharFormat& a, const TCharFormat& b);
// Every slot of a that differs from b becomes undefined; a font of the same
// font id as b's is kept.
void IntersectCharFormats(TCharFormat& a, const TCharFormat& b);
// Every undefined slot of a takes b's value when b's is defined.
void MergeUndefinedCharAttrs(TCharFormat& a, const TCharFormat& b);
// Makes a a difference record against base: slots equal to base's (fonts:
// of the same font id) become undefined.
void ClearCharAttrsEqualTo(TCharFormat& a, const TCharFormat& base);

// Every slot of a that differs from b becomes undefined.
void IntersectParFormats(TParFormat& a, const TParFormat& b);
// Every undefined slot of a takes b's value when b's is defined.
void MergeUndefinedParAttrs(TParFormat& a, const TParFormat& b);
// Makes a a difference record against base. The indents go as a pair (a
// hanging indent means nothing without its left indent), and so do the line
// spacing and its mode.
void ClearParAttrsEqualTo(TParFormat& a, const TParFormat& base);

namespace qrv {

// The font id of a font-table index (entries that differ only in character
// set share it) and the character set of the entry.
Integer FontIdOfIndex(Integer fontIndex);
Integer FontCharsetOfIndex(Integer fontIndex);

}  // namespace qrv
