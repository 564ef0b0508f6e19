#pragma once
// TFastReplaceTextOperation: exchanges run characters of one paragraph with
// a text of the same length in place (a field result replaced by text of
// its own length), so no content is re-inserted.

#include "document/model/operations/SubOperation.h"
#include "platform/rtl/SysTypes.h"

class TFastReplaceTextOperation : public TSubOperation {
public:
    TFastReplaceTextOperation(TDoc* doc, Integer par, Integer offset, const AnsiString& text)
        : TSubOperation(doc), Par(par), Offset(offset), Text(text) {}
    // Swaps Text with the characters from Offset on, tags skipped.
    void Undo() override;

    Integer Par;
    Integer Offset;
    AnsiString Text;
};
