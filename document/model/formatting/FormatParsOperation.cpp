#include "document/model/formatting/FormatParsOperation.h"

#include <cstring>
#include <utility>

#include "document/model/Document.h"
#include "document/model/Par.h"

namespace {

Integer ReadAt(const Byte* data, Integer at) {
    Integer v;
    std::memcpy(&v, data + at, sizeof v);
    return v;
}

void WriteAt(Byte* data, Integer at, Integer v) { std::memcpy(data + at, &v, sizeof v); }

}  // namespace

void TFormatParsOperation::Undo() {
    // A changed table level joins or splits tables.
    Doc->ClearTableCache();
    Byte* data = Log.Data();
    const Integer size = Log.Size();
    bool anyCollapsedChanged = false;
    for (Integer at = 0; at + 8 <= size;) {
        const Integer index = ReadAt(data, at);
        const Integer count = ReadAt(data, at + 4);
        at += 8;
        TPar* par = Doc->Par(index);
        bool levelChanged = false;
        bool collapsedChanged = false;
        for (Integer i = 0; i < count; ++i, at += 8) {
            const Integer slot = ReadAt(data, at);
            Integer& value = par->Format[slot];
            const Integer stored = ReadAt(data, at + 4);
            WriteAt(data, at + 4, value);
            if (slot == psCollapsed && value != stored) collapsedChanged = true;
            value = stored;
            if (slot == psFirstIndent || slot == psLeftIndent || (slot >= psTabTable && slot <= psListLevel))
                Doc->SetFlag(sfListsStale, true);
            if (slot == psOutlineLevel) levelChanged = true;
        }
        // A heading that becomes body text cannot stay collapsed; the log
        // builder logs the collapsed slot with it, so undo folds it again.
        if (levelChanged && par->Format[psCollapsed] != 0 && par->Format[psOutlineLevel] == 9) {
            par->Format[psCollapsed] = 0;
            collapsedChanged = true;
        }
        anyCollapsedChanged = anyCollapsedChanged || collapsedChanged;
        Doc->MarkParChanged(index);
        par->ResetLines();
    }
    // A heading folded or unfolded (done or undone): the hidden blocks are
    // found again before the layout from its page on is redone.
    if (anyCollapsedChanged) Doc->UpdateCollapsedRanges();
    Doc->SetFlag(sfOutlineChanged, true);
}
