#pragma once
// TFormatSectOperation: gives the sections of a paragraph range their new
// column layouts (section formats) and exchanges them back.
//
// The constructor builds one section format per section of the range from
// the requested format, whose undefined parts keep each section's own
// values: column count UndefinedAttr keeps the columns, equal-widths word
// UndefinedAttr keeps it and -1 keeps equal widths only for sections with
// several equal columns, line-between UndefinedAttr keeps it, break kind
// 0xFF keeps it. Where explicit widths are needed they are equal shares of
// the text width of the section's page group.

#include <vector>

#include "document/model/DocPosition.h"
#include "document/model/Section.h"
#include "document/model/operations/SubOperation.h"

class TFormatSectOperation : public TSubOperation {
public:
    TFormatSectOperation(TDoc* doc, const TSectionFormat& format, const TDocRange& range);
    void Undo() override;

    std::vector<TSectionFormat> Formats;
    TDocRange Range;
};
