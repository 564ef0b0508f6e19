/*
 * Clears the flag whatever its state, so repeated calls change nothing more.
 */
#include "document/model/operations/Deactivate_OvertypeMulSelection_Operation.h"

#include "document/model/Document.h"

void TDeactivate_OvertypeMulSelection_Operation::Undo() {
    Doc->SetFlag(sfOvertypeMulSelection, false);
}
