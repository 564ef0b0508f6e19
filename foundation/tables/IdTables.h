#pragma once
// Id-indexed text tables: compiled resources ("COMMANDHINTS",
// "COMMANDEXTHINTS", "EVENTNAMES", "HELPINDEX") that give a text for a
// numeric id. Little-endian layout:
//   0       count N
//   4       N ids, unsigned 32-bit, strictly ascending
//   4+4N    N words, in id order: (offset of the text from the table's
//           start) << 10 | the text's length in bytes (0..1023)
//   4+8N    the texts, 8-bit (code page 1252), without terminators
// A table shorter than its count says is read as far as it goes, and an
// entry whose text lies outside the table has an empty text.

#include "platform/res/Resources.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

// The text of the id (binary search), or an empty string when the table
// has no such id.
void LookupIdString(const TResourceData& table, Cardinal id, AnsiString& out);
// Clears the list and adds every entry in table order: the text, with the
// id as the entry's object (ObjectFromInt).
void LoadIdTable(const TResourceData& table, TStrings& list);
