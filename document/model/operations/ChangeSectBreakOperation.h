#pragma once
// TChangeSectBreakOperation: exchanges the break kind of the section that
// ends at a paragraph with the stored kind.

#include "document/model/operations/SubOperation.h"
#include "platform/rtl/SysTypes.h"

class TChangeSectBreakOperation : public TSubOperation {
public:
    TChangeSectBreakOperation(TDoc* doc, Integer par, Integer breakKind)
        : TSubOperation(doc), Par(par), BreakKind(breakKind) {}
    void Undo() override;

    Integer Par;
    Integer BreakKind;  // sbContinuous .. sbOddPage
};
