/*
 * Supplies the default redo, which works only where Undo reverses itself when repeated.
 */
#include "document/model/operations/SubOperation.h"

TSubOperation::~TSubOperation() = default;

void TSubOperation::Redo() {
    Undo();
}
