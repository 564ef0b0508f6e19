// TDoc: the notes operations leave for afterwards, and acting on them.

#include <algorithm>

#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/undo/PostActions.h"

namespace {

// Page-dependent fields must be refreshed.
constexpr Byte PageFieldsStaleFlag = 120;
// Pages paginated beyond the last visible one after an edit.
constexpr Integer PagesBeyondVisible = 5;
constexpr Integer NoLineYet = 0x7FFFFFFF;

}  // namespace

TPostActions& TDoc::GetPostActions() {
    return !OpenOperations.empty() && !CurrentOperation ? *NestedPostActions : *PostActions;
}

void TDoc::KeepCaretAndSelection() {
    TPostActions& post = GetPostActions();
    post.CaretTarget = Caret;
    post.Selection->Assign(*Selection);
}

void TDoc::MarkParChanged(Integer index) {
    if (Flag(sfNoChangeMarks) || index < 0 || index >= ParCount()) return;
    GetPostActions().TextChangesOnly = false;
    MarkTextChanged(index);
}

void TDoc::MarkTextChanged(Integer index) {
    if (Flag(sfNoChangeMarks) || index < 0 || index >= ParCount()) return;
    TPostActions& notes = GetPostActions();
    const Integer story = GetStoryOfPar(index);
    if (story != stMain) notes.TextChangesOnly = false;
    Integer page = -1;
    if (story == stHeadersFooters) {
        // The first page that shows the header/footer object holding the
        // paragraph.
        for (Integer i = 0; i < Pages.Count() && page < 0; ++i) {
            Integer first = 0;
            Integer last = 0;
            const TField* header = GetPageHeaderObject(i);
            if (header && GetHeaderFooterSpan(header, first, last) && index >= first && index <= last) page = i;
        }
    } else {
        Integer p = GetVisibleParFor(index);
        // A paragraph kept with the next one moves with it.
        const Integer storyFirst = GetStoryFirstPar(story);
        while (p > storyFirst && Par(p - 1)->Format[psKeepWithNext] != 0) --p;
        TDocRange row;
        if (Par(p)->Format[psTableLevel] != 0 && GetRowRange(p, row)) {
            // A row's height depends on all its cells, and on the row before.
            const Integer rowFirst = row.Start.Par;
            p = row.End.Par;
            TDocRange previous;
            if (rowFirst > 0 && Par(rowFirst - 1)->Format[psTableLevel] != 0 && GetRowRange(rowFirst - 1, previous))
                p = previous.End.Par;
            if (GetParPage(p) < 0) p = rowFirst;
        }
        page = GetParPage(p);
        // Where the changed lines stood before they change.
        Integer top = 0, bottom = 0;
        if (notes.FirstChangedPar == NoPostActionValue || p < notes.FirstChangedPar) {
            notes.FirstChangedPar = p;
            notes.FirstChangedTop = GetParPixelSpan(p, top, bottom) ? top : NoPostActionValue;
        }
        if (notes.LastChangedPar == NoPostActionValue || index > notes.LastChangedPar) {
            notes.LastChangedPar = index;
            notes.LastChangedBottom = GetParPixelSpan(index, top, bottom) ? bottom : NoPostActionValue;
        }
    }
    if (page < 0) return;
    if (page > 0) --page;
    if (notes.FirstChangedPage == NoPostActionValue || notes.FirstChangedPage > page) {
        // Items carried over from an earlier page change with it.
        while (page > 0 && PageHasCarryOvers(page)) --page;
        notes.FirstChangedPage = page;
    }
    notes.RepaintRange = TDocRange{};
    if (CurrentOperation) {
        SetFlag(PageFieldsStaleFlag, true);
        if (story == stHeadersFooters) SetFlag(sfHeaderFooterChanged, true);
    }
}

