// What the screen shows of the selection: the areas repainted when it
// changes, whether it is in view, the jump to the next selected part below
// the view, and the swap that lets painting show the locked ranges through
// the selection's own code.

#include <algorithm>
#include <utility>

#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/Par.h"

namespace {

// A range ends after the closing cell-end or row-end code of one of its
// paragraphs: cell shading and borders change with it.
bool TouchesCellEnd(const TDoc& doc, const TCompoundFragment& fragment) {
    for (Integer k = 0; k < fragment.GetCount(); ++k) {
        const TDocRange& r = *fragment.GetItem(k);
        for (Integer p = r.Start.Par; p <= r.End.Par && p < doc.ParCount(); ++p) {
            const TPar* par = doc.Par(p);
            const Integer n = par->Codes.Size();
            if (n == 0) continue;
            const Byte last = par->Codes.Data()[n - 1];
            if (last != ccCellEnd && last != ccRowEnd) continue;
            // The code at n - 1 lies inside the half-open range.
            const bool afterStart = p > r.Start.Par || r.Start.Offset <= n - 1;
            const bool beforeEnd = p < r.End.Par || r.End.Offset > n - 1;
            if (afterStart && beforeEnd) return true;
        }
    }
    return false;
}

}  // namespace

void TDoc::RepaintFragment(const TCompoundFragment& fragment) {
    if (fragment.IsEmpty()) return;
    if ((HasTables() && TouchesCellEnd(*this, fragment)) || (IsSpotlightActive() && Flag(sfSpotlightRecentre))) {
        RepaintNow();
        return;
    }
    LastRepaintArea.Assign(fragment);
    if (PaintingSuspended) return;
    // Only the lines of the ranges are painted again, unless their place
    // on the screen is not known.
    RECT area{};
    if (!GetFragmentArea(fragment, area)) InvalidateWindow();
    else if (area.bottom > area.top) InvalidateWindowArea(area);
}

void TDoc::RepaintSelectionChange(const TDocRange& oldExtent) {
    TDocRange now;
    Selection->GetExtent(now);
    TDocRange a, b;
    const int n = DiffDocRanges(a, b, oldExtent, now);
    if (n == 0) return;
    TCompoundFragment* area = AcquireCompoundFragment();
    area->SetSingleRange(a.Start.Par, a.Start.Offset, a.End.Par, a.End.Offset);
    if (n > 1) area->InsertItem(1, b);
    RepaintFragment(*area);
    ReleaseCompoundFragment(area);
}

bool TDoc::IsSelectionInView() {
    PaginateAll();
    if (!HasSelection()) return true;
    for (Integer k = 0; k < Selection->GetCount(); ++k)
        if (!IsRangeVisible(*Selection->GetItem(k))) return false;
    return true;
}

bool TDoc::IsSelectionOutOfView() {
    PaginateAll();
    if (!HasSelection()) return true;
    for (Integer k = 0; k < Selection->GetCount(); ++k)
        if (IsRangeVisible(*Selection->GetItem(k))) return false;
    return true;
}

void TDoc::ScrollToNextSelectedPart() {
    const TDocPosition caret = Caret;
    const Integer caretX = CaretX, caretY = CaretY;
    PushStateFlagOn(sfKeepSelectedShapes);
    PaginateAll();
    const SIZE client = GetWindowClientSize();
    const Integer top = ScrollOrigin.y;
    const Integer bottom = top + client.cy;
    // The top of the caret rectangle at a position.
    auto topOf = [&](const TDocPosition& pos) {
        Caret = pos;
        EnsurePosPaginated(Caret, false);
        UpdateCaretSize();
        CalcCaretPos();
        return GetCaretAreaRect().top;
    };
    std::vector<Integer> visible, hidden;
    for (Integer k = 0; k < Selection->GetCount(); ++k)
        (IsRangeVisible(*Selection->GetItem(k)) ? visible : hidden).push_back(k);
    bool done = false;
    // A visible range whose end lies below the view: scroll on by 90 %.
    for (auto it = visible.rbegin(); it != visible.rend() && !done; ++it) {
        const TDocRange& r = *Selection->GetItem(*it);
        TDocRange tail = r;
        if (tail.End.Offset > 0) tail.Start = TDocPosition{tail.End.Par, tail.End.Offset - 1};
        if (!IsRangeVisible(tail) && topOf(r.End) > top) {
            ScrollToY(top + client.cy * 9 / 10);
            done = true;
        }
    }
    Integer target = -1, best = 0x7FFFFFFF;
    if (!done && !hidden.empty()) {
        for (int pass = 0; pass < 2 && target < 0; ++pass) {
            for (Integer k : hidden) {
                const Integer t = topOf(Selection->GetItem(k)->Start);
                if (pass == 0 && t < bottom) continue;
                if (t < best) {
                    best = t;
                    target = k;
                }
            }
        }
    } else if (!done) {
        for (Integer k : visible) {
            const Integer t = topOf(Selection->GetItem(k)->Start);
            if (t < top && t < best) {
                best = t;
                target = k;
            }
        }
    }
    Caret = caret;
    if (target >= 0) {
        PushStateFlagOn(sfStoreScrollOnly);
        TDocPosition start = Selection->GetItem(target)->Start;
        EnsurePosPaginated(start, false);
        Caret = start;
        UpdateCaretSize();
        ScrollCaretIntoView(1);
        PopStateFlag();
        RepaintNow();
    }
    Caret = caret;
    CaretX = caretX;
    CaretY = caretY;
    PopStateFlag();
}

bool TDoc::HasLockedRangesToPaint() const {
    return LockMarkerList.Count() > 0 && !Flag(sfPreviewSample) && NormalizedLockedRanges.GetCount() > 0;
}

void TDoc::SwapLockedRanges() {
    TCompoundFragment keep;
    keep.Assign(*Selection);
    Selection->Assign(NormalizedLockedRanges);
    NormalizedLockedRanges.Assign(keep);
    std::swap(SelectionRects, LockedRects);
    PaintingLocked = !PaintingLocked;
}
