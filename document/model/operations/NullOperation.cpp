/*
 * Hands the stored page to the post-actions and resets their repaint range.
 */
#include "document/model/operations/NullOperation.h"

#include "document/model/Document.h"
#include "document/model/undo/PostActions.h"

void TNullOperation::Undo() {
    TPostActions& notes = Doc->GetPostActions();
    notes.FirstChangedPage = Page;
    notes.RepaintRange = TDocRange{};
}
