#pragma once
// TFastReplaceTextOperation2: exchanges the kind of one break character (a
// paragraph end, column, line or page break, or a cell end) in place.

#include "document/model/operations/SubOperation.h"
#include "platform/rtl/SysTypes.h"

class TFastReplaceTextOperation2 : public TSubOperation {
public:
    TFastReplaceTextOperation2(TDoc* doc, Integer par, Integer offset, Byte code)
        : TSubOperation(doc), Par(par), Offset(offset), Code(code) {}
    // Rewrites the character's tag for Code and swaps the codes.
    void Undo() override;

    Integer Par;
    Integer Offset;
    Byte Code;
};
