#pragma once
// TNoteSeparatorOperation: exchanges the document's note-separator flags.

#include "document/model/operations/SubOperation.h"
#include "platform/rtl/SysTypes.h"

class TNoteSeparatorOperation : public TSubOperation {
public:
    using TSubOperation::TSubOperation;
    void Undo() override;

    Byte Flags = 0;
};
