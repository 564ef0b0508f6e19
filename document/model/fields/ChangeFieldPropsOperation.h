#pragma once
// TChangeFieldPropsOperation: exchanges a field's type and instruction text
// with the stored ones.

#include "document/model/operations/SubOperation.h"
#include "platform/rtl/SysTypes.h"

class TField;

class TChangeFieldPropsOperation : public TSubOperation {
public:
    using TSubOperation::TSubOperation;
    void Undo() override;

    TField* Field = nullptr;  // observed
    Byte FieldType = 0;
    WideString Instruction;
};
