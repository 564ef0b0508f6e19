#pragma once
// The paragraph content stream: a paragraph's text and character formatting
// in one byte buffer.
//
// The stream is a sequence of items. A run is one or more bytes, each an
// 8-bit character (never below 0x20) in the code page of the font in
// effect; it ends at the next 0x00 byte or at the end. A tag is 8 bytes:
// 0x00, a 16-bit little-endian code (readers look at its low byte), a 32-bit
// little-endian value, 0x01. The end byte lets a reader walk backwards: the
// item before offset p is a tag exactly when p >= 8 and byte p-1 is 0x01.
//
// Codes 0..22 set the character format slot of the same number for the
// characters that follow; 23..28 are characters; 29 and 30 open and close a
// marked object. Beside the stream a paragraph keeps a code array of one
// byte per character: a run byte is its own code, a character tag gives the
// code of the tables below. The values of tags 25, 27, 28, 29 and 30 are
// handles of the document's object table (TDocObjectTable); no other tag
// value is ever taken for an object.

#include <vector>

#include "document/model/DocObjectTable.h"
#include "foundation/styles/FormatRecords.h"
#include "foundation/system/Memory.h"
#include "platform/rtl/SysTypes.h"

constexpr int ContentTagSize = 8;

// The value of the whole tag at tag: its bytes 3 to 6, little-endian.
inline Cardinal ContentTagValue(const Byte* tag) {
    return Cardinal(tag[3]) | Cardinal(tag[4]) << 8 | Cardinal(tag[5]) << 16 | Cardinal(tag[6]) << 24;
}

// Tag codes (codes 0..22 are the character format slots).
enum : Byte {
    tcLastAttribute = 22,
    tcSpecialChar = 23,   // value: the character code
    tcWideChar = 24,      // value: a UTF-16 code unit
    tcSectionBreak = 25,  // value: the section the break ends
    tcCellEnd = 26,       // value: 0
    tcRowEnd = 27,        // value: the table row
    tcShape = 28,         // value: the inline shape
    tcOpenObject = 29,    // value: the marked object (TField)
    tcCloseObject = 30,   // value: the same object
};

// Sets of tag codes (bit n for code n) and of character codes.
constexpr Cardinal AttributeTags = 0x007FFFFF;
constexpr Cardinal CharacterTags = 0x1F800000;
constexpr Cardinal MarkerTags = 0x60000000;
constexpr Cardinal NonCharacterTags = 0x607FFFFF;
constexpr Cardinal ParEndingCodes = 0x0000003C;

// Character codes of the code array (codes 0x20..0xFF are run bytes).
enum : Byte {
    ccParEnd = 2,
    ccSectionBreak = 3,
    ccCellEnd = 4,
    ccRowEnd = 5,
    ccColumnBreak = 6,
    ccLineBreak = 7,
    ccPageBreak = 8,
    ccTab = 9,
    ccShape = 10,
    ccNoBreakSpace = 11,
    ccNoBreakHyphen = 12,
    ccEmDash = 13,
    ccEnDash = 14,
    ccOptionalHyphen = 15,
    ccAutoNoteMark = 16,
    ccWideChar = 17,
    ccEnSpace = 18,
    ccEmSpace = 19,
    ccQuarterEmSpace = 20,
};

// The content flags of a paragraph's flags word that normalising keeps.
enum : Word {
    pfNormalized = 0x0002,
    pfNeedsUnicode = 0x0008,      // a symbol-font run, a UTF-16 character or a SYMBOL field
    pfUnicodeValid = 0x0010,      // the UTF-16 copy is valid
    pfWordListValid = 0x0020,
    pfHasOffset = 0x0040,         // text with a non-zero vertical offset
    pfHasInlineShape = 0x0080,
    pfHasAnchors = 0x0100,        // anchors of floating shapes
    pfHasHorizontalRule = 0x0400,
};

// The UTF-16 copy holds one unit per character; the second byte of a
// double-byte character gives this invisible unit, so that the copy stays
// in step with the character indexes.
constexpr WideChar TrailByteFiller = 0x2060;

// One item of the stream.
struct TContentItem {
    Integer Offset = 0;
    Integer Length = 0;   // bytes of the run, or ContentTagSize
    bool IsTag = false;
    Byte Code = 0;        // tags: the code's low byte
    Cardinal Value = 0;   // tags: the value
};

// A shape placed in a paragraph, as normalising finds it: an inline shape
// (tag 28; AnchorField 0) or a floating shape anchored by a marked object of
// kind 7. The paragraph stores itself and CharIndex in the shape.
struct TShapePlacement {
    Cardinal Shape = 0;
    Integer CharIndex = 0;
    Cardinal AnchorField = 0;
};

// A read-only view of a stream; it stays valid while the buffer is not
// changed.
class TContentStream {
public:
    TContentStream(const Byte* data, Integer size) : data_(data), size_(size) {}
    explicit TContentStream(const TMemory& m) : data_(m.Data()), size_(m.Size()) {}

    const Byte* Data() const { return data_; }
    Integer Size() const { return size_; }

    // The item that starts at offset; false at the end. A tag cut short by
    // the end of the stream reads as a run.
    bool ItemAt(Integer offset, TContentItem& item) const;
    // The start of the item that ends at offset (offset > 0).
    Integer PreviousItemStart(Integer offset) const;

    // Run bytes plus character tags.
    Integer CharacterCount() const;
    // The offset of the item holding character index (clamped to
    // 0 .. charCount-1), past the attribute and marker tags before it.
    Integer OffsetOfChar(Integer index, Integer charCount) const;

    // Writes one UTF-16 unit per character to out. Run bytes are converted
    // with the code page of the character set of the font in effect (the
    // symbol set with 1252); tag 23 gives its value, tag 24 its unit, tags
    // 25..28 their character codes.
    void DecodeUnicode(WideChar* out) const;

    // The section that the paragraph's break ends: walking back from the end
    // over marker tags, the first other item when it is tag 25; nullptr else
    // (and for a handle that names no section).
    TDocObject* GetSectionBreak(const TDocObjectTable* objects) const;

    // The indexes of the characters that need the Unicode or symbol path:
    // run characters in a symbol-set font, UTF-16 characters and the
    // characters inside SYMBOL fields. Callers ask only when normalising set
    // pfNeedsUnicode.
    std::vector<Integer> GetSymbolCharIndexes(const TDocObjectTable* objects) const;

    // Brings the stream into normal form (unless flags holds pfNormalized):
    // marker tags stand before the attribute tags of the next character and
    // in nesting order; between two characters at most one tag per attribute
    // remains, and only when it changes the value in effect; attribute tags
    // at the end go. Recomputes the content flags and lists the shapes the
    // paragraph holds, in text order. Every inline shape sets
    // pfHasInlineShape; the paragraph, which knows its shapes, sets
    // pfHasHorizontalRule instead for the ones that are horizontal rules and
    // stores itself and the character index in each shape. objects may be
    // nullptr (no object resolves then).
    static void Normalize(TMemory& content, Word& flags, const TDocObjectTable* objects,
                          std::vector<TShapePlacement>& placements);

    // False when the stream holds no marker tag: no byte of it is a marker
    // code (29 or 30; run bytes never are). True may also mean a tag value
    // holding such a byte.
    static bool MayHoldMarkers(const Byte* data, Integer size);

    // Code-array queries: the automatic note mark anywhere; only page and
    // column breaks before index.
    static bool HasAutoNoteMark(const Byte* codes, Integer count);
    static bool OnlyBreaksBefore(const Byte* codes, Integer count, Integer index);

private:
    const Byte* data_;
    Integer size_;
};
