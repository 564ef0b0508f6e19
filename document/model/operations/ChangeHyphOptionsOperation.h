#pragma once
// TChangeHyphOptionsOperation: exchanges the document's three hyphenation
// settings (option bits, zone, limit of consecutive hyphenated lines); every
// paragraph is broken into lines again.

#include "document/model/operations/SubOperation.h"
#include "platform/rtl/SysTypes.h"

class TChangeHyphOptionsOperation : public TSubOperation {
public:
    using TSubOperation::TSubOperation;
    void Undo() override;

    Integer Options = 0;
    Integer Zone = 0;
    Integer Limit = 0;
};
