// Replace, replace all and find and select all.

#include <algorithm>
#include <memory>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/DocScopes.h"
#include "document/model/Par.h"
#include "document/model/fields/Field.h"
#include "find/DocSearchState.h"
#include "find/FindFormat.h"
#include "find/FindReplaceForm.h"
#include "find/FindReplaceSupport.h"
#include "find/FindServices.h"
#include "find/SearchPattern.h"
#include "foundation/forms/MessageDlg.h"
#include "platform/rtl/Format.h"

namespace {

constexpr Byte okFindReplace = 23;
// The document's state flags raised while find and replace edit it.
constexpr Byte sfFindReplaceRunning = 132;

// The paragraphs whose marks lie in the range.
template <class F>
bool AnyMarkInRange(const TDoc& doc, const TDocRange& range, F test) {
    for (Integer p = range.Start.Par; p <= range.End.Par; ++p) {
        const Integer mark = doc.GetParLength(p) - 1;
        if (p == range.Start.Par && mark < range.Start.Offset) continue;
        if (p == range.End.Par && mark >= range.End.Offset) continue;
        if (test(p)) return true;
    }
    return false;
}

// The range takes the last paragraph mark of a footnote or an endnote.
bool IncludesNoteEnd(TDoc& doc, const TDocRange& range) {
    return AnyMarkInRange(doc, range, [&](Integer p) {
        const Integer story = doc.GetStoryOfPar(p);
        if (story != stFootnotes && story != stEndnotes) return false;
        TDocPosition at;
        MakeDocPosition(p, 0, at);
        TDocRange note;
        return doc.FindInnermostField(at, &note, nullptr, AnyFieldType, fkNoteText) && note.End.Par == p;
    });
}

// The range takes the last paragraph mark of its story.
bool IncludesStoryEnd(const TDoc& doc, const TDocRange& range) {
    return AnyMarkInRange(doc, range, [&](Integer p) {
        return p == doc.GetStoryLastPar(doc.GetStoryOfPar(p));
    });
}

bool IsFormatOnlyReplacement() { return ReplaceToken.Items.empty() && !ReplaceFormat.IsEmpty(); }

// Raises the state flags of a replace or select-all run for its lifetime.
struct TReplaceFlags {
    explicit TReplaceFlags(TDoc& doc) : running(doc, sfFindReplaceRunning), scroll(doc, sfStoreScrollOnly),
                                        repaint(doc, sfNoSelectionRepaint) {}
    TStateFlagScope running;
    TStateFlagScope scroll;
    TStateFlagScope repaint;
};

}  // namespace

void TFindReplaceForm::Replace(bool noFindNext) {
    TDoc* target = FindTargetDoc();
    if (!target || !CheckFindPattern(false) || !CheckReplacePattern()) return;
    TDoc& doc = *target;
    doc.EnsureSearchAnchor();
    WrapCounter = 0;
    AddToHistory(FindHistory, FindText);
    AddToHistory(ReplaceHistory, ReplaceText);
    if (doc.Selection->GetCount() == 1 && doc.HasSelection()) {
        const TDocRange selected = *doc.Selection->GetItem(0);
        TDocPosition pos = selected.Start;
        TDocPosition originPos = selected.End;
        if (IsSelectionFromSearch(doc)) {
            const TDocRange& whole = LastWholeMatchOf(doc);
            pos = whole.Start;
            originPos = whole.End;
        }
        // The selection is tested as a match where it stands, forward.
        TKeepFindScope keep(doc);
        const Byte savedMode = GetFindScopeMode(doc);
        TPooledFragment savedScope;
        savedScope->Assign(*doc.FindScope);
        doc.FindScope->SetSingleRange(pos.Par, pos.Offset, originPos.Par, originPos.Offset);
        SetFindScopeMode(doc, smSelection);
        const Byte savedFlags = FindTextFlags;
        FindTextFlags &= Byte(~foBackward);
        TMatchResult result;
        TDocPosition at = pos;
        const bool found = FindMatch(doc, at, result, 0, 0, false, nullptr);
        FindTextFlags = savedFlags;
        doc.FindScope->Assign(*savedScope);
        SetFindScopeMode(doc, savedMode);
        if (found && CompareDocPositions(result.Start, selected.Start) == 0 &&
            CompareDocPositions(result.End, selected.End) == 0) {
            if (!IsFormatOnlyReplacement() && IncludesNoteEnd(doc, selected)) {
                ShowErrorMessage("This operation is not possible when the selection includes the last paragraph "
                                 "mark of a footnote/endnote.");
                return;
            }
            if (!IsFormatOnlyReplacement() && IncludesStoryEnd(doc, selected)) {
                ShowErrorMessage("Sorry but the selected paragraph end marks cannot be replaced.");
                return;
            }
            TStateFlagScope running(doc, sfFindReplaceRunning);
            doc.RunOperation(okFindReplace, false, [&] { BuildReplacement(doc, selected); });
        }
    }
    if (!noFindNext) FindNext();
    ReplaceUsed = true;
    LastAction = laReplace;
}

