/*
 * Toggles the kind of each listed note, so a second call restores the first state, then flags the
 * field index and the selection's field lists as out of date.
 */
#include "document/model/operations/ConvertNotesOperation.h"

#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/fields/Field.h"

void TConvertNotesOperation::Undo() {
    for (TField* note : Notes) {
        note->NoteKind = note->NoteKind == nkFootnote ? nkEndnote : nkFootnote;
        if (!note->Reference) continue;
        const TDocRange range = Doc->GetFieldRange(note->Reference);
        // The kind is already toggled here, so a note whose reference has no paragraph in the text
        // still changes with the others.
        if (range.Start.Par < 0 || range.Start.Par >= Doc->ParCount()) continue;
        Doc->Par(range.Start.Par)->ResetLines(false);
        Doc->MarkParChanged(range.Start.Par);
    }
    Doc->SetFlag(sfFieldIndexStale, true);
    Doc->SelectionFieldListsCurrent = false;
}
