#pragma once
// TAssignSectOperation: the target section takes the source section's
// formatting (section format, page parameters, header/footer objects, page
// numbering, note settings); undo gives the target back what it had.

#include "document/model/Section.h"
#include "document/model/operations/SubOperation.h"

class TAssignSectOperation : public TSubOperation {
public:
    using TSubOperation::TSubOperation;
    void Undo() override;
    void Redo() override;

    // The target's formatting before the last Redo.
    TSectionFormat Format;
    TPageParams PageParams;
    TField* HeaderFooters[HeaderFooterCount] = {};
    Byte PageNumberFormat = pnDecimal;
    Integer PageNumberStart = 0;
    TNoteSettings Footnotes;
    TNoteSettings Endnotes;
    TSection* Target = nullptr;  // observed
    TSection* Source = nullptr;

private:
    void MarkChange();
};
