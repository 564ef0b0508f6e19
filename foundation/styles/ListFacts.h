#pragma once
// TListFacts: what the styles read of the lists their paragraph formats
// name (slot 18, psList, holds a list's handle). The lists live in the
// document's object table, a floor above the styles, which answers for
// them (TDocObjectTable); ListFactsOf reaches it from a style list's
// document.

#include "foundation/styles/FormatRecords.h"
#include "platform/rtl/SysTypes.h"

class TDoc;

class TListFacts {
public:
    // 0 for a single-level bullet list, 1 for another single-level list, 2
    // for a multi-level one; -1 when no list has the handle.
    virtual Integer ListKind(Cardinal handle) const = 0;
    // The paragraph format of the level that answers for level (a level
    // outside the list's levels answers as level 0); nullptr when no list
    // has the handle.
    virtual const TParFormat* ListLevelFormat(Cardinal handle, Integer level) const = 0;

protected:
    ~TListFacts() = default;
};

// The lists of the document (its object table); nullptr without one
// (document/model/Document.cpp).
const TListFacts* ListFactsOf(const TDoc* doc);
