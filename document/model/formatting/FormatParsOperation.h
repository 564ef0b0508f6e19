#pragma once
// TFormatParsOperation: changes paragraph format slots of some paragraphs.
//
// The change log lists, for every changed paragraph in paragraph order, its
// index, the number of changes n and n pairs of slot number and value (all
// 32-bit). Every call exchanges each logged value with the paragraph's
// slot, so the log holds the new values before the first call and the old
// ones afterwards.

#include "foundation/system/Memory.h"
#include "document/model/operations/SubOperation.h"
#include "platform/rtl/SysTypes.h"

class TFormatParsOperation : public TSubOperation {
public:
    TFormatParsOperation(TDoc* doc, const TMemory& log) : TSubOperation(doc) { Log.Assign(log); }
    void Undo() override;

    TMemory Log;
};
