#pragma once
// TExchangeSectFormattingOperation: two sections swap their formatting:
// section format, page parameters, header/footer objects, page numbering
// and note settings. Running it again swaps them back.

#include "document/model/operations/SubOperation.h"

class TSection;

class TExchangeSectFormattingOperation : public TSubOperation {
public:
    TExchangeSectFormattingOperation(TDoc* doc, TSection* first, TSection* second)
        : TSubOperation(doc), First(first), Second(second) {}
    void Undo() override;

    TSection* First;  // observed
    TSection* Second;
};
