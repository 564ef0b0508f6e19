/*
 * Swaps the whole pointer array without copying or freeing any object, and updates the section
 * ranges before FirstPar is read for the mark.
 */
#include "document/model/operations/ChangeSectHeadersOperation.h"

#include <utility>

#include "document/model/Document.h"

void TChangeSectHeadersOperation::Undo() {
    std::swap(Section->HeaderFooters, HeaderFooters);
    Doc->SetFlag(sfSectionRangesStale, true);
    Doc->UpdateSectionRanges();
    Doc->MarkParChanged(Section->FirstPar);
    Doc->RequestUIUpdate();
}
