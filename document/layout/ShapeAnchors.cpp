// Where a shape's character (inline) or anchor (floating) stands in the
// layout: the line that holds it once the pages up to it are laid out, and
// the baseline there. TShape's members that need the lines are built on
// this floor, which owns them.

#include <algorithm>

#include "document/layout/lines/Line.h"
#include "document/model/Document.h"
#include "document/layout/Box.h"
#include "document/model/Par.h"
#include "document/model/shapes/Shape.h"

namespace {

// The pages laid out at a time while the anchor's line is looked for.
constexpr Integer AnchorPagesStep = 8;

// The placed line holding the shape's character (the earlier one at a line
// boundary), or nullptr.
TLine* PlacedAnchorLine(const TShape& shape) {
    const TPar* par = shape.AnchorPar;
    if (par == nullptr || !par->Lines || par->Lines->Count() == 0) return nullptr;
    const Integer index = par->FindLineOfChar(shape.AnchorOffset, 0, true);
    TLine* line = par->Lines->Get(std::clamp<Integer>(index, 0, par->Lines->Count() - 1));
    return line->Box != nullptr ? line : nullptr;
}

}  // namespace

bool TShape::IsAnchorPaginated() const { return PlacedAnchorLine(*this) != nullptr; }

TLine* TShape::GetAnchorLine() {
    if (Doc == nullptr || AnchorPar == nullptr || Doc->Pars.IndexOf(AnchorPar) < 0) return nullptr;
    while (!Doc->Flag(sfHeadless) && !IsAnchorPaginated() && !Doc->PaginationComplete) {
        const Integer pages = Doc->Pages.Count();
        Doc->Paginate(pages, pages + AnchorPagesStep);
        if (Doc->Pages.Count() == pages) break;
    }
    return PlacedAnchorLine(*this);
}

bool TShape::GetAnchorBaseline(POINT& baseline) {
    TLine* line = GetAnchorLine();
    if (line == nullptr) return false;
    // The paragraph's top in the anchor line's box: its first line there.
    const TLine* first = line;
    for (Integer i = line->LineIndex - 1; i >= 0; --i) {
        const TLine* before = AnchorPar->Lines->Get(i);
        if (before->Box != line->Box) break;
        first = before;
    }
    // GetCharX gives pixels at 100 %, sixteen layout units each.
    baseline.x = qrv::LayoutToTwips(line->GetCharX(AnchorOffset - line->FirstChar) * 16, Doc);
    baseline.y = line->Top - first->Top + line->GetSpaceBefore() + qrv::LayoutToTwips(line->Ascent, Doc);
    return true;
}
