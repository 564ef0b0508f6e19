/*
 * Swaps numbering settings with the sections of the range by index, up to the shorter of the two
 * lists.
 */
#include "document/model/formatting/FormatPageNumberOperation.h"

#include <algorithm>
#include <utility>

#include "document/model/Document.h"
#include "document/model/Section.h"

void TFormatPageNumberOperation::Undo() {
    const std::vector<TSection*> sections = Doc->GetSectionsInRange(Range);
    const size_t count = std::min(sections.size(), Settings.size());
    for (size_t i = 0; i < count; ++i) {
        std::swap(sections[i]->PageNumberFormat, Settings[i].Format);
        std::swap(sections[i]->PageNumberStart, Settings[i].Start);
    }
    // Later sections may continue the numbering, so marking starts at the first one.
    Doc->MarkParChanged(sections.front()->FirstPar);
    Doc->RequestUIUpdate();
}
