#pragma once
// TEditFieldOperation: exchanges a field's instruction text with the stored
// one; the field index is refreshed afterwards.

#include "document/model/operations/SubOperation.h"
#include "platform/rtl/SysTypes.h"

class TField;

class TEditFieldOperation : public TSubOperation {
public:
    using TSubOperation::TSubOperation;
    void Undo() override;

    TField* Field = nullptr;  // observed
    WideString Instruction;
};
