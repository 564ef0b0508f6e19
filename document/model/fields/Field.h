#pragma once
// TField: a marked object of the text (field, bookmark, note text, note
// reference mark, the note's own mark, header/footer story, locked-fragment
// marker, shape anchor, text-box story). The content stream opens it with tag 29 and closes
// it with tag 30, both carrying the object's handle; the text between the
// two is its content (for a field, the field result).

#include <initializer_list>

#include "document/model/DocObject.h"
#include "document/model/DocPosition.h"
#include "platform/rtl/SysTypes.h"

// TField kinds.
enum : Byte {
    fkField = 0,
    fkBookmark = 1,
    fkNoteText = 2,       // the whole text of one footnote or endnote
    fkNoteReference = 3,  // the mark in the text that refers to a note
    fkNoteOwnMark = 4,    // the number at the start of the note text
    fkHeaderFooter = 5,
    fkLockedFragment = 6,
    fkShapeAnchor = 7,
    // The text of a floating text box: paragraphs of the header/footer
    // story that no header or footer shows; the shape names the object
    // (TShape::TextStory) and the layout flows them inside its rectangle.
    fkTextBox = 8,
};

// "Any kind" and "any field type" in the queries.
constexpr Byte AnyFieldKind = 255;
constexpr Byte AnyFieldType = 255;

// Field types: the Word binary format's field type codes of the fields the
// program gives a meaning to.
enum : Byte {
    ftREF = 3,
    ftXE = 4,
    ftINDEX = 8,
    ftSTYLEREF = 10,
    ftTOC = 13,
    ftTITLE = 15,
    ftSUBJECT = 16,
    ftAUTHOR = 17,
    ftKEYWORDS = 18,
    ftCOMMENTS = 19,
    ftLASTSAVEDBY = 20,
    ftCREATEDATE = 21,
    ftSAVEDATE = 22,
    ftPRINTDATE = 23,
    ftNUMPAGES = 26,
    ftNUMWORDS = 27,
    ftNUMCHARS = 28,
    ftFILENAME = 29,
    ftDATE = 31,
    ftTIME = 32,
    ftPAGE = 33,
    ftPAGEREF = 37,
    ftSYMBOL = 57,
    ftSECTION = 65,
    ftSECTIONPAGES = 66,
    ftFILESIZE = 69,
    ftNOTEREF = 72,
    ftHYPERLINK = 88,
    ftLISTNUM = 90,
};

// TField::Flags.
enum : Byte {
    ffAutoNumbered = 0x01,        // a reference mark numbered automatically
    ffHiddenBookmark = 0x02,      // never listed among the bookmark names
    ffTypingPlaceholder = 0x04,   // placeholder of a multi-range typing operation
    ffFastNavigationMark = 0x08,
    ffLockedResult = 0x10,        // a field whose result updating leaves as it is
};

// TField::NoteKind.
enum : Byte {
    nkFootnote = 0,
    nkEndnote = 1,
};

// A set of field types (codes 0..95), as the queries take it.
struct TFieldTypeSet {
    Cardinal Bits[3] = {0, 0, 0};

    TFieldTypeSet() = default;
    TFieldTypeSet(std::initializer_list<Byte> types) {
        for (Byte t : types) Include(t);
    }
    void Include(Byte type) {
        if (type < 96) Bits[type >> 5] |= 1u << (type & 31);
    }
    bool Contains(Byte type) const { return type < 96 && (Bits[type >> 5] & (1u << (type & 31))) != 0; }
};

class TField : public TDocObject {
public:
    static constexpr TDocObjectKind ClassKind = TDocObjectKind::Field;

    TField() : TDocObject(ClassKind) {}
    TField(Byte kind, Byte fieldType) : TDocObject(ClassKind), Kind(kind), FieldType(fieldType) {}

    Byte Kind = fkField;
    // Start: paragraph and character offset of the start marker; end: of
    // the end marker. Kept by the field index; the page and line words are
    // not used.
    TDocRange Range{};
    // The innermost objects still open where the start and the end marker
    // stand (nullptr at top level); they differ only for objects that
    // overlap without nesting. Observed, recomputed by every full index
    // rebuild.
    TField* Parent = nullptr;
    TField* EndParent = nullptr;
    // A field result kept for restoring in the stored-results mode.
    WideString SavedResult;
    // Assigned by the web-page and eBook writers while they write.
    Integer AnchorNumber = 0;
    Integer ExportNoteNumber = 0;
    // Scratch counter of the collections; reset to 0 before each.
    Integer Mark = 0;
    // Kind 0: the field type (ft* codes).
    Byte FieldType = 0;
    // Kind 0: the field instruction ("PAGE \* roman"); kind 1: the bookmark
    // name.
    WideString Instruction;
    // Kind 2: footnote or endnote, and its reference mark (kind 3; observed).
    Byte NoteKind = nkFootnote;
    TField* Reference = nullptr;
    // Kind 3: the current automatic note number and the note text object
    // (kind 2; observed).
    Integer NoteNumber = 0;
    TField* Note = nullptr;
    Byte Flags = 0;
    // Kind 3: the current mark text (the formatted note number).
    AnsiString MarkText;
    // Kind 7: the handle of the floating shape anchored here.
    Cardinal AnchoredShape = 0;

    bool IsVisibleBookmark() const { return Kind == fkBookmark && (Flags & ffHiddenBookmark) == 0; }
};
