#pragma once
// TChangeDocPropsOperation: exchanges the document's properties with the
// stored record. The save and print records (last saved by, save date,
// print date, file size) stay as the document has them: they describe the
// file, not the edit.

#include "document/model/DocProps.h"
#include "document/model/operations/SubOperation.h"

class TChangeDocPropsOperation : public TSubOperation {
public:
    using TSubOperation::TSubOperation;
    void Undo() override;

    TDocProps Props;
};
