#pragma once
// Where the document gets a copy of its selection as a headless document of
// its own (each range of a multiple selection a paragraph of its own, with
// the page setup of the section at the selection): the clip documents of
// the panels set the service at start-up. Unset, no copy is made.

#include <memory>

class TDoc;

using TSelectionCopyService = std::unique_ptr<TDoc> (*)(TDoc& source);
extern TSelectionCopyService SelectionCopyService;

// The copy, or nullptr when the service is unset.
std::unique_ptr<TDoc> CopySelectionToDoc(TDoc& source);
