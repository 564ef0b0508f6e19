/*
 * Each call trades Flags for the document's value, after marking paragraph 0 changed.
 */
#include "document/model/operations/NoteSeparatorOperation.h"

#include <utility>

#include "document/model/Document.h"

void TNoteSeparatorOperation::Undo() {
    Doc->MarkParChanged(0);
    std::swap(Doc->NoteSeparatorFlags, Flags);
}