void TDoc::ApplyPostActions() {
    TPostActions& notes = *PostActions;
    SetFlag(sfPostActionsRunning, true);
    SetFlag(sfPostActionsStarted, false);
    ResetOccurrenceHighlight();
    // The Find panel's matches were found in the text before the change; the
    // panel searches the document again and shows the new ones.
    ClearFindHighlights();
    // Numbers and labels follow the edit before the pages are laid out
    // again; renumbered labels may change any later page.
    if (Flag(sfListsStale)) {
        RenumberLists();
        notes.TextChangesOnly = false;
    }

    SetFlag(sfAfterOperation, true);
    SetFlag(sfViewTextExtentValid, false);
    PushStateFlagOff(sfRecreateCaret);
    PushStateFlagOn(sfStoreScrollOnly);
    PushStateFlagOn(sfNoScrollRepaint);
    PushStateFlagOn(sfNoArrangeControls);

    // A target left behind by paragraphs that are gone goes to the last one.
    if (notes.HasCaretTarget()) notes.CaretTarget.Par = std::clamp(notes.CaretTarget.Par, 0, ParCount() - 1);
    const TDocPosition target = notes.HasCaretTarget() ? notes.CaretTarget : Caret;

    const Integer pagesBefore = Pages.Count();
    if (notes.FirstChangedPage != NoPostActionValue) {
        Integer last = std::max(notes.FirstChangedPage, GetLastVisiblePage());
        if (EditedHeaderFooter) last = std::max(last, EditedHeaderFooterPage);
        const TDocPosition caret = Caret;
        MakeDocPosition(target.Par, target.Offset, Caret);
        PushStateFlagOn(sfPaginatingForCaret);
        Paginate(notes.FirstChangedPage, last + PagesBeyondVisible, notes.TextChangesOnly);
        PopStateFlag();
        Caret = caret;
    }

    // The caret; a target in a header or footer that is not being edited
    // cannot carry a selection.
    auto clampCaret = [&](const TDocPosition& pos) {
        const Integer length = GetParLength(pos.Par);
        SetCaretAt(pos.Par, std::clamp(pos.Offset, 0, std::max(length - 1, 0)), pos.Line, 0);
    };
    const bool targetInHeaders = GetStoryOfPar(target.Par) == stHeadersFooters;
    Integer first = 0;
    Integer last = 0;
    if (EditedHeaderFooter && GetHeaderFooterSpan(EditedHeaderFooter, first, last) && target.Par >= first &&
        target.Par <= last) {
        Caret = target;
    } else if (EditedHeaderFooter) {
        clampCaret(target);
        notes.Selection->Clear();
        SelectedShapes.Clear();
        EditedHeaderFooter = nullptr;
        SpellCheckState = SpellCheckFromTop;
        notes.RepaintRange = TDocRange{};
    } else if (!targetInHeaders) {
        Caret = target;
    } else {
        clampCaret(target);
        notes.Selection->Clear();
        SelectedShapes.Clear();
    }

    if (!Selection->ContainsFragment(*notes.Selection)) notes.RepaintRange = TDocRange{};

    bool scroll = !Flag(sfNoScrollToCaret);
    if (!notes.Selection->IsEmpty()) {
        TDocRange extent;
        notes.Selection->GetExtent(extent);
        if (IsRangeVisible(extent)) {
            scroll = false;
        } else if (!Flag(sfKeepCaretOnSelection)) {
            MakeDocPosition(notes.Selection->GetItem(0)->Start.Par, notes.Selection->GetItem(0)->Start.Offset, Caret);
            Caret.Line = NoLineYet;
        }
    }

    // A caret in a cell that a merge covers goes to the merge's top cell.
    if (IsParInMergedCell(Caret.Par)) {
        MakeDocPosition(GetMergedCellOriginPar(Caret.Par), 0, Caret);
        Caret.Line = NoLineYet;
    }

    if (notes.Selection->IsEmpty()) {
        CollapseSelectionAt(Caret);
    } else {
        Selection->Assign(*notes.Selection);
        AdjustSelectionToTables();
        MakeDocPosition(Selection->GetItem(0)->Start.Par, Selection->GetItem(0)->Start.Offset, Anchor);
        if (UpdateCollapsedRanges() > 0) {
            Integer cFirst = -1;
            Integer cLast = -1;
            FindCollapsedRange(Caret.Par, cFirst, cLast);
            if (cFirst >= 0) {
                // The caret leaves hidden text for the first visible range end.
                for (Integer i = 0; i < Selection->GetCount(); ++i) {
                    const TDocRange& r = *Selection->GetItem(i);
                    Integer a = -1;
                    Integer b = -1;
                    FindCollapsedRange(r.Start.Par, a, b);
                    if (a < 0) {
                        MakeDocPosition(r.Start.Par, r.Start.Offset, Caret);
                        break;
                    }
                    FindCollapsedRange(r.End.Par, a, b);
                    if (a < 0) {
                        MakeDocPosition(r.End.Par, r.End.Offset, Caret);
                        break;
                    }
                }
            }
        }
    }
    SelectionChanged();
    const POINT origin = ScrollOrigin;

    // Scrolled to the caret, or to a point or shapes away from it (where
    // placing the caret must not pull the view back).
    bool scrolled = false;
    bool elsewhere = false;
    if (!Selection->IsEmpty() || SelectedShapes.Empty()) {
        if (Flag(sfScrollCaretAfterMove)) {
            SetFlag(sfScrollCaretAfterMove, false);
            ScrollCaretIntoView(4);
            scrolled = true;
        } else if (scroll && notes.ScrollPointX == NoPostActionValue) {
            ScrollCaretIntoView(Flag(sfTypingStepReplayed) ? 3 : 0);
            scrolled = true;
        } else if (scroll) {
            ScrollPointIntoView(notes.ScrollPointX, notes.ScrollPointY, notes.ScrollPar, notes.ScrollOffset);
            elsewhere = true;
        }
    } else if (scroll) {
        elsewhere = ScrollSelectedShapesIntoView();
    }

    if (!Flag(sfNoPostRepaint)) {
        const bool moved = origin.x != ScrollOrigin.x || origin.y != ScrollOrigin.y;
        if (moved) {
            InvalidateWindow();
        } else if (!notes.HasRepaintRange()) {
            RepaintFromChange(notes, pagesBefore);
        } else {
            TCompoundFragment* fragment = AcquireCompoundFragment();
            const TDocRange& r = notes.RepaintRange;
            fragment->SetSingleRange(r.Start.Par, r.Start.Offset, r.End.Par, r.End.Offset);
            RepaintFragment(*fragment);
            ReleaseCompoundFragment(fragment);
        }
        if (IsSpotlightActive()) RequestSpotlightRecentre();
    }
    SetFlag(sfParListChanged, false);

    notes.Reset();
    PopStateFlags(4);

    // Unless the view went to the caret, the caret is placed where it is
    // and the view stays.
    const bool hold = !scrolled || elsewhere;
    if (hold) PushStateFlagOn(sfNoScrollToCaret);
    SetCaretAt(Caret.Par, Caret.Offset, Caret.Line, 4);
    SetFlag(sfSpotlightRecentre, false);
    if (hold) PopStateFlag();

    SetFlag(sfCaretPending, false);
    RequestUIUpdate();
    RequestStatusRefresh();
    SelectionPreview[0]->Clear();
    SetFlag(sfKeepCaretOnSelection, false);
    SetFlag(sfKeepSelectedShapes, false);
    SetFlag(sfOperationApplied, true);
    SetFlag(sfPostActionsRunning, false);
}
