// The fast-navigation slots: setting, validating, jumping and going back.

#include "shell/dispatcher/NavigationSlots.h"

#include <algorithm>

#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/DocScopes.h"
#include "document/model/fields/Field.h"
#include "foundation/settings/Options.h"

namespace {

// Selects the places in the document, made the active one, with the caret
// at start.
void ShowPlaces(TDoc& doc, const std::vector<TDocRange>& ranges, const TDocPosition& start) {
    doc.ActivateWindow();
    if (doc.EditedHeaderFooter != nullptr) doc.ToggleHeaderFooterEditing(nullptr, 0, nullptr);
    {
        // The caret is set without scrolling, as the view is moved once at the end, when the
        // selection is in place.
        TStateFlagScope noScroll(doc, sfNoScrollToCaret);
        doc.SetCaretAt(start.Par, start.Offset, 0, 0);
    }
    // A single range that starts and ends at the same position is only a caret place, so it clears
    // the selection instead of making an empty one.
    const bool empty = ranges.empty() || (ranges.size() == 1 && CompareDocPositions(ranges[0].Start, ranges[0].End) == 0);
    if (empty) {
        doc.Deselect(slNoUIUpdate);
    } else {
        TPooledFragment fragment;
        fragment->SetCount(0);
        for (const TDocRange& range : ranges) fragment->InsertItem(fragment->GetCount(), range);
        doc.Selection->Assign(*fragment);
    }
    doc.SelectionChanged();
    {
        TStateFlagScope storeScroll(doc, sfStoreScrollOnly);
        doc.ScrollCaretIntoView(1);
    }
    doc.RequestUIUpdate();
    doc.RepaintNow();
}

}  // namespace

void TNavigationSlots::Set(Integer slot, TDoc& doc, const std::vector<TField*>& marks) {
    if (slot < 0 || slot >= SlotCount) return;
    // The slot keeps plain pointers and owns neither the document nor the marks, so Validate has
    // to run before they are used.
    slots_[slot].Doc = &doc;
    slots_[slot].Marks = marks;
}

// A null Doc is what makes a slot empty; the old marks may stay behind and are not looked at.
void TNavigationSlots::Clear(Integer slot) {
    if (slot >= 0 && slot < SlotCount) slots_[slot].Doc = nullptr;
}

// One lost or changed mark empties the whole slot. The field index is updated before the marks are
// examined, and a mark that may have been deleted is only compared by address until it is found.
void TNavigationSlots::Validate(const TList<TDoc>& openDocuments) {
    const bool off = (Options.Edit.Flags & efNoFastNavigation) != 0;
    for (Integer slot = SlotCount - 1; slot >= 0; --slot) {
        TSlot& s = slots_[slot];
        if (s.Doc == nullptr) continue;
        if (off || openDocuments.IndexOf(s.Doc) < 0) {
            s.Doc = nullptr;
            continue;
        }
        s.Doc->UpdateFieldIndex();
        for (auto it = s.Marks.rbegin(); it != s.Marks.rend(); ++it) {
            // Only a mark found among the text's objects is looked at.
            const bool inText = s.Doc->ObjectList.IndexOf(*it) >= 0;
            if (!inText || ((*it)->Flags & ffFastNavigationMark) == 0) {
                s.Doc = nullptr;
                break;
            }
        }
    }
}

bool TNavigationSlots::Jump(Integer slot, const TList<TDoc>& openDocuments, TDoc* active) {
    Validate(openDocuments);
    if (slot < 0 || slot >= SlotCount || slots_[slot].Doc == nullptr) return false;
    TDoc& doc = *slots_[slot].Doc;
    // Only the first jump of a series records the place to return to: after jumps to slots 1, 2
    // and 3, GoBack leads to where the caret was before slot 1. It is saved before ShowPlaces,
    // which may move the caret in the same document.
    const bool remember = returnDoc_ == nullptr;
    if (remember && active != nullptr) {
        returnCaret_ = active->Caret;
        returnSelection_.clear();
        if (active->HasSelection())
            for (Integer i = 0; i < active->Selection->GetCount(); ++i)
                returnSelection_.push_back(*active->Selection->GetItem(i));
    }
    std::vector<TDocRange> ranges;
    for (TField* mark : slots_[slot].Marks) ranges.push_back(doc.GetFieldRange(mark));
    ShowPlaces(doc, ranges, ranges.empty() ? doc.Caret : ranges.front().Start);
    if (remember) returnDoc_ = active;
    return true;
}

bool TNavigationSlots::GoBack() {
    if (returnDoc_ == nullptr) return false;
    TDoc& doc = *returnDoc_;
    // Cleared at once, so a return point serves one time and the next jump records a new one.
    returnDoc_ = nullptr;
    std::vector<TDocRange> ranges = returnSelection_;
    if (ranges.empty()) ranges.push_back(TDocRange{returnCaret_, returnCaret_});
    ShowPlaces(doc, ranges, returnCaret_);
    return true;
}

// Must be called before a document goes away. GoBack doesn't check its document against the open
// ones, so this is what keeps it from following a dead pointer.
void TNavigationSlots::Forget(const TDoc* doc) {
    for (TSlot& s : slots_)
        if (s.Doc == doc) s.Doc = nullptr;
    if (returnDoc_ == doc) returnDoc_ = nullptr;
}
