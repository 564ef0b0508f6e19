/*
 * Replays one recorded action in either direction. Creation snapshots the selection, the caret
 * and, while a header or footer is edited, the results its fields show; TDoc::CommitOperation
 * fills in the selection and caret afterwards. A replay first restores the field results of the
 * side it starts from, then runs the sub-operations, leaves a selection and caret for the post
 * actions, and last steps a linked partner through its own document's history. The callers in TDoc
 * move UndoIndex, and only after the replay returns.
 */
#include "document/model/undo/Operation.h"

#include "document/model/CompoundFragment.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/DocScopes.h"
#include "document/model/Par.h"
#include "document/model/fields/Field.h"
#include "document/model/undo/PostActions.h"

Cardinal OperationSerialCounter = 0;

// The counter is raised before use, so the first serial is 1 and 0 stays free for TDoc's "no such
// entry" answers.
TOperation::TOperation(TDoc* doc, Byte kind) : Serial(++OperationSerialCounter), Doc(doc), Kind(kind) {
    SelectionBefore = AcquireCompoundFragment();
    SelectionBefore->Assign(*doc->Selection);
    SelectionAfter = AcquireCompoundFragment();
    CaretBefore = doc->Caret;
    EditedObjectBefore = doc->EditedHeaderFooter;
    if (EditedObjectBefore) {
        FieldResultsBefore = std::make_unique<TFieldResultList>();
        CaptureFieldResults(*FieldResultsBefore);
    }
}

TOperation::~TOperation() {
    // The partner sits in another document's history and can outlive this entry; with a null link
    // it replays alone.
    if (LinkedOperation) LinkedOperation->LinkedOperation = nullptr;
    ReleaseCompoundFragment(SelectionBefore);
    ReleaseCompoundFragment(SelectionAfter);
    // Newest first, mirroring the order the changes were made in.
    for (Integer i = SubOperations.Count() - 1; i >= 0; --i) SubOperations.Delete(i);
}

const char* TOperation::Name() const {
    return Kind < OperationKindCount ? OperationNames[Kind] : OperationNames[0];
}

void TOperation::CaptureFieldResultsAfter() {
    EditedObjectAfter = Doc->EditedHeaderFooter;
    // The list stays null here, which RestoreFieldResults takes as nothing to restore.
    if (!EditedObjectAfter) return;
    FieldResultsAfter = std::make_unique<TFieldResultList>();
    CaptureFieldResults(*FieldResultsAfter);
}

void TOperation::CaptureFieldResults(TFieldResultList& list) const {
    TDocRange story;
    if (!Doc->GetEditedObjectRange(story)) return;
    const TFieldTypeSet& types = TDoc::UpdatableFieldTypes();
    for (Integer p = story.Start.Par; p <= story.End.Par; ++p) {
        TPar* par = Doc->Par(p);
        par->NormalizeContent();
        const TContentStream stream(par->Content);
        TContentItem item;
        for (Integer at = 0; stream.ItemAt(at, item); at += item.Length) {
            if (!item.IsTag || item.Code != tcOpenObject) continue;
            TField* field = Doc->Objects.FindAs<TField>(item.Value);
            if (!field || field->Kind != fkField || !types.Contains(field->FieldType)) continue;
            list.push_back({Doc->GetRangeTextW(Doc->GetFieldRange(field), 0), field});
        }
    }
}

void TOperation::RestoreFieldResults(const TFieldResultList* list, TField* object) {
    if (!list) return;
    Integer first = 0;
    Integer last = 0;
    if (!object || !Doc->GetHeaderFooterSpan(object, first, last)) return;
    // The membership test compares pointers before any dereference, so a field no longer in the
    // document is skipped.
    for (auto entry = list->rbegin(); entry != list->rend(); ++entry)
        if (Doc->Fields.IndexOf(entry->Field) >= 0) entry->Field->SavedResult = entry->Result;
    TDocRange range;
    MakeDocRange(first, 0, last, Doc->GetParLength(last), range);
    const TStateFlagScope stored(*Doc, sfStoredResults);
    const TNonRecordingScope unrecorded(*Doc);
    Doc->UpdateFields(nullptr, &range, TDoc::UpdatableFieldTypes());
}

