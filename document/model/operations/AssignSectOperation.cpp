/*
 * Saves the target section's formatting in the operation and then overwrites it from the source;
 * Undo writes the saved values back. This is a copy and not a swap, so Redo has to run before Undo
 * and saves afresh each time.
 */
#include "document/model/operations/AssignSectOperation.h"

#include <algorithm>
#include <iterator>

#include "document/model/Document.h"

void TAssignSectOperation::MarkChange() {
    // The ranges are brought up to date before the FirstPar values are read; the earlier section
    // sets the mark.
    Doc->UpdateSectionRanges();
    Doc->MarkParChanged(std::min(Target->FirstPar, Source->FirstPar));
}

void TAssignSectOperation::Redo() {
    MarkChange();
    Format = Target->Format;
    PageParams = Target->PageParams;
    std::copy(std::begin(Target->HeaderFooters), std::end(Target->HeaderFooters), HeaderFooters);
    PageNumberFormat = Target->PageNumberFormat;
    PageNumberStart = Target->PageNumberStart;
    Footnotes = Target->Footnotes;
    Endnotes = Target->Endnotes;
    Target->Assign(*Source);
    // The pointers are copied, so both sections then refer to the same header/footer objects.
    std::copy(std::begin(Source->HeaderFooters), std::end(Source->HeaderFooters), Target->HeaderFooters);
}

void TAssignSectOperation::Undo() {
    MarkChange();
    Target->Format = Format;
    Target->PageParams = PageParams;
    std::copy(std::begin(HeaderFooters), std::end(HeaderFooters), Target->HeaderFooters);
    Target->PageNumberFormat = PageNumberFormat;
    Target->PageNumberStart = PageNumberStart;
    Target->Footnotes = Footnotes;
    Target->Endnotes = Endnotes;
}
