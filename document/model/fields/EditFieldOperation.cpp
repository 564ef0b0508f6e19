/*
 * A second Undo reverses the first; each also marks the document's field index stale.
 */
#include "document/model/fields/EditFieldOperation.h"

#include <utility>

#include "document/model/Document.h"
#include "document/model/fields/Field.h"

void TEditFieldOperation::Undo() {
    std::swap(Field->Instruction, Instruction);
    Doc->SetFlag(sfFieldIndexStale, true);
}