bool TFindReplaceForm::ReplaceOrSelectAll(bool replace, bool quiet) {
    TDoc* target = FindTargetDoc();
    if (!target || !CheckFindPattern(quiet) || (replace && !CheckReplacePattern())) return true;
    TDoc& doc = *target;
    doc.EnsureSearchAnchor();
    TPooledFragment selectionBefore;
    selectionBefore->Assign(*doc.Selection);
    const TDocPosition caretBefore = doc.Caret;
    const bool wasVisible = Visible;
    Visible = false;
    AddToHistory(FindHistory, FindText);
    PrepareScope(doc);
    TSearchRun run(*this);
    TKeepFindScope keep(doc);
    TReplaceFlags flags(doc);

    const bool backward = Backward();
    TDocRange extent;
    doc.FindScope->GetExtent(extent);
    TDocPosition start;
    {
        TStateFlagScope noScroll(doc, sfNoScrollToCaret);
        if (!replace) start = backward ? extent.End : extent.Start;
        else if (doc.HasSelection()) start = backward ? doc.Selection->GetLast()->End : doc.Selection->GetItem(0)->Start;
        else start = doc.Caret;
    }
    bool atEdge = backward ? CompareDocPositions(start, extent.End) >= 0 : CompareDocPositions(start, extent.Start) == 0;
    if (replace) AddToHistory(ReplaceHistory, ReplaceText);

    // Where the first pass began, kept on its text while replacements go
    // in: the pass after a wrap in the whole document stops there (the
    // start for a forward search, the end for a backward one, each moved by
    // a replacement that ends at it only as it should).
    TPooledFragment firstStart;
    firstStart->SetSingleRange(start.Par, start.Offset, start.Par, start.Offset);

    std::vector<TDocRange> selected;
    Integer total = 0;
    bool chained = false;
    bool tooMany = false;
    const bool formatOnly = IsFormatOnlyReplacement();
    for (;;) {
        doc.FindScope->GetExtent(extent);
        const Integer spanned = extent.End.Par - extent.Start.Par;
        const bool progress = spanned > 100;
        if (progress) doc.BeginProgress(spanned + 1, "Searching... Press Esc to cancel.");
        Integer passCount = 0;
        // One pass from the start point to the end of the scope.
        auto pass = [&] {
            TDocPosition pos = start;
            bool anyMatch = false;
            TDocPosition lastStart = start;
            for (;;) {
                if (backward) {
                    const TDocPosition from = anyMatch ? lastStart : pos;
                    pos = PositionBefore(doc, from);
                    // A match at the very start of the document leaves
                    // nothing before it: searching on would take it again.
                    if (anyMatch && CompareDocPositions(pos, from) == 0) break;
                }
                TMatchResult result;
                if (!FindMatch(doc, pos, result, 0, 0, progress, nullptr)) break;
                if (!replace && Integer(selected.size()) > MaxSelectedRanges) {
                    tooMany = true;
                    break;
                }
                anyMatch = true;
                lastStart = result.Start;
                TDocRange found{result.Start, result.End};
                if (replace && !formatOnly && (IncludesStoryEnd(doc, found) || IncludesNoteEnd(doc, found))) {
                    // Skipped: the scan goes on after it, past a paragraph end.
                    pos = result.End;
                    if (!backward && pos.Offset >= doc.GetParLength(pos.Par) && pos.Par + 1 < doc.ParCount())
                        MakeDocPosition(pos.Par + 1, 0, pos);
                    continue;
                }
                if (replace) {
                    BuildReplacement(doc, found);
                    pos = doc.Caret;
                    firstStart->AdjustForDeleteInsert(found, TDocRange{found.Start, doc.Caret});
                } else {
                    selected.push_back(found);
                    pos = result.End;
                }
                ++total;
                ++passCount;
            }
        };
        if (replace) {
            doc.RunOperation(okFindReplace, chained, pass);
            chained = chained || passCount > 0;
        } else {
            pass();
        }
        if (progress) doc.EndProgress();
        if (!replace || tooMany || Cancelled) break;
        // A pass that began at the edge of the whole document, or searched
        // the rest after a selection, has seen everything: going round again
        // would replace inside the replacements.
        const Byte mode = GetFindScopeMode(doc);
        if ((atEdge && (mode == smWholeDocument || mode == smRestOfDocument)) || quiet || !AskWrap(doc)) break;
        TDocRange bounds;
        doc.GetTextAndNotesRange(bounds);
        start = backward ? bounds.End : bounds.Start;
        atEdge = true;
        if (mode == smWholeDocument) {
            // The rest of the document is what lies before where the first
            // pass began (after it, going backward); the first pass's
            // replacements are not searched again.
            const TDocRange& first = *firstStart->GetItem(0);
            const TDocRange rest = backward ? TDocRange{first.End, bounds.End} : TDocRange{bounds.Start, first.Start};
            doc.FindScope->SetSingleRange(rest.Start.Par, rest.Start.Offset, rest.End.Par, rest.End.Offset);
            if (doc.UpdateCollapsedRanges() > 0) doc.RemoveCollapsedParts(*doc.FindScope);
            SetFindScopeMode(doc, smRestOfDocument);
        }
    }

    // A selection of more than MaxSelectedRanges ranges is too many, also
    // when no match came after the last one taken.
    tooMany = tooMany || Integer(selected.size()) > MaxSelectedRanges;
    if (total > 0 && replace) {
        if (!quiet) {
            ReturnToAnchor(doc);
            if (!Cancelled) ShowInfoMessage(Format("Search complete. Replaced %d occurrence(s).", total));
        }
    } else if (total > 0) {
        doc.Selection->SetCount(Integer(selected.size()));
        std::copy(selected.begin(), selected.end(), doc.Selection->GetItem(0));
        doc.SelectionChanged();
        SetSelectionFromSearch(doc, true);
        const TDocPosition first = selected.front().Start;
        doc.SetCaretAt(first.Par, first.Offset, -1, 0);
        if (!doc.Flag(sfHeadless)) doc.ScrollCaretIntoView(4);
        doc.InvalidateWindow();
        if (!Cancelled) {
            if (tooMany)
                ShowInfoMessage(Format("Quorvane found too many items. They cannot all be selected together.\rOnly "
                                       "the first %d items were actually selected.",
                                       MaxSelectedRanges + 1));
            else ShowInfoMessage(Format("Search complete. Quorvane found and selected %d occurrence(s).", total));
        }
    } else {
        doc.Selection->Assign(*selectionBefore);
        doc.SelectionChanged();
        doc.SetCaretAt(caretBefore.Par, caretBefore.Offset, -1, 0);
        if (!quiet) ShowNotFound();
    }
    SetFindScopeMode(doc, smWholeDocument);
    if (replace) {
        ReplaceUsed = true;
        LastAction = laReplaceAll;
        Visible = wasVisible;
    }
    return !Cancelled;
}
