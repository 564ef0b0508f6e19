/*
 * Exchanges page parameters between the sections of a range and the stored records, pairing them
 * by index. After a swap the records hold the previous values, so running the operation again
 * brings them back; the orientation mode instead copies and turns the page. Pagination, zoom and
 * the flags of dependent data are renewed afterwards for the whole document.
 */
#include "document/model/formatting/ChangePageParamsOperation.h"

#include <algorithm>
#include <utility>

#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/undo/PostActions.h"

namespace {

Integer& MarginWord(TPageParams& params, Byte mode) {
    switch (mode) {
        case ppLeftMargin: return params.LeftMargin;
        case ppRightMargin: return params.RightMargin;
        case ppTopMargin: return params.TopMargin;
        case ppBottomMargin: return params.BottomMargin;
        case ppHeaderDistance: return params.HeaderDistance;
        default: return params.FooterDistance;
    }
}

// Turns the page: width and height swap when they fit the orientation the
// record claims (a portrait record wider than high keeps its size).
void ToggleOrientation(TPageParams& params) {
    // A portrait page of 600 by 800 becomes a landscape page of 800 by 600; the flag flips even
    // when the sizes stay.
    const bool fits = params.Landscape ? params.PageHeight < params.PageWidth : params.PageWidth < params.PageHeight;
    if (fits) std::swap(params.PageWidth, params.PageHeight);
    params.Landscape = params.Landscape ? 0 : 1;
}

}  // namespace

void TChangePageParamsOperation::Undo() {
    if (Records.empty()) return;
    // Read before the loop, because the swap replaces the first record with the section's previous
    // values.
    const Byte mirror = Records.front().MirrorMargins;
    const Byte oddEven = Records.front().DifferentOddEven;
    Doc->PushStateFlagOff(sfRecreateCaret);
    Doc->PushStateFlagOn(sfNoZoomRepaint);
    Doc->PushStateFlagOn(sfNoWindowWork);
    const std::vector<TSection*> sections = Doc->GetSectionsInRange(Range);
    const size_t count = std::min(sections.size(), Records.size());
    for (size_t i = count; i-- > 0;) {
        TPageParams& params = sections[i]->PageParams;
        TPageParams& record = Records[i];
        if (Mode <= ppFooterDistance) {
            std::swap(MarginWord(params, Mode), MarginWord(record, Mode));
        } else if (Mode == ppOrientation) {
            // Undo copies the saved record back and leaves it unchanged; the other direction saves
            // the whole record first and then turns the page.
            if (Doc->Flag(sfUndoRunning)) {
                params = record;
            } else {
                record = params;
                ToggleOrientation(params);
            }
        } else {
            std::swap(params, record);
        }
    }
    Doc->ResetPagination();
    Doc->SetZoom(Doc->ZoomPercent);
    // Takes back the three flags pushed above; the count must match the pushes.
    Doc->PopStateFlags(3);
    Doc->SetFlag(sfSectionRangesStale, true);
    Doc->SetFlag(sfFitColumnWidths, true);
    if (Mode == ppWholeRecord) {
        // Goes over all sections, including those outside Range. On undo the first record holds
        // that section's earlier values, and every section gets those.
        for (Integer i = 0; i < Doc->Sections.Count(); ++i) {
            Doc->Sections[i]->PageParams.MirrorMargins = mirror;
            Doc->Sections[i]->PageParams.DifferentOddEven = oddEven;
        }
    }
    TPostActions& notes = Doc->GetPostActions();
    notes.FirstChangedPage = 0;
    notes.Selection->Assign(*Doc->Selection);
}
