/*
 * Swaps the settings, then marks the text changed from paragraph 0 and drops the paragraph layouts
 * made under the former settings.
 */
#include "document/model/operations/ChangeHyphOptionsOperation.h"

#include <utility>

#include "document/model/Document.h"

void TChangeHyphOptionsOperation::Undo() {
    std::swap(Doc->HyphenationOptions, Options);
    std::swap(Doc->HyphenationZone, Zone);
    std::swap(Doc->HyphenationLimit, Limit);
    Doc->MarkParChanged(0);
    Doc->ClearParLayouts();
}
