#pragma once
// TNullOperation: changes nothing; it only makes undo and redo lay the
// pages out again from the stored page on (replacing text by find and
// replace records one, so that the view catches up in both directions).

#include "document/model/operations/SubOperation.h"
#include "platform/rtl/SysTypes.h"

class TNullOperation : public TSubOperation {
public:
    using TSubOperation::TSubOperation;
    void Undo() override;

    Integer Page = 0;
};
