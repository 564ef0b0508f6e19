#include "document/model/operations/FastReplaceTextOperation2.h"

#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"

void TFastReplaceTextOperation2::Undo() {
    // A cell end exchanged for another break changes the table.
    Doc->ClearTableCache();
    TPar* p = Doc->Par(Par);
    const Integer pos = p->StreamOffsetOfChar(Offset);
    Byte* tag = p->Content.Data() + pos;
    const bool cellEnd = Code == ccCellEnd;
    const Cardinal value = cellEnd ? 0 : Code;
    tag[1] = cellEnd ? tcCellEnd : tcSpecialChar;
    tag[2] = 0;
    for (int k = 0; k < 4; ++k) tag[3 + k] = static_cast<Byte>(value >> (8 * k));
    Byte& entry = p->Codes.Data()[Offset];
    const Byte old = entry;
    entry = Code;
    Code = old;
    p->Flags &= static_cast<Word>(~(pfUnicodeValid | pfWordListValid | pfNormalized));
    if (old == ccPageBreak || old == ccColumnBreak || old == ccLineBreak) {
        // The break that went may have ended a line, a column or a page:
        // the paragraph is placed again from its old page on.
        Doc->MarkParChanged(Par);
        p->ResetLines();
    } else {
        Doc->ReformatPar(Par);
    }
}
