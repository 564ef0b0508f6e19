/*
 * Redo runs Undo again, so Undo must work as an exchange.
 */
#include "document/model/SubOperation.h"

TSubOperation::~TSubOperation() = default;

void TSubOperation::Redo() {
    Undo();
}
