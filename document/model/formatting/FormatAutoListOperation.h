#pragma once
// TFormatAutoListOperation: exchanges the contents (single-level flag and
// levels) of one of the document's list definitions with an owned copy;
// the definition keeps its identity, handle and paragraphs.

#include <memory>

#include "document/model/AutoList.h"
#include "document/model/operations/SubOperation.h"

class TFormatAutoListOperation : public TSubOperation {
public:
    using TSubOperation::TSubOperation;
    void Undo() override;

    TAutoList* List = nullptr;  // observed; the document owns it
    std::unique_ptr<TAutoList> Copy;
};
