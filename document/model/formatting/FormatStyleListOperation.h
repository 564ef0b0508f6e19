#pragma once
// TFormatStyleListOperation: replaces the document's style list by the one
// its info carries and styles the paragraphs again whose styles were
// dropped or changed. The first run records the paragraph changes in a
// nested operation, which later runs redo or undo around the exchange of
// the lists.

#include <memory>

#include "document/model/formatting/FormatStyleListInfo.h"
#include "document/model/operations/SubOperation.h"
#include "platform/rtl/SysTypes.h"

class TOperation;

class TFormatStyleListOperation : public TSubOperation {
public:
    TFormatStyleListOperation(TDoc* doc, std::unique_ptr<TFormatStyleListInfo> info);
    ~TFormatStyleListOperation() override;
    void Undo() override;
    void Redo() override;

    std::unique_ptr<TOperation> Nested;
    Byte Performed = 0;
    // Holds the list that is not the document's.
    std::unique_ptr<TFormatStyleListInfo> Info;

private:
    // Restyles the paragraphs of dropped and changed styles; old is the
    // list the document had before.
    void RestyleParagraphs(const TStyleList& old);
};
