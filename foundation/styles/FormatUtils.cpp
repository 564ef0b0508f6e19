/*
 * Writes formatting changes as 8-byte tags into a content stream, tests whole format records and
 * fills the paragraph-format clipboard. Both tag writers make room in the stream first and then
 * share WriteTagBody for the bytes that do not depend on the code.
 */
#include "foundation/styles/FormatUtils.h"

TParFormatClipboard ParFormatClipboard;

namespace {

// Leaves bytes 1 and 2 to the caller. Code 1 with value 24 gives the bytes 00 01 00 18 00 00 00 01
// in hexadecimal.
void WriteTagBody(Byte* p, LongWord value) {
    p[0] = 0;
    p[3] = Byte(value);
    p[4] = Byte(value >> 8);
    p[5] = Byte(value >> 16);
    p[6] = Byte(value >> 24);
    p[7] = 1;
}

}  // namespace

void AppendContentTag(TMemory& stream, Word code, LongWord value) {
    Integer at = stream.Size();
    stream.SetSize(at + 8);
    // The pointer is taken after SetSize, since growing a buffer may move it.
    Byte* p = stream.Data() + at;
    WriteTagBody(p, value);
    p[1] = Byte(code);
    p[2] = Byte(code >> 8);
}

// Undefined slots are written too, so each call adds 23 tags, or 184 bytes.
void AppendCharFormatTags(TMemory& stream, const TCharFormat& format) {
    for (int slot = 0; slot < CharFormatSlotCount; ++slot)
        AppendContentTag(stream, static_cast<Word>(slot), static_cast<LongWord>(format[slot]));
}

void InsertContentTag(TMemory& stream, Integer offset, Byte code, LongWord value) {
    // The zeroed bytes supply byte 2, which is not written again below.
    Byte tag[8] = {};
    stream.InsertData(tag, offset, 8);
    Byte* p = stream.Data() + offset;
    WriteTagBody(p, value);
    p[1] = code;
}

bool IsCharFormatUndefined(const TCharFormat& f) {
    for (Integer v : f.Slot)
        if (v != UndefinedAttr) return false;
    return true;
}

bool CharFormatHasUndefined(const TCharFormat& f) {
    for (Integer v : f.Slot)
        if (v == UndefinedAttr) return true;
    return false;
}

bool IsParFormatUndefined(const TParFormat& f) {
    for (Integer v : f.Slot)
        if (v != UndefinedAttr) return false;
    return true;
}

bool ParFormatsEqual(const TParFormat& a, const TParFormat& b) {
    return a == b;
}

void CopyParFormatToClipboard(const TParFormat& format, const AnsiString& name) {
    TParFormatClipboard& c = ParFormatClipboard;
    c.Format = format;
    for (int slot : {psStyle, psOutlineLevel, psList, psListLevel, psTableLevel, psCollapsed})
        c.Format[slot] = UndefinedAttr;
    c.Name = name;
    if (!c.Data) c.Data = std::make_unique<TMemory>();
    c.Data->Clear();
    c.HasFormat = true;
}
