#pragma once
// TInsDelOperation: the one primitive that puts content into the text or
// takes it out. It holds a span while the span is out of the text (in the
// insertion-stream form) and points at it while it is in; every call of
// Undo exchanges the two states, so an insertion and a deletion are the
// same object started in opposite states.
//
// Insertion stream: content-stream items of the current paragraph, a raw
// 0x1D after each paragraph (outside any tag), optionally followed by 0x1E
// and the ended paragraph's 88-byte TParFormat; the bytes after the last
// 0x1D join the text after the insertion point.

#include <memory>
#include <vector>

#include "document/model/ContentStream.h"
#include "document/model/DocPosition.h"
#include "foundation/styles/FormatRecords.h"
#include "document/model/operations/SubOperation.h"
#include "foundation/system/Memory.h"
#include "platform/rtl/SysTypes.h"

class TPar;
class TSection;
class TTableRow;

// The raw bytes of the insertion stream.
constexpr Byte StreamParEnd = 0x1D;
constexpr Byte StreamParFormat = 0x1E;
// 0x1E and the 88-byte paragraph format after it.
constexpr Integer StreamParFormatSize = 89;
// MarkerCount before the markers at the insertion point were counted.
constexpr Integer MarkersNotCounted = static_cast<Integer>(0x80000000);

// Appends the character codes of content-stream items (run bytes, tags of
// characters) to codes; a 0x1D or 0x1E block ends nothing here: callers pass
// one paragraph's items.
void StreamToCharCodes(const Byte* data, Integer size, TMemory& codes);

// Calls visit(code, value) for every content tag of an insertion stream;
// the paragraph-format records between paragraphs are skipped.
template <class Visit>
void ForEachStreamTag(const TMemory& stream, Visit visit) {
    const Byte* data = stream.Data();
    const Integer size = stream.Size();
    Integer i = 0;
    while (i < size) {
        if (data[i] == StreamParFormat) {
            i += StreamParFormatSize;
            continue;
        }
        if (data[i] != 0 || i + ContentTagSize > size) {
            ++i;
            continue;
        }
        const Byte* value = data + i + 3;
        visit(data[i + 1],
              Cardinal(value[0]) | Cardinal(value[1]) << 8 | Cardinal(value[2]) << 16 | Cardinal(value[3]) << 24);
        i += ContentTagSize;
    }
}

class TInsDelOperation : public TSubOperation {
public:
    // inText 1: the span described by the fields is in the text; 0: the
    // producer fills SavedStream with it.
    TInsDelOperation(TDoc* doc, bool inText);
    // Frees the objects only the saved stream refers to (unless OwnsObjects
    // is 0).
    ~TInsDelOperation() override;

    void Undo() override;
    // Where producers put the caret: the end of the span while it is in the
    // text (before a collapsed block that the end falls into), else its
    // start.
    void GetCaretAfter(TDocPosition& out) const;

    Integer MarkerCount = MarkersNotCounted;
    Byte Story = 0;
    Byte InText = 0;
    Integer StartPar = 0;
    Integer StartOffset = 0;
    Integer EndPar = 0;
    Integer EndOffset = 0;
    Integer CharCount = 0;
    Integer ParCount = 0;
    Byte OwnsObjects = 1;
    TMemory SavedStream;
    // The sections of the saved stream's section breaks while they are out
    // of the document's section list; a producer that creates a section
    // for its stream hands it over here before the first exchange.
    std::vector<std::unique_ptr<TSection>> HeldSections;
    // The rows of the saved stream's row ends while they are out of the
    // document's row list.
    std::vector<std::unique_ptr<TTableRow>> HeldRows;

private:
    void RemoveInParagraph();
    void InsertInParagraph();
    void RemoveParagraphs();
    void InsertParagraphs();
    // Registers (inserting) or unregisters the objects the saved stream's
    // tags refer to.
    void SyncObjectLists(bool inserting);
    // Moves a row object between the document's row list and HeldRows
    // (rows the list does not own stay with their owner).
    void SyncRow(TTableRow* row, bool inserting);
    // Appends the paragraph whole (content, 0x1D, and its format when it
    // differs from last) to the saved stream; last becomes its format.
    void SaveParagraph(const TPar* par, TParFormat& last);
    // The paragraph's content becomes the saved stream from pos to the next
    // 0x1D (appended to what it holds when append), and its format the
    // 0x1E block after it, else prior; pos moves past both.
    void FillParagraph(TPar* par, Integer& pos, const TParFormat& prior, bool append);
    // Edge-format tags: every slot where EdgeFormats[from] differs from
    // EdgeFormats[other], with the value of EdgeFormats[from].
    void AppendEdgeTags(TMemory& stream, Integer offset, int from) const;
    // Deletes marker tags from offset up to the next character, keeping the
    // first keep of them (all go for MarkersNotCounted).
    static void DeleteMarkers(TMemory& stream, Integer offset, Integer keep);
    void RenumberFrom(Integer first);
    // Keeps the field index in step with the exchange that just ran:
    // paragraphs first..oldLast became first..oldLast + delta. Objects that
    // entered or left with the span leave it for a rebuild.
    void FollowInFieldIndex(bool markersMoved, Integer first, Integer oldLast, Integer delta);
    // Marks the list and outline flags for paragraphs first..last.
    void NoteParFlags(Integer first, Integer last, bool breakInList);
};
