/*
 * Sorts the paragraphs FirstPar..LastPar by their text on the first call and logs every exchange
 * as a pair of indices. Later calls do not compare again: they replay the log, which is turned
 * round after each call so that it always leads back. Paragraph Index values keep the old order
 * until the end of Undo, where they are renumbered.
 */
#include "document/model/operations/SortParsOperation.h"

#include <algorithm>
#include <cstring>

#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "foundation/text/CodePages.h"
#include "platform/text/CodePage.h"
#include "platform/text/Locale.h"

namespace {

WideString WideCodes(const TPar* par) {
    const AnsiString text(reinterpret_cast<const char*>(par->Codes.Data()), std::size_t(par->Codes.Size()));
    return AnsiToWideCP(text, CP_ACP);
}

bool EndsWithCellEnd(const TPar* par) {
    return par->Codes.Size() > 0 && par->Codes.Data()[par->Codes.Size() - 1] == ccCellEnd;
}

}  // namespace

// Texts that CompareStringW does not rank are ordered by length, the shorter first; Descending
// reverses that too.
int TSortParsOperation::Compare(Integer a, Integer b) const {
    const WideString x = WideCodes(Doc->Par(a));
    const WideString y = WideCodes(Doc->Par(b));
    int result = 0;
    switch (CompareStringW(LOCALE_SYSTEM_DEFAULT, 0, x.data(), int(x.size()), y.data(), int(y.size()))) {
        case CSTR_LESS_THAN: result = -1; break;
        case CSTR_GREATER_THAN: result = 1; break;
        default: result = x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0); break;
    }
    return Descending ? -result : result;
}

// Cell ends belong to the place, not the paragraph, so the closing tags and codes are exchanged
// back before the paragraphs trade places. The same call repeated restores both.
void TSortParsOperation::SwapPars(Integer a, Integer b) {
    TPar* x = Doc->Par(a);
    TPar* y = Doc->Par(b);
    if ((EndsWithCellEnd(x) || EndsWithCellEnd(y)) && x->Content.Size() >= ContentTagSize &&
        y->Content.Size() >= ContentTagSize) {
        Byte* tx = x->Content.Data() + x->Content.Size() - (ContentTagSize - 1);
        Byte* ty = y->Content.Data() + y->Content.Size() - (ContentTagSize - 1);
        Byte tmp[ContentTagSize - 1];
        std::memcpy(tmp, tx, sizeof tmp);
        std::memcpy(tx, ty, sizeof tmp);
        std::memcpy(ty, tmp, sizeof tmp);
        std::swap(x->Codes.Data()[x->Codes.Size() - 1], y->Codes.Data()[y->Codes.Size() - 1]);
        x->ResetLines();
        y->ResetLines();
    }
    Doc->Pars.Exchange(a, b);
}

void TSortParsOperation::SwapAndLog(Integer a, Integer b) {
    SwapPars(a, b);
    SwapLog.push_back(a);
    SwapLog.push_back(b);
}

// The pivot is an index, not a copied text, so it has to follow its paragraph: if i = pivot = 2 is
// exchanged with j = 5, the pivot becomes 5. The lower part is sorted by recursion, the upper by
// the outer loop. Expects low < high.
void TSortParsOperation::QuickSort(Integer low, Integer high) {
    Integer i = low;
    do {
        i = low;
        Integer j = high;
        Integer pivot = (low + high) / 2;
        do {
            while (Compare(i, pivot) < 0) ++i;
            while (Compare(j, pivot) > 0) --j;
            if (i <= j) {
                if (i != j) SwapAndLog(i, j);
                if (pivot == i) pivot = j;
                else if (pivot == j) pivot = i;
                ++i;
                --j;
            }
        } while (i <= j);
        if (low < j) QuickSort(low, j);
        low = i;
    } while (i < high);
}

void TSortParsOperation::Undo() {
    Doc->ClearTableCache();
    for (Integer k = FirstPar; k <= LastPar; ++k) Doc->Par(k)->Index = k;
    if (!Sorted) {
        if (FirstPar < LastPar) QuickSort(FirstPar, LastPar);
        Sorted = 1;
    } else {
        for (std::size_t k = 0; k + 1 < SwapLog.size(); k += 2) SwapPars(SwapLog[k], SwapLog[k + 1]);
    }
    if (!SwapLog.empty()) {
        // Pairs in reverse order: the next call takes the paragraphs back.
        for (std::size_t a = 0, b = SwapLog.size() - 2; a < b; a += 2, b -= 2) {
            std::swap(SwapLog[a], SwapLog[b]);
            std::swap(SwapLog[a + 1], SwapLog[b + 1]);
        }
        Integer lowest = FirstPar;
        for (Integer k = FirstPar; k <= LastPar; ++k) {
            // Index still holds the numbers from before the exchanges, so this finds where the
            // former first paragraph now stands.
            if (Doc->Par(k)->Index == FirstPar) lowest = k;
        }
        Doc->MarkParChanged(lowest);
        Doc->SetFlag(sfListsStale, true);
        Doc->SetFlag(sfOutlineChanged, true);
        Doc->SetFlag(sfSectionRangesStale, true);
        Doc->SetFlag(sfFieldIndexStale, true);
    }
    for (Integer k = FirstPar; k <= LastPar; ++k) Doc->Par(k)->Index = k;
}
