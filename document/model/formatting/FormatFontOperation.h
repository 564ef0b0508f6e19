#pragma once
// TFormatFontOperation: gives the text of one range new character
// attributes.
//
// Performing (Redo) replays every paragraph's stream over the range: the
// tags of the changed attributes inside each paragraph's span are logged
// with their character positions and removed, tags with the new values go
// to the span's start and tags with the values in effect before the change
// to its end, so the text after the span keeps its look. A font keeps the
// character set of each run and changes only its face. Undo removes the
// tags of the changed attributes inside the spans again, puts the logged
// tags back and restores the values after the last span from RunFormat.

#include "document/model/DocPosition.h"
#include "foundation/styles/FormatRecords.h"
#include "document/model/operations/SubOperation.h"
#include "foundation/system/Memory.h"
#include "platform/rtl/SysTypes.h"

class TPar;

class TFormatFontOperation : public TSubOperation {
public:
    TFormatFontOperation(TDoc* doc, const TDocRange& range, const TCharFormat& format);
    void Undo() override;
    void Redo() override;

    // Per paragraph: its index and the byte length of its entries; then
    // per character position the position (32-bit) and a count byte,
    // followed by the code byte and the old value (32-bit) of each tag.
    TMemory Log;
    Integer FirstPar;
    Integer FirstOffset;
    Integer LastPar;
    Integer LastOffset;
    // UndefinedAttr: the attribute stays.
    TCharFormat NewFormat;
    // The values in effect after the last span before the change.
    TCharFormat RunFormat;
    // Off: the new font is set as it is, character set and all (the
    // character-set conversions choose the set themselves).
    bool KeepCharsets = true;

private:
    bool Changed(Integer slot) const { return NewFormat[slot] != UndefinedAttr; }
    // The span of the paragraph; false for one that is skipped.
    bool SpanOf(Integer index, Integer& start, Integer& end) const;
    void PrepareParagraphs();
    void PerformSpan(Integer index, Integer start, Integer end);
    // Removes the tags of changed attributes at the characters start to
    // end - 1.
    void RemoveChangedTags(TPar* par, Integer start, Integer end);
};
