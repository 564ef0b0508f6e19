#pragma once
// TChangeDefLangOperation: exchanges the document's default language (the
// language slot of its default character format) with the stored one.

#include "document/model/operations/SubOperation.h"
#include "platform/rtl/SysTypes.h"

class TChangeDefLangOperation : public TSubOperation {
public:
    using TSubOperation::TSubOperation;
    void Undo() override;

    Integer Language = 0;
};