// Each replay overwrites these notes. When TDoc::Undo takes several grouped steps, the selection
// and caret before the oldest one remain.
void TOperation::NoteSelection(const TCompoundFragment& selection, const TDocPosition& caret) {
    TPostActions& notes = Doc->GetPostActions();
    notes.Selection->Assign(selection);
    notes.CaretTarget = caret;
}

void TOperation::Undo() {
    const TDocPosition caret = Doc->Caret;
    RestoreFieldResults(FieldResultsAfter.get(), EditedObjectAfter);
    Doc->Caret = caret;
    const Integer count = SubOperations.Count();
    const bool progress = IsLong() && !Doc->IsProgressActive();
    if (progress) Doc->BeginProgress(count, AnsiString("Undoing ") + Name() + " ...");
    // Backwards, so that each change meets the document as it left it. With 60 sub-operations, i =
    // 59 reports position 1 and i = 0 reports 60.
    for (Integer i = count - 1; i >= 0; --i) {
        // Only the last sub-operation that asks for a scroll point gets it.
        Doc->GetPostActions().ScrollPointX = NoPostActionValue;
        SubOperations[i]->Undo();
        if (progress) Doc->SetProgressPosition(count - i);
    }
    if (progress) Doc->EndProgress();
    NoteSelection(*SelectionBefore, CaretBefore);
    TOperation* partner = LinkedOperation;
    // The flag marks a step started by the partner. This entry is still its document's newest done
    // one until Undo returns, so without the test the two would keep calling each other.
    if (!partner || Doc->Flag(sfLinkedStep)) return;
    TDoc* other = partner->Doc;
    // If the other document has newer steps on top, say the partner at 4 and UndoIndex at 6, it is
    // left alone rather than losing the wrong step.
    if (other->UndoIndex < 0 || other->UndoHistory[other->UndoIndex] != partner) return;
    other->PushStateFlagOn(sfLinkedStep);
    other->Undo(true);
    other->PopStateFlag();
    TDoc::SetDocToActivate(DocAfterUndo);
}

void TOperation::Redo() {
    const TDocPosition caret = Doc->Caret;
    RestoreFieldResults(FieldResultsBefore.get(), EditedObjectBefore);
    Doc->Caret = caret;
    const Integer count = SubOperations.Count();
    const bool progress = IsLong() && !Doc->IsProgressActive();
    if (progress) Doc->BeginProgress(count, AnsiString("Redoing ") + Name() + " ...");
    for (Integer i = 0; i < count; ++i) {
        Doc->GetPostActions().ScrollPointX = NoPostActionValue;
        SubOperations[i]->Redo();
        if (progress) Doc->SetProgressPosition(i + 1);
    }
    if (progress) Doc->EndProgress();
    NoteSelection(*SelectionAfter, CaretAfter);
    TOperation* partner = LinkedOperation;
    if (!partner || Doc->Flag(sfLinkedStep)) return;
    TDoc* other = partner->Doc;
    // With nothing done UndoIndex is -1, so the candidate is entry 0; with three entries all done
    // it is 3, past the end, and the partner is not redone.
    const Integer next = other->UndoIndex + 1;
    if (next >= other->UndoHistory.Count() || other->UndoHistory[next] != partner) return;
    other->PushStateFlagOn(sfLinkedStep);
    other->Redo();
    other->PopStateFlag();
    TDoc::SetDocToActivate(DocAfterRedo);
}

// A kind not listed here counts as changing the text.
bool IsContentPreservingOperation(const TOperation& operation) {
    return operation.Kind == okLockSelection || operation.Kind == okFastNavigation;
}
