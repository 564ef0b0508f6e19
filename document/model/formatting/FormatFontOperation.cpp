/*
 * Rewrites attribute tags in paragraph content streams and logs what is needed to reverse that.
 * Redo normalizes the paragraphs and lets PerformSpan log, delete and insert tags span by span;
 * Undo walks the log with the same SpanOf limits. Both place tags by character position, since
 * byte offsets shift with every edit. Redo has to run before Undo, because it fills Log and
 * RunFormat.
 */
#include "document/model/formatting/FormatFontOperation.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/styles/FormatUtils.h"

namespace {

// A tag found in a span: where it stands and what it set.
struct TFoundTag {
    // Byte offset in the stream, valid only until the first edit; Pos counts characters and
    // outlives the edits.
    Integer Offset;
    Integer Pos;
    Byte Code;
    Integer Value;
};

// The font with newFont's face in the character set of charsetFont.
Integer FaceInCharset(Integer newFont, Integer charsetFont) {
    if (!FontManager || newFont < 0 || charsetFont < 0) return newFont;
    // A failed lookup falls back to newFont, so the face still changes even if the character set
    // cannot be kept.
    const Integer index =
        FontManager->GetFontIndexForCharset(qrv::FontIdOfIndex(newFont), qrv::FontCharsetOfIndex(charsetFont));
    return index < 0 ? newFont : index;
}

void InsertTagAtChar(TPar* par, Integer pos, Byte code, Integer value) {
    InsertContentTag(par->Content, par->StreamOffsetOfChar(pos), code, LongWord(value));
}

// The bound on code keeps the shift within the mask; larger codes count as no character.
bool IsCharacterTag(Byte code) { return code < 32 && ((CharacterTags >> code) & 1) != 0; }

// Copied bytewise because the log mixes single bytes with 32-bit values, which leaves many of them
// unaligned.
Integer ReadInteger(const Byte* data, Integer at) {
    Integer v;
    std::memcpy(&v, data + at, sizeof v);
    return v;
}

}  // namespace

TFormatFontOperation::TFormatFontOperation(TDoc* doc, const TDocRange& range, const TCharFormat& format)
    : TSubOperation(doc),
      FirstPar(range.Start.Par),
      FirstOffset(range.Start.Offset),
      LastPar(range.End.Par),
      LastOffset(range.End.Offset),
      NewFormat(format),
      RunFormat(UndefinedCharFormat) {}

// Yields a half-open span. For a range from paragraph 2, offset 5 to paragraph 4, offset 3,
// paragraph 2 gives 5 to its length, paragraph 3 its whole length and paragraph 4 gives 0 to 3.
// Row-end paragraphs and empty spans return false.
bool TFormatFontOperation::SpanOf(Integer index, Integer& start, Integer& end) const {
    const TPar* par = Doc->Par(index);
    const Integer length = par->Codes.Size();
    if (length == 1 && par->Codes.Data()[0] == ccRowEnd) return false;
    start = index == FirstPar ? FirstOffset : 0;
    end = index == LastPar ? std::min(LastOffset, length) : length;
    return start < end;
}

void TFormatFontOperation::PrepareParagraphs() {
    Doc->MarkParChanged(FirstPar);
    for (Integer i = FirstPar; i <= LastPar; ++i) {
        TPar* par = Doc->Par(i);
        par->ResetLines();
        par->NormalizeContent();
        par->SpellGeneration = 0;
    }
}

