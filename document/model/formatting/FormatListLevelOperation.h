#pragma once
// TFormatListLevelOperation: exchanges the character-format overrides of one
// level of a list definition with the stored ones (the label font).

#include "foundation/styles/FormatRecords.h"
#include "document/model/operations/SubOperation.h"
#include "platform/rtl/SysTypes.h"

class TAutoList;

class TFormatListLevelOperation : public TSubOperation {
public:
    using TSubOperation::TSubOperation;
    void Undo() override;

    TAutoList* List = nullptr;  // observed; the document owns it
    Integer Level = 0;
    TCharFormat CharFormat = UndefinedCharFormat;
};
