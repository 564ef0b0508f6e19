#pragma once
// TFormatTabsOperation: exchanges the document's default tab interval and,
// on its first run, gives the paragraphs of its fragment a tab table
// through a nested operation that later runs replay.

#include <memory>

#include "document/model/operations/SubOperation.h"
#include "platform/rtl/SysTypes.h"

class TCompoundFragment;
class TOperation;

class TFormatTabsOperation : public TSubOperation {
public:
    // Takes a copy of the fragment from the pool.
    TFormatTabsOperation(TDoc* doc, Integer defaultTabInterval, Integer tabTable, const TCompoundFragment& target);
    ~TFormatTabsOperation() override;
    void Undo() override;

    // Records the paragraph changes; nullptr until the first run, and when
    // no tab table is given.
    std::unique_ptr<TOperation> Nested;
    Byte Performed = 0;
    Integer DefaultTabInterval;
    // UndefinedAttr: the paragraphs keep their tab tables.
    Integer TabTable;
    TCompoundFragment* Target;
};
