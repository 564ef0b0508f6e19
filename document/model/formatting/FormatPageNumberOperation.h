#pragma once
// TFormatPageNumberOperation: exchanges the page numbering (number format
// and start) of every section of a paragraph range with the stored
// settings, one per section.

#include <utility>
#include <vector>

#include "document/model/DocPosition.h"
#include "document/model/operations/SubOperation.h"
#include "platform/rtl/SysTypes.h"

struct TPageNumbering {
    Byte Format = 0;     // pnDecimal ..
    Integer Start = 0;   // ContinuePageNumbers: from the previous section
};

class TFormatPageNumberOperation : public TSubOperation {
public:
    TFormatPageNumberOperation(TDoc* doc, std::vector<TPageNumbering> settings, const TDocRange& range)
        : TSubOperation(doc), Settings(std::move(settings)), Range(range) {}
    void Undo() override;

    std::vector<TPageNumbering> Settings;
    TDocRange Range;
};
