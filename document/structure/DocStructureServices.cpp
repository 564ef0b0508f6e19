// The document's links to fields, notes and section columns. Until they are
// built a document has no notes and keeps the column widths it was given.

#include "document/model/Document.h"

void TDoc::FitColumnWidthsToText() {}

Integer TDoc::GetNoteReferencePar(Integer) const {
    return StoryCounts[stMain] - 1;
}
