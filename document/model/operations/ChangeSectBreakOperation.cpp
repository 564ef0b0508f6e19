#include "document/model/operations/ChangeSectBreakOperation.h"

#include <utility>

#include "document/model/Document.h"
#include "document/model/Section.h"

void TChangeSectBreakOperation::Undo() {
    TSection* section = Doc->GetSectionOfPar(Par);
    const Integer other = BreakKind;
    std::swap(section->Format.BreakKind, BreakKind);
    // A continuous break joins pages: the change then reaches back to the
    // section's start.
    const bool bothPageBreaks = other != sbContinuous && BreakKind != sbContinuous;
    Doc->MarkParChanged(bothPageBreaks ? Par : section->FirstPar);
    Doc->SetFlag(sfSectionRangesStale, true);
    Doc->RequestUIUpdate();
}
