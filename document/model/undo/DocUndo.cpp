// TDoc: recording operations and walking the undo history.

#include <cstdlib>
#include <optional>

#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/DocScopes.h"
#include "document/model/undo/Operation.h"
#include "document/model/undo/OperationScope.h"
#include "foundation/settings/Options.h"

namespace {

bool CaretsAfterAdjacent(const TOperation& a, const TOperation& b) {
    return a.CaretAfter.Par == b.CaretAfter.Par && std::abs(a.CaretAfter.Offset - b.CaretAfter.Offset) <= 1;
}

// Whether the typing step `older` belongs to the same undo group as the
// step `newer` just after it. A word goes with the separator typed before
// it, and a separator typed last goes with the word before it: n and s
// count the steps and separator steps already taken in this call, seen
// from the newer side (undo) or from the older side (redo).
bool GroupsOnUndo(const TOperation& older, const TOperation& newer, Integer n, Integer s) {
    if (older.DeleteStep != newer.DeleteStep) return false;
    const bool typing = (older.CharStep && newer.CharStep) ||
                        (older.CharStep && newer.SeparatorStep && n == 1 && s == 1) ||
                        (older.SeparatorStep && newer.CharStep && s == 0);
    return typing && CaretsAfterAdjacent(older, newer);
}

bool GroupsOnRedo(const TOperation& older, const TOperation& newer, Integer n, Integer s) {
    if (older.DeleteStep != newer.DeleteStep) return false;
    const bool typing = (older.CharStep && newer.CharStep) ||
                        (older.CharStep && newer.SeparatorStep && s == 0) ||
                        (older.SeparatorStep && newer.CharStep && n == 1 && s == 1);
    return typing && CaretsAfterAdjacent(older, newer);
}

bool GroupUndoOn() {
    return (Options.Edit.Flags & efGroupUndo) != 0;
}

// Markers that record states above the current one can no longer be
// reached once those entries are gone.
void DropMarkerAbove(Integer& marker, Integer undoIndex) {
    if (marker != NoUndoMark && marker > undoIndex) marker = NoUndoMark;
}

}  // namespace

void TDoc::OpenOperation(TOperation* operation) {
    OpenOperations.push_back(operation);
    CurrentOperation = operation;
}

void TDoc::AddSubOperation(std::unique_ptr<TSubOperation> sub) {
    if (CurrentOperation) CurrentOperation->SubOperations.Add(std::move(sub));
}

void TDoc::CloseOperation() {
    if (!OpenOperations.empty()) OpenOperations.pop_back();
    CurrentOperation = OpenOperations.empty() ? nullptr : OpenOperations.back();
}

bool TDoc::RunOperation(Byte kind, bool chained, const std::function<void()>& body) {
    auto opened = std::make_unique<TOperation>(this, kind);
    opened->Chained = chained ? 1 : 0;
    TOperationScope scope(*this, std::move(opened));
    body();
    std::unique_ptr<TOperation> operation = scope.Close();
    const bool recorded = !operation->IsEmpty();
    // A body that changed nothing and noted nothing (the corrections after
    // a typed space finding none to make) leaves the view as it is drawn:
    // the post actions would otherwise repaint all of it, not knowing what
    // changed. A selection would be collapsed, so it is repainted.
    std::optional<TStateFlagScope> unchanged;
    if (!recorded && PostActions->Untouched() && !HasSelection() && EditedHeaderFooter == nullptr &&
        !Flag(sfListsStale))
        unchanged.emplace(*this, sfNoPostRepaint);
    // The post actions place the caret and the selection first, so that the
    // history entry keeps where they are after the change: redo puts them
    // back there.
    ApplyPostActions();
    CommitOperation(std::move(operation));
    return recorded;
}

void TDoc::CommitOperation(std::unique_ptr<TOperation> operation) {
    if (!operation || operation->IsEmpty()) return;
    SetModified(true);
    // A document without history keeps the change and forgets the record.
    if (!KeepsHistory()) return;
    operation->SelectionAfter->Assign(*Selection);
    operation->CaretAfter = Caret;
    operation->Scrolls = Flag(sfNoScrollToCaret) ? 0 : 1;
    ClearRedoEntries();
    UndoHistory.Add(std::move(operation));
    ++UndoIndex;
    SetFlag(sfChangedSinceSafeCopy, true);
    SetFlag(sfUntouched, false);
    RequestUIUpdate();
}

bool TDoc::CanUndo() const {
    return UndoIndex >= 0;
}

bool TDoc::CanRedo() const {
    return UndoIndex < UndoHistory.Count() - 1;
}

Cardinal TDoc::GetLastOperationId() const {
    return UndoHistory.Empty() ? 0 : UndoHistory.Last()->Serial;
}

Cardinal TDoc::GetNextRedoOperationId() const {
    return CanRedo() ? UndoHistory[UndoIndex + 1]->Serial : 0;
}

