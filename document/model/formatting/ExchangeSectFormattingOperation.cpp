/*
 * Trades formatting members between two live sections in place; the operation stores only the two
 * pointers, so both section objects must outlive it.
 */
#include "document/model/formatting/ExchangeSectFormattingOperation.h"

#include <utility>

#include "document/model/Document.h"
#include "document/model/Section.h"

void TExchangeSectFormattingOperation::Undo() {
    Doc->MarkParChanged(0);
    std::swap(First->Format, Second->Format);
    std::swap(First->PageParams, Second->PageParams);
    std::swap(First->HeaderFooters, Second->HeaderFooters);
    std::swap(First->PageNumberFormat, Second->PageNumberFormat);
    std::swap(First->PageNumberStart, Second->PageNumberStart);
    std::swap(First->Footnotes, Second->Footnotes);
    std::swap(First->Endnotes, Second->Endnotes);
}
