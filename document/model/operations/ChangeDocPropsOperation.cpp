/*
 * Swaps the properties field by field and not as a whole record, which leaves the document's
 * remaining entries alone, then flags the page fields as stale.
 */
#include "document/model/operations/ChangeDocPropsOperation.h"

#include <utility>

#include "document/model/Document.h"

void TChangeDocPropsOperation::Undo() {
    TDocProps& doc = Doc->Props;
    std::swap(doc.Title, Props.Title);
    std::swap(doc.Subject, Props.Subject);
    std::swap(doc.Author, Props.Author);
    std::swap(doc.Keywords, Props.Keywords);
    std::swap(doc.Comments, Props.Comments);
    std::swap(doc.CreationTime, Props.CreationTime);
    Doc->SetFlag(sfPageFieldsStale, true);
}
