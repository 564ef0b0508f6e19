/*
 * Swapping keeps the replaced type and instruction stored, so a second Undo reapplies the change.
 */
#include "document/model/fields/ChangeFieldPropsOperation.h"

#include <utility>

#include "document/model/Document.h"
#include "document/model/fields/Field.h"

void TChangeFieldPropsOperation::Undo() {
    std::swap(Field->FieldType, FieldType);
    std::swap(Field->Instruction, Instruction);
}
