#pragma once
// TChangeSectHeadersOperation: exchanges a section's six header/footer
// objects with the stored ones.

#include "document/model/Section.h"
#include "document/model/operations/SubOperation.h"

class TChangeSectHeadersOperation : public TSubOperation {
public:
    using TSubOperation::TSubOperation;
    void Undo() override;

    TSection* Section = nullptr;  // observed
    TField* HeaderFooters[HeaderFooterCount] = {};
};
