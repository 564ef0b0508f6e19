#pragma once
// A marked object of the text: the content stream opens it with tag 29 and
// closes it with tag 30 (both carrying the object's handle); the text between
// the two belongs to it.

#include "document/model/DocObject.h"
#include "platform/rtl/SysTypes.h"

// TField kinds.
enum : Byte {
    fkField = 0,
    fkBookmark = 1,
    fkNoteText = 2,
    fkNoteReference = 3,
    fkNoteOwnMark = 4,
    fkHeaderFooter = 5,
    fkLockedFragment = 6,
    fkShapeAnchor = 7,
};

// Word field codes of the field types the model looks at.
enum : Byte {
    ftXE = 4,
    ftTOC = 13,
    ftPAGE = 33,
    ftPAGEREF = 37,
    ftSYMBOL = 57,
    ftHYPERLINK = 88,
};

class TField : public TDocObject {
public:
    static constexpr TDocObjectKind ClassKind = TDocObjectKind::Field;

    TField() : TDocObject(ClassKind) {}
    TField(Byte kind, Byte fieldType) : TDocObject(ClassKind), Kind(kind), FieldType(fieldType) {}

    Byte Kind = fkField;
    // The Word field code (kind 0).
    Byte FieldType = 0;
    // Kind 7: the handle of the floating shape anchored here.
    Cardinal AnchoredShape = 0;
    // The field instruction ("PAGE \\* roman"); empty for other kinds.
    WideString Instruction;
};