void TFormatFontOperation::PerformSpan(Integer index, Integer start, Integer end) {
    TPar* par = Doc->Par(index);
    TContentStream stream(par->Content);
    TContentItem item;
    TCharFormat running = DefaultCharFormat;
    TCharFormat atStart = DefaultCharFormat;
    TCharFormat atEnd = DefaultCharFormat;
    bool startSeen = false;
    bool endSeen = false;
    std::vector<TFoundTag> found;
    Integer chars = 0;
    for (Integer at = 0; stream.ItemAt(at, item); at += item.Length) {
        // Attribute tags take up no character position: they only update the running values. One
        // standing at start is logged, one standing at end is not.
        if (item.IsTag && item.Code <= tcLastAttribute) {
            if (Changed(item.Code) && chars >= start && chars < end)
                found.push_back({at, chars, item.Code, Integer(item.Value)});
            running[item.Code] = Integer(item.Value);
            continue;
        }
        if (item.IsTag && !IsCharacterTag(item.Code)) continue;
        const Integer n = item.IsTag ? 1 : item.Length;
        // Captured at the item that covers start, so tags standing directly before that character
        // are already included.
        if (!startSeen && start >= chars && start < chars + n) {
            atStart = running;
            startSeen = true;
        }
        // When end is the paragraph's length no item covers it, so endSeen stays false and no
        // restoring tags are written.
        if (!endSeen && end >= chars && end < chars + n) {
            atEnd = running;
            endSeen = true;
        }
        chars += n;
    }

    // The log entry: the paragraph, then the tags grouped by position.
    Log.AppendInteger(LongWord(index));
    // The length is unknown until the tags are written, so a zero holds its place and is
    // overwritten below.
    const Integer lengthAt = Log.Size();
    Log.AppendInteger(0);
    for (size_t i = 0; i < found.size();) {
        size_t j = i;
        while (j < found.size() && found[j].Pos == found[i].Pos) ++j;
        Log.AppendInteger(LongWord(found[i].Pos));
        Log.AppendByte(Byte(j - i));
        for (size_t k = i; k < j; ++k) {
            Log.AppendByte(found[k].Code);
            Log.AppendInteger(LongWord(found[k].Value));
        }
        i = j;
    }
    // Leaves out the length field itself: one position with two tags gives 4 + 1 + 2 * 5 = 15.
    const Integer entryLength = Log.Size() - lengthAt - 4;
    std::memcpy(Log.Data() + lengthAt, &entryLength, sizeof entryLength);

    // Deleting from the back keeps the remaining recorded offsets valid.
    for (size_t i = found.size(); i-- > 0;) par->Content.DeleteRange(found[i].Offset, ContentTagSize);
    // Fonts inside the span keep their runs' character sets.
    for (const TFoundTag& tag : found)
        if (tag.Code == csFont && tag.Pos > start)
            InsertTagAtChar(par, tag.Pos, csFont,
                            KeepCharsets ? FaceInCharset(NewFormat[csFont], tag.Value) : NewFormat[csFont]);
    // The font at start takes its character set from atStart; font tags logged exactly at start
    // were left out above, since this tag replaces them.
    for (Integer slot = 0; slot < CharFormatSlotCount; ++slot) {
        if (!Changed(slot)) continue;
        const Integer value =
            slot == csFont && KeepCharsets ? FaceInCharset(NewFormat[csFont], atStart[csFont]) : NewFormat[slot];
        InsertTagAtChar(par, start, Byte(slot), value);
    }
    if (endSeen) {
        for (Integer slot = 0; slot < CharFormatSlotCount; ++slot)
            if (Changed(slot)) InsertTagAtChar(par, end, Byte(slot), atEnd[slot]);
    }
    // Overwritten by each span, so after Redo it holds the values of the last one performed.
    RunFormat = atEnd;
    par->ResetLines();
    par->NormalizeContent();
}

void TFormatFontOperation::Redo() {
    PrepareParagraphs();
    Log.Clear();
    for (Integer i = FirstPar; i <= LastPar; ++i) {
        Integer start = 0;
        Integer end = 0;
        if (SpanOf(i, start, end)) PerformSpan(i, start, end);
    }
    Doc->SetFlag(sfListsStale, true);
    Doc->SetFlag(sfOutlineChanged, true);
}

// Has to count characters exactly as PerformSpan does, or the span limits would select other tags.
void TFormatFontOperation::RemoveChangedTags(TPar* par, Integer start, Integer end) {
    TContentStream stream(par->Content);
    TContentItem item;
    std::vector<Integer> offsets;
    Integer chars = 0;
    for (Integer at = 0; stream.ItemAt(at, item); at += item.Length) {
        if (item.IsTag && item.Code <= tcLastAttribute) {
            if (Changed(item.Code) && chars >= start && chars < end) offsets.push_back(at);
        } else if (!item.IsTag) {
            chars += item.Length;
        } else if (IsCharacterTag(item.Code)) {
            ++chars;
        }
    }
    for (size_t i = offsets.size(); i-- > 0;) par->Content.DeleteRange(offsets[i], ContentTagSize);
}

void TFormatFontOperation::Undo() {
    PrepareParagraphs();
    const Byte* data = Log.Data();
    for (Integer at = 0; at + 8 <= Log.Size();) {
        const Integer index = ReadInteger(data, at);
        const Integer length = ReadInteger(data, at + 4);
        at += 8;
        const Integer stop = at + length;
        Integer start = 0;
        Integer end = 0;
        TPar* par = Doc->Par(index);
        // The stored length lets a skipped paragraph's entries be jumped over without parsing
        // them.
        if (!SpanOf(index, start, end)) {
            at = stop;
            continue;
        }
        // The tags Redo put inside the span must go before the logged ones return, or both sets
        // would stand together.
        RemoveChangedTags(par, start, end);
        while (at < stop) {
            const Integer pos = ReadInteger(data, at);
            const Integer count = data[at + 4];
            at += 5;
            for (Integer k = 0; k < count; ++k, at += 5) InsertTagAtChar(par, pos, data[at], ReadInteger(data, at + 1));
        }
        // Text behind the last span gets its earlier values stated explicitly, whatever the
        // restored tags leave in effect there.
        if (index == LastPar && end < par->Codes.Size()) {
            for (Integer slot = 0; slot < CharFormatSlotCount; ++slot)
                if (Changed(slot)) InsertTagAtChar(par, end, Byte(slot), RunFormat[slot]);
        }
        par->ResetLines();
        par->NormalizeContent();
    }
    Doc->SetFlag(sfListsStale, true);
    Doc->SetFlag(sfOutlineChanged, true);
}
