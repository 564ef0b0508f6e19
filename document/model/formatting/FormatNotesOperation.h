#pragma once
// TFormatNotesOperation: exchanges the footnote and endnote settings of the
// sections of a paragraph range and the document's two note reference
// formats with the stored ones. With apply-to-all the endnote placement,
// a choice for the whole document, is then given to every section.

#include <vector>

#include "document/model/DocPosition.h"
#include "foundation/styles/FormatRecords.h"
#include "document/model/Section.h"
#include "document/model/operations/SubOperation.h"

class TFormatNotesOperation : public TSubOperation {
public:
    // One copy of each setting for every section of the range.
    TFormatNotesOperation(TDoc* doc, const TDocRange& range, const TNoteSettings& footnotes,
                          const TNoteSettings& endnotes, const TCharFormat& footnoteRefFormat,
                          const TCharFormat& endnoteRefFormat, bool applyToAll);
    void Undo() override;

    Byte ApplyToAll;
    std::vector<TNoteSettings> Footnotes;
    std::vector<TNoteSettings> Endnotes;
    TCharFormat FootnoteRefFormat;
    TCharFormat EndnoteRefFormat;
    TDocRange Range;
};
