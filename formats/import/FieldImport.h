#pragma once
// Marked objects while reading: fields made from their instruction texts
// (the field name always in English capitals, French, German and Spanish
// numeric-format switch words translated), the objects still open closed
// at the end of a paragraph, and the test whether an object opened at the
// very start of the current paragraph.

#include "platform/rtl/SysTypes.h"

class TField;
struct TLoadContext;

// The field type of a linked picture (INCLUDEPICTURE), which the readers
// make and the repairs after reading fetch.
constexpr Byte IncludePictureFieldType = 67;

// Type 255 asks for the type of the instruction's first word. A new field
// (owned by the document) opened at the end of CurPar, or nullptr for an
// empty instruction, an unknown word, or an index entry or table of
// contents where suppressIndexAndToc says none are wanted. SHAPE fields
// go to the removal list.
TField* CreateImportedField(TLoadContext& context, const WideString& instruction, Byte type,
                            bool suppressIndexAndToc);

// Closes every open object at the end of CurPar, the last opened first.
void CloseOpenObjects(TLoadContext& context);

// True when an open tag of the object stands among the tags before
// CurPar's first character.
bool IsObjectOpenedAtParStart(const TLoadContext& context, const TField* object);

// The instruction with its field name and switch words in English.
WideString TranslateFieldInstruction(const WideString& instruction, Byte type);

// The base text of an EQ field that sets a phonetic guide over it
// (EQ ... \o\ad(\s\up 10(guide),base)), which is what the field shows
// when a file stores no result for it; empty for any other instruction.
WideString PhoneticGuideBaseText(const WideString& instruction);

// What a field whose file stores no result shows: a phonetic guide's base
// text, or the display text of a MACROBUTTON (the words after the macro's
// name); empty for any other field.
WideString FieldTextWithoutResult(const WideString& instruction);
