#pragma once
// The Selection page of the Control Board as the commands see it: which of
// its rows are highlighted. With locked fragments present the page lists
// them one row per fragment, in the order of the document's lock markers
// (TDoc::LockMarkerList); the rows hold indexes into that list. The page
// itself is not built yet: nothing but its callers (and tests) set the
// rows, and one set of rows serves whichever document is the target.

#include <vector>

#include "platform/rtl/SysTypes.h"

class TDoc;
class TField;

class TSelPanel {
public:
    // Indexes of the highlighted rows, in any order; rows past the
    // document's locked fragments are ignored.
    std::vector<Integer> HighlightedRows;

    // The lock markers of the highlighted rows, in list order; empty
    // without locked fragments.
    std::vector<TField*> HighlightedFragments(const TDoc& doc) const;
};

// The one page.
TSelPanel& GetSelPanel();