void TDoc::Undo(bool applyPostActions) {
    BeginSensitiveOperation();
    const TOperation* last = nullptr;
    SetFlag(sfUndoRunning, true);
    SetFlag(sfUndoRedoRunning, true);
    Integer n = 0;
    Integer s = 0;
    while (UndoIndex >= 0) {
        TOperation* x = UndoHistory[UndoIndex];
        last = x;
        SetFlag(sfKeepSelectedShapes, false);
        x->Undo();
        --UndoIndex;
        ++n;
        if (x->SeparatorStep) ++s;
        if (UndoIndex < 0) break;
        const TOperation* p = UndoHistory[UndoIndex];
        if (!(GroupUndoOn() && GroupsOnUndo(*p, *x, n, s)) && !x->Chained) break;
    }
    if (last && n == 1 && (last->CharStep || last->SeparatorStep)) SetFlag(sfTypingStepReplayed, true);
    if (applyPostActions) ApplyPostActionsAfter(last);
    SetFlag(sfUndoRunning, false);
    SetFlag(sfUndoRedoRunning, false);
    SetFlag(sfTypingStepReplayed, false);
    if (applyPostActions) {
        SetModified(UndoIndex != SavedUndoIndex);
        if (!Flag(sfLinkedStep)) UpdateUI();
    }
    FinishHistoryStep();
}

void TDoc::Redo() {
    BeginSensitiveOperation();
    const TOperation* last = nullptr;
    SetFlag(sfUndoRedoRunning, true);
    Integer n = 0;
    Integer s = 0;
    while (CanRedo()) {
        TOperation* x = UndoHistory[UndoIndex + 1];
        last = x;
        SetFlag(sfKeepSelectedShapes, false);
        x->Redo();
        ++UndoIndex;
        ++n;
        if (x->SeparatorStep) ++s;
        if (!CanRedo()) break;
        const TOperation* next = UndoHistory[UndoIndex + 1];
        if (!(GroupUndoOn() && GroupsOnRedo(*x, *next, n, s)) && !next->Chained) break;
    }
    if (last && n == 1 && (last->CharStep || last->SeparatorStep)) SetFlag(sfTypingStepReplayed, true);
    ApplyPostActionsAfter(last);
    SetFlag(sfUndoRedoRunning, false);
    SetFlag(sfTypingStepReplayed, false);
    SetModified(UndoIndex != SavedUndoIndex);
    if (!Flag(sfLinkedStep)) UpdateUI();
    FinishHistoryStep();
}

void TDoc::UndoAll() {
    BeginSensitiveOperation();
    SetFlag(sfUndoRunning, true);
    SetFlag(sfUndoRedoRunning, true);
    const TOperation* last = nullptr;
    for (; UndoIndex >= 0; --UndoIndex) {
        last = UndoHistory[UndoIndex];
        UndoHistory[UndoIndex]->Undo();
    }
    ApplyPostActionsAfter(last);
    SetFlag(sfUndoRunning, false);
    SetFlag(sfUndoRedoRunning, false);
    SetModified(UndoIndex != SavedUndoIndex);
    UpdateUI();
    FinishHistoryStep();
}

void TDoc::RedoAll() {
    BeginSensitiveOperation();
    SetFlag(sfUndoRedoRunning, true);
    const TOperation* last = nullptr;
    for (; CanRedo(); ++UndoIndex) {
        last = UndoHistory[UndoIndex + 1];
        UndoHistory[UndoIndex + 1]->Redo();
    }
    ApplyPostActionsAfter(last);
    SetFlag(sfUndoRedoRunning, false);
    SetModified(UndoIndex != SavedUndoIndex);
    UpdateUI();
    FinishHistoryStep();
}

void TDoc::ApplyPostActionsAfter(const TOperation* last) {
    // Nothing was replayed: no notes to act on.
    if (!last) return;
    // A step that did not scroll when it was made does not scroll back.
    const bool hold = last->Scrolls != 1;
    if (hold) PushStateFlagOn(sfNoScrollToCaret);
    ApplyPostActions();
    if (hold) PopStateFlag();
}

void TDoc::FinishHistoryStep() {
    SetFlag(sfChangedSinceSafeCopy, UndoIndex != SafeCopyUndoIndex);
    SetFlag(sfUntouched, false);
    SpellCheckState = SpellCheckFromTop;
    EndSensitiveOperation();
}

void TDoc::ClearUndo() {
    // A marker at or above the current entry keeps naming the same state
    // once the entries below it are gone; the current state itself becomes
    // -1, the state with nothing left to undo.
    for (Integer* marker : {&SavedUndoIndex, &SafeCopyUndoIndex, &BackupUndoIndex}) {
        if (*marker == NoUndoMark) continue;
        *marker = *marker >= UndoIndex ? *marker - UndoIndex - 1 : NoUndoMark;
    }
    for (; UndoIndex >= 0; --UndoIndex) UndoHistory.Delete(UndoIndex);
    RequestUIUpdate();
}

void TDoc::ClearRedo() {
    ClearRedoEntries();
    RequestUIUpdate();
}

void TDoc::ClearRedoEntries() {
    for (Integer* marker : {&SavedUndoIndex, &SafeCopyUndoIndex, &BackupUndoIndex}) DropMarkerAbove(*marker, UndoIndex);
    while (UndoHistory.Count() - 1 > UndoIndex) UndoHistory.Delete(UndoHistory.Count() - 1);
}
