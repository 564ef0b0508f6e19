#pragma once
// TChangeRowRecordOperation: gives a table row another record (its cells'
// edges, borders and shading); every call of Undo exchanges the stored
// record with the row's.

#include "document/model/operations/SubOperation.h"
#include "document/structure/TableRow.h"
#include "platform/rtl/SysTypes.h"

class TChangeRowRecordOperation : public TSubOperation {
public:
    // The row whose end stands in paragraph rowEndPar gets record.
    TChangeRowRecordOperation(TDoc* doc, Integer rowEndPar, const TRowRecord& record);
    void Undo() override;

private:
    Integer rowEndPar_;
    TRowRecord record_;
};
