#pragma once
// TDeactivate_OvertypeMulSelection_Operation: ends typing over several
// selected ranges. Not an exchange: every direction leaves the mode off.

#include "document/model/operations/SubOperation.h"

class TDeactivate_OvertypeMulSelection_Operation : public TSubOperation {
public:
    using TSubOperation::TSubOperation;
    void Undo() override;
};
