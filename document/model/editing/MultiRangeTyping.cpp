// Typing into several selected ranges: the placeholders and the typing at
// each of them.

#include "document/model/editing/MultiRangeTyping.h"

#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/fields/Field.h"
#include "document/model/undo/Operation.h"
#include "document/model/undo/OperationTypes.h"
#include "foundation/system/Memory.h"

namespace {

// The operation kind of typing ("text input"), also the name of the step
// that turns the ranges into placeholders.
constexpr Byte TypingKind = 15;

// The newest history entry, when the last call recorded one, goes back and
// forth together with the entry before it.
void ChainIfRecorded(TDoc& doc, Cardinal before) {
    if (doc.GetLastOperationId() != before && doc.UndoIndex >= 0) doc.UndoHistory[doc.UndoIndex]->Chained = 1;
}

}  // namespace

bool IsTypingPlaceholder(const TField& field) {
    return field.Kind == fkBookmark && (field.Flags & ffTypingPlaceholder) != 0;
}

bool TypeIntoRanges(TDoc& doc, const TMemory& text, Word flags, const std::function<void()>& afterEach) {
    if (doc.HasSelection() && (doc.Selection->GetCount() > 1 || doc.IsCellSelection(*doc.Selection))) {
        doc.NextOperationKind = TypingKind;
        doc.PerformOperation(otBeginOvertypeMulSelection);
    }
    if (!doc.Flag(sfOvertypeMulSelection)) return false;
    doc.UpdateFieldIndex();
    std::vector<TField*> placeholders;
    for (TField* field : doc.ObjectList)
        if (field && IsTypingPlaceholder(*field)) placeholders.push_back(field);
    if (placeholders.empty()) {
        doc.EndOvertypeMulSelection();
        return false;
    }
    // From the last to the first, so that typing leaves the places of the
    // placeholders before it where they are.
    TMemory typed;
    typed.AppendData(text.Data(), text.Size());
    for (auto it = placeholders.rbegin(); it != placeholders.rend(); ++it) {
        const TDocPosition at = doc.GetFieldRange(*it).Start;
        doc.Caret = at;
        doc.Select(at.Par, at.Offset, at.Par, at.Offset, slNoUIUpdate);
        const Cardinal before = doc.GetLastOperationId();
        doc.PerformOperation(otInsertTypedText, {&typed, &flags});
        ChainIfRecorded(doc, before);
        if (afterEach) {
            const Cardinal typedAt = doc.GetLastOperationId();
            afterEach();
            ChainIfRecorded(doc, typedAt);
        }
        // The placeholder goes on behind the typed text.
        TField* placeholder = *it;
        const TDocRange old = doc.GetFieldRange(placeholder);
        const TDocPosition behind = doc.Caret;
        if (CompareDocPositions(old.Start, behind) == 0) continue;
        doc.RunOperation(TypingKind, true, [&] {
            doc.RemoveField(placeholder, old);
            doc.InsertFieldObject(placeholder, behind, behind);
        });
    }
    return true;
}
