/*
 * Swaps characters in the two parallel stores of a paragraph, the content stream with its tags and
 * the plain code array, so both must change together. The replaced characters end up in Text,
 * ready for the next call.
 */
#include "document/model/operations/FastReplaceTextOperation.h"

#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"

void TFastReplaceTextOperation::Undo() {
    TPar* p = Doc->Par(Par);
    Byte* data = p->Content.Data();
    Byte* codes = p->Codes.Data();
    const Integer size = p->Content.Size();
    Integer pos = p->StreamOffsetOfChar(Offset);
    for (std::size_t j = 0; j < Text.size(); ++j) {
        while (pos < size && data[pos] == 0) pos += ContentTagSize;
        if (pos >= size) break;
        const Byte now = static_cast<Byte>(Text[j]);
        // Codes is indexed by character, without tags: with Offset 5, the character for j = 2 is
        // entry 7, however many tags pos has stepped over.
        const Integer at = Offset + static_cast<Integer>(j);
        Text[j] = static_cast<char>(codes[at]);
        data[pos] = now;
        codes[at] = now;
        ++pos;
    }
    p->Flags &= static_cast<Word>(~(pfUnicodeValid | pfWordListValid | pfNormalized));
    Doc->ReformatPar(Par);
}
