#pragma once
// TOperation: one user-visible action ("paste", "font format", ...) and
// the primitive changes (sub-operations) made while it was open, with the
// selection and caret before and after. Committed operations form the
// document's undo history (TDoc::UndoHistory).

#include <memory>
#include <vector>

#include "document/model/DocPosition.h"
#include "document/model/operations/SubOperation.h"
#include "foundation/tables/ResConst.h"
#include "platform/rtl/ObjectList.h"
#include "platform/rtl/SysTypes.h"

class TCompoundFragment;
class TDoc;
class TField;

// The operation kinds: OperationNames (ResConst.h) names each.
constexpr Integer OperationKindCount = OperationNameCount;

// Operation kinds the history code treats specially, and those the
// writers' own edits of a document are recorded as.
enum : Byte {
    okInsertPicture = 17,
    okDragDrop = 21,
    okFormatBookmarks = 43,
    okLockSelection = 65,
    okFastNavigation = 67,
};

// Operations with at least this many sub-operations show progress while
// they are undone or redone.
constexpr Integer LongOperationSize = 50;

// The result text one automatic field of an edited header or footer
// showed, with the field (observed: the document owns it while it is in
// the state the list was taken in).
struct TCapturedFieldResult {
    WideString Result;
    TField* Field = nullptr;
};
using TFieldResultList = std::vector<TCapturedFieldResult>;

// The serial of the newest operation created in this run (0 before the
// first one).
extern Cardinal OperationSerialCounter;

class TOperation {
public:
    // Takes the next serial and copies the document's selection and caret
    // as the state before; remembers the header/footer being edited.
    TOperation(TDoc* doc, Byte kind);
    TOperation(const TOperation&) = delete;
    TOperation& operator=(const TOperation&) = delete;
    // Clears the linked partner's back pointer, gives the selection copies
    // back to the pool and frees the sub-operations.
    ~TOperation();

    bool IsEmpty() const { return SubOperations.Empty(); }
    bool IsLong() const { return SubOperations.Count() >= LongOperationSize; }
    // The display name of the kind ("operation" for unknown kinds).
    const char* Name() const;

    // At commit: the header/footer being edited then and the results its
    // automatic fields show.
    void CaptureFieldResultsAfter();
    // Appends (result text, field) for every field with a type of
    // TDoc::UpdatableFieldTypes whose start marker lies in the edited
    // header/footer's story.
    void CaptureFieldResults(TFieldResultList& list) const;
    // The story shared by all pages shows one page's results at a time:
    // writes the recorded texts back into the fields of the object (in
    // the stored-results mode, recording nothing), so that the replayed
    // changes meet the text they were made in. Nothing for no list.
    void RestoreFieldResults(const TFieldResultList* list, TField* object);

    // Replays the sub-operations last to first and leaves the selection and
    // caret before for the post actions; undoes the linked partner in its own
    // document when it is that document's newest done entry. Long
    // operations show their progress unless a progress display runs.
    void Undo();
    // Replays the sub-operations first to last and leaves the selection and
    // caret at commit for the post actions; redoes the linked partner when it is the
    // next redo entry of its document.
    void Redo();

    // Taken while a header/footer was edited, at creation and at commit;
    // nullptr when none was.
    std::unique_ptr<TFieldResultList> FieldResultsBefore;
    std::unique_ptr<TFieldResultList> FieldResultsAfter;
    TField* EditedObjectBefore = nullptr;
    TField* EditedObjectAfter = nullptr;
    Cardinal Serial = 0;
    // Written by the typing code on the newest entry after a typing step:
    // a character other than a space inserted or a character above 32
    // deleted; a space inserted or a space or non-breaking space deleted;
    // the step was made by a deleting key.
    Byte CharStep = 0;
    Byte SeparatorStep = 0;
    Byte DeleteStep = 0;
    // 1: undone and redone together with the entry just before it.
    Byte Chained = 0;
    TObjectList<TSubOperation> SubOperations;
    TDoc* Doc;
    Byte Kind;
    // From the fragment pool; owned.
    TCompoundFragment* SelectionBefore = nullptr;
    TCompoundFragment* SelectionAfter = nullptr;
    TDocPosition CaretBefore;
    TDocPosition CaretAfter;
    // 1 when the view was allowed to scroll to the caret at commit.
    Byte Scrolls = 0;
    // The partner operation in another document (drag and drop between two
    // documents); each partner points to the other.
    TOperation* LinkedOperation = nullptr;
    TDoc* DocAfterUndo = nullptr;
    TDoc* DocAfterRedo = nullptr;

private:
    // The selection and caret the post actions put back.
    void NoteSelection(const TCompoundFragment& selection, const TDocPosition& caret);
};

// True for the kinds that leave the text unchanged (locking the selection,
// fast navigation).
bool IsContentPreservingOperation(const TOperation& operation);
