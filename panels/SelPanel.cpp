/*
 * Turns highlighted row numbers into lock markers. Walking the document's list on the outside
 * gives list order, skips numbers outside it and takes a repeated number once.
 */
#include "panels/SelPanel.h"

#include "document/model/Document.h"

std::vector<TField*> TSelPanel::HighlightedFragments(const TDoc& doc) const {
    std::vector<TField*> fragments;
    const Integer count = doc.LockMarkerList.Count();
    for (Integer row = 0; row < count; ++row) {
        for (Integer highlighted : HighlightedRows) {
            if (highlighted != row) continue;
            fragments.push_back(doc.LockMarkerList[row]);
            break;
        }
    }
    return fragments;
}

TSelPanel& GetSelPanel() {
    static TSelPanel panel;
    return panel;
}
