#pragma once
// Shared routines around the format records and the content stream: tests on
// whole records, the paragraph-format clipboard, and the two tag writers
// that every reader of a document format uses for each formatting change.

#include <memory>

#include "foundation/styles/FormatRecords.h"
#include "foundation/system/Memory.h"
#include "platform/rtl/SysTypes.h"

// Appends an 8-byte tag: 0x00, the code as a 16-bit little-endian number,
// the value (little-endian), 0x01.
void AppendContentTag(TMemory& stream, Word code, LongWord value);
// Appends one tag for each of the format's slots, in slot order.
void AppendCharFormatTags(TMemory& stream, const TCharFormat& format);
// Opens 8 bytes at offset and writes a tag there: 0x00, the code, the value
// at bytes 3-6, 0x01; byte 2, which readers ignore, is 0.
void InsertContentTag(TMemory& stream, Integer offset, Byte code, LongWord value);

// All 23 slots undefined.
bool IsCharFormatUndefined(const TCharFormat& f);
// At least one slot undefined.
bool CharFormatHasUndefined(const TCharFormat& f);
// All 22 slots undefined.
bool IsParFormatUndefined(const TParFormat& f);
// All 22 slots equal.
bool ParFormatsEqual(const TParFormat& a, const TParFormat& b);

// The program-wide clipboard of the copy and paste paragraph-format
// commands.
struct TParFormatClipboard {
    bool HasFormat = false;
    TParFormat Format{};
    AnsiString Name;
    // Created on first use; further copy commands fill it.
    std::unique_ptr<TMemory> Data;
};

extern TParFormatClipboard ParFormatClipboard;

// Copies the format into the clipboard without what pasting must never
// change (style, outline level, list, list level, table nesting, collapsed
// state), stores the name, empties the clipboard's buffer and marks the
// clipboard as holding a format.
void CopyParFormatToClipboard(const TParFormat& format, const AnsiString& name);
