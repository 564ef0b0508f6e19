#pragma once
// TConvertNotesOperation: turns footnotes into endnotes and back: every
// call toggles the kind of each listed note text and marks the paragraphs
// of their reference marks changed, whose numbers are laid out again.

#include <vector>

#include "document/model/operations/SubOperation.h"

class TField;

class TConvertNotesOperation : public TSubOperation {
public:
    using TSubOperation::TSubOperation;
    void Undo() override;

    // The note texts (kind 2; observed, held by the document).
    std::vector<TField*> Notes;
};
