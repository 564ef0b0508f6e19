/*
 * Hands the request to the installed service; the caller owns the returned document.
 */
#include "document/model/selection/SelectionCopy.h"

#include "document/model/Document.h"

TSelectionCopyService SelectionCopyService = nullptr;

std::unique_ptr<TDoc> CopySelectionToDoc(TDoc& source) {
    return SelectionCopyService != nullptr ? SelectionCopyService(source) : nullptr;
}
