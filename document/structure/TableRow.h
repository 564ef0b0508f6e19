#pragma once
// A table row: the object a row-end tag (code 27) refers to. It holds the
// row's horizontal geometry; the cells' formatting joins it with the table
// editing.

#include <vector>

#include "document/model/DocObject.h"
#include "platform/rtl/SysTypes.h"

class TTableRow : public TDocObject {
public:
    static constexpr TDocObjectKind ClassKind = TDocObjectKind::TableRow;

    TTableRow() : TDocObject(ClassKind) {}

    // The row's left edge and each cell's right edge, in twips.
    Integer Left = 0;
    std::vector<Integer> CellRights;
};
