/*
 * Swaps type and instruction together, so the two stay matched and a second call restores both.
 */
#include "document/model/operations/ChangeFieldPropsOperation.h"

#include <utility>

#include "document/model/Document.h"
#include "document/structure/Field.h"

void TChangeFieldPropsOperation::Undo() {
    std::swap(Field->FieldType, FieldType);
    std::swap(Field->Instruction, Instruction);
}
