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
#include "platform/rtl/List.h"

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
        // The placeholder comes out, the text goes in where it was, and the
        // placeholder goes back in behind the text: each step its own
        // operation, chained to the one before.
        TField* placeholder = *it;
        const TDocPosition at = doc.GetFieldRange(placeholder).Start;
        TList<TField> gone;
        gone.Add(placeholder);
        Cardinal before = doc.GetLastOperationId();
        doc.NextOperationKind = TypingKind;
        doc.PerformOperation(otRemoveFields, {&gone});
        ChainIfRecorded(doc, before);
        doc.Caret = at;
        doc.Select(at.Par, at.Offset, at.Par, at.Offset, slNoUIUpdate);
        before = doc.GetLastOperationId();
        doc.PerformOperation(otInsertTypedText, {&typed, &flags});
        ChainIfRecorded(doc, before);
        if (afterEach) {
            before = doc.GetLastOperationId();
            afterEach();
            ChainIfRecorded(doc, before);
        }
        before = doc.GetLastOperationId();
        doc.NextOperationKind = TypingKind;
        doc.PerformOperation(otInsertFieldObject, {placeholder});
        ChainIfRecorded(doc, before);
    }
    return true;
}
