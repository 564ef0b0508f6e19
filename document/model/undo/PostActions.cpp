/*
 * Gives the notes their blank state and the tests that recognise it. The constructor borrows the
 * selection fragment before it calls Reset, because Reset clears that fragment through the
 * pointer; the destructor gives it back.
 */
#include "document/model/undo/PostActions.h"

#include "document/model/CompoundFragment.h"

TPostActions::TPostActions() {
    Selection = AcquireCompoundFragment();
    Reset();
}

TPostActions::~TPostActions() {
    ReleaseCompoundFragment(Selection);
}

void TPostActions::Reset() {
    FirstChangedPage = NoPostActionValue;
    TextChangesOnly = true;
    RepaintRange = TDocRange{};
    FirstChangedPar = NoPostActionValue;
    FirstChangedTop = NoPostActionValue;
    LastChangedPar = NoPostActionValue;
    LastChangedBottom = NoPostActionValue;
    Selection->Clear();
    ScrollPointX = NoPostActionValue;
    CaretTarget = TDocPosition{NoPostActionValue, 0, 0, 0};
}

bool TPostActions::HasRepaintRange() const {
    // Both ends are compared by paragraph and offset with a default range, so an empty range at
    // paragraph 0, offset 0 counts as none.
    const TDocRange none{};
    return RepaintRange.Start.Par != none.Start.Par || RepaintRange.Start.Offset != none.Start.Offset ||
           RepaintRange.End.Par != none.End.Par || RepaintRange.End.Offset != none.End.Offset;
}

bool TPostActions::Untouched() const {
    return FirstChangedPage == NoPostActionValue && FirstChangedPar == NoPostActionValue && !HasRepaintRange() &&
           !HasCaretTarget() && Selection->IsEmpty() && ScrollPointX == NoPostActionValue;
}
