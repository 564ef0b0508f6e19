// View state besides the selection: the highlight layers that painting
// swaps in as the selection (selection preview, occurrences of the word
// under the selection, Find matches), the focus block, and the paragraphs
// collapsed headings hide.

#include <algorithm>
#include <utility>

#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "foundation/settings/Options.h"
#include "platform/sys/Ticks.h"

namespace {

// Exchanges the contents and not the objects, so pointers to either fragment stay valid.
void SwapFragments(TCompoundFragment& a, TCompoundFragment& b) {
    TCompoundFragment keep;
    keep.Assign(a);
    a.Assign(b);
    b.Assign(keep);
}

// Letters and digits make words; apostrophes count as letters.
bool IsWordChar(WideChar c) {
    // From 0xC0 up to 0x1FFF everything counts except the multiplication and division signs (0xD7,
    // 0xF7), so accented, Greek and Cyrillic letters pass. Of the punctuation from 0x2000 on, only
    // the curly apostrophe 0x2019 does.
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '\'' || c == 0x2019 ||
           (c >= 0xC0 && c != 0xD7 && c != 0xF7 && c < 0x2000);
}

// Folds ASCII capitals only; an accented capital and its small letter stay different.
WideChar Fold(WideChar c) { return c >= 'A' && c <= 'Z' ? static_cast<WideChar>(c + 32) : c; }

}  // namespace

// Its own inverse: a second call puts everything back, so calls must come in pairs. Between them
// OccurrenceRanges holds the real selection, and code that clears or fills it would destroy that
// selection. Without a selection object neither the ranges nor the flag change.
void TDoc::SwapOccurrenceLayer() {
    if (Selection == nullptr) return;
    SwapFragments(*Selection, OccurrenceRanges);
    std::swap(SelectionRects, LayerRects[1]);
    OccurrenceLayerSwapped = !OccurrenceLayerSwapped;
}

// Works as SwapOccurrenceLayer does, with the Find matches and their own rectangle slot.
void TDoc::SwapFindLayer() {
    if (Selection == nullptr) return;
    SwapFragments(*Selection, FindHighlightRanges);
    std::swap(SelectionRects, LayerRects[2]);
    FindLayerSwapped = !FindLayerSwapped;
}

// The preview fragment may be missing, and then nothing is swapped and the flag stays as it was.
void TDoc::SwapPreviewLayer() {
    if (Selection == nullptr || SelectionPreview[0] == nullptr) return;
    SwapFragments(*Selection, *SelectionPreview[0]);
    std::swap(SelectionRects, LayerRects[0]);
    PreviewLayerSwapped = !PreviewLayerSwapped;
}

// PreviewStep drives this: 0 means nothing to do, 1 brings the view to the preview's first part,
// and 2 to 5 count calls until the view moves to the next part.
void TDoc::StepSelectionPreview() {
    if (!PreviewActive || PreviewStep == 0 || SelectionPreview[0] == nullptr || SelectionPreview[0]->GetCount() == 0)
        return;
    PreviewStepTime = GetTickCount();
    if (PreviewStep > 1) {
        // Every fifth step the view moves on to the preview's next part
        // below it, back to the first after the last (the steps between
        // change nothing that shows).
        if (++PreviewStep > 5) {
            // Counting on from 2, the calls give 3, 4, 5 and then 6, which lands here and starts
            // again at 2.
            PreviewStep = 2;
            if (SelectionPreview[0]->GetCount() > 1) {
                // The preview stands in as the selection just for the scroll, which goes by the
                // selected parts; the second swap gives the real selection back.
                SwapPreviewLayer();
                ScrollToNextSelectedPart();
                SwapPreviewLayer();
            }
        }
        return;
    }
    PreviewStep = 2;
    const TDocRange first = *SelectionPreview[0]->GetItem(0);
    TDocRange tail = first;
    // Visibility is judged by the last character of the first part: an end at offset 12 tests 11
    // to 12. An end at offset 0 has no character before it in its paragraph, so the whole part is
    // tested.
    if (tail.End.Offset > 0) tail.Start = TDocPosition{tail.End.Par, tail.End.Offset - 1};
    if (!IsRangeVisible(tail)) {
        // The view is brought to the preview; the caret stays where the
        // person left it.
        const TDocPosition caret = Caret;
        // Finds the origin that shows a position by really moving the caret there and letting the
        // caret scrolling do the work. It changes Caret and ScrollOrigin, so the caller has to
        // restore the caret.
        auto originFor = [this](const TDocPosition& at, Byte mode) {
            Caret = at;
            EnsurePosPaginated(Caret, false);
            UpdateCaretSize();
            CalcCaretPos();
            ScrollCaretIntoView(mode);
            return ScrollOrigin;
        };
        // The trial scrolls run under this flag; the origin they arrive at goes through
        // SetScrollOrigin once, after the flag is popped.
        PushStateFlagOn(sfStoreScrollOnly);
        if (SelectionPreview[0]->GetCount() == 1) {
            // One part is centred: half-way between showing its end at the
            // bottom of the window and its start near the top.
            const POINT end = originFor(first.End, 7);
            const POINT start = originFor(first.Start, 2);
            // Example: if the end asks for y = 800 and the start for y = 1200, the view goes to
            // 1000.
            ScrollOrigin = POINT{(end.x + start.x) / 2, (end.y + start.y) / 2};
        } else {
            originFor(first.Start, 1);
        }
        PopStateFlag();
        // The caret's position and size are worked out again as well, since the trials left them
        // at the preview.
        Caret = caret;
        EnsurePosPaginated(Caret, false);
        UpdateCaretSize();
        CalcCaretPos();
        SetScrollOrigin(ScrollOrigin);
        RecreateCaret();
    } else {
        RequestSpotlightRecentre();
    }
    RepaintNow();
    RequestUIUpdate();
}

// A position of -2 marks a finished search. Two ranges are required because the selected text is
// itself one of the matches.
bool TDoc::OccurrencesShown() const {
    return OccurrenceHighlightPos == -2 && !PrintPreview && OccurrenceRanges.GetCount() >= 2;
}

void TDoc::ResetOccurrenceHighlight() {
    // Must be read before the fields below are cleared, since the answer depends on them; a
    // repaint is needed only if highlights were showing.
    const bool shown = OccurrencesShown();
    OccurrenceHighlightPos = -1;
    OccurrenceLastPar = -1;
    OccurrenceSteps = 0;
    OccurrenceRanges.Clear();
    OccurrenceWord.clear();
    if (shown) ScheduleRepaint(100);
}

// Prepares a new search but does not run it: FindOccurrencesFor does that in slices. A selection
// that is not one non-empty range within a single paragraph cancels the highlighting instead.
void TDoc::CaptureWordForOccurrences() {
    if ((Options.Edit.Flags & efInstancesNotHighlighted) != 0 || Selection == nullptr ||
        Selection->GetCount() != 1) {
        ResetOccurrenceHighlight();
        return;
    }
    const TDocRange r = *Selection->GetItem(0);
    Integer end = r.End.Offset;
    if (r.Start.Par != r.End.Par || end - r.Start.Offset <= 0) {
        ResetOccurrenceHighlight();
        return;
    }
    const TPar* par = Par(r.Start.Par);
    if (end > r.Start.Offset && end <= par->Codes.Size()) {
        const Byte last = par->Codes.Data()[end - 1];
        // A cell or row end mark is not part of the word: a selection from 0 to 5 whose last code
        // is such a mark becomes 0 to 4.
        if (last == ccCellEnd || last == ccRowEnd) --end;
    }
    // The limit is on the length without the end mark; exactly 1024 still passes.
    if (end - r.Start.Offset > 1024) {
        ResetOccurrenceHighlight();
        return;
    }
    TDocRange word;
    MakeDocRange(r.Start.Par, r.Start.Offset, r.Start.Par, end, word);
    const WideString text = GetRangeTextW(word, 0);
    // Text made only of spaces, dashes or straight apostrophes gives nothing to look for. Empty
    // text is refused here too, as none_of is true for it.
    if (std::none_of(text.begin(), text.end(), [](WideChar c) { return IsWordChar(c) && c != '\''; })) {
        ResetOccurrenceHighlight();
        return;
    }
    const bool shown = OccurrencesShown();
    OccurrenceWord = text;
    // The search goes through the selection's story from its start.
    OccurrenceRanges.SetCount(0);
    const Integer story = GetSelectionStory();
    OccurrenceHighlightPos = GetStoryFirstPar(story);
    OccurrenceLastPar = GetStoryLastPar(story);
    OccurrenceSteps = 0;
    if (shown) ScheduleRepaint(100);
}

// Searches one paragraph after another until the budget is spent and keeps its place in
// OccurrenceHighlightPos, so repeated calls continue the search. The time is checked after each
// paragraph: a call handles at least one, and a long one can overrun the budget. True comes only
// from the call that finishes.
bool TDoc::FindOccurrencesFor(Cardinal budgetMs) {
    if (!OccurrencesCounting()) return false;
    const WideString& text = OccurrenceWord;
    const Cardinal start = GetTickCount();
    const Integer last = std::min(OccurrenceLastPar, ParCount() - 1);
    // Matches without regard to ASCII case; a text that begins (ends) with
    // a word character matches only where a word begins (ends).
    const bool wordStart = !text.empty() && IsWordChar(text.front());
    const bool wordEnd = !text.empty() && IsWordChar(text.back());
    while (OccurrenceHighlightPos <= last) {
        // Moved on before the paragraph is searched, so that leaving the loop on time resumes at
        // the next one.
        const Integer i = OccurrenceHighlightPos++;
        if (!IsParHidden(i)) {
            TDocRange all;
            MakeDocRange(i, 0, i, GetParLength(i), all);
            const WideString body = GetRangeTextW(all, 0);
            for (std::size_t k = 0; body.size() >= text.size() && k + text.size() <= body.size(); ++k) {
                bool same = true;
                for (std::size_t j = 0; j < text.size() && same; ++j) same = Fold(body[k + j]) == Fold(text[j]);
                if (!same) continue;
                // Looking for "cat", this refuses "concat" and the next test refuses "cats".
                if (wordStart && k > 0 && IsWordChar(body[k - 1])) continue;
                if (wordEnd && k + text.size() < body.size() && IsWordChar(body[k + text.size()])) continue;
                // The index into the text serves directly as the paragraph offset, which relies on
                // GetRangeTextW giving one character for each offset.
                OccurrenceRanges.InsertItem(OccurrenceRanges.GetCount(),
                                            TDocRange{TDocPosition{i, static_cast<Integer>(k)},
                                                      TDocPosition{i, static_cast<Integer>(k + text.size())}});
                // Together with the loop's ++k this goes on right behind the match, so matches
                // never overlap: three characters found at 4 continue at 7. The subtraction needs
                // a non-empty word.
                k += text.size() - 1;
            }
        }
        // The unsigned difference stays right when the tick counter wraps round to zero.
        if (GetTickCount() - start >= budgetMs) break;
    }
    if (OccurrenceHighlightPos <= last) return false;
    OccurrenceHighlightPos = -2;
    if (OccurrenceRanges.GetCount() > 1) RepaintNow();
    return true;
}

void TDoc::SelectOccurrences() {
    if (!OccurrencesShown()) return;
    Selection->Assign(OccurrenceRanges);
    SelectionChanged();
    RepaintNow();
}

void TDoc::ClearFindHighlights() {
    const bool shown = FindHighlightShown;
    FindHighlightShown = false;
    FindHighlightRanges.Clear();
    if (shown) ScheduleRepaint(100);
}

// Without a selection the block is the caret's paragraph; with one it is the selection's extent,
// widened as the steps below say.
void TDoc::GetFocusBlock(TDocRange& out) {
    if (Selection != nullptr && HasSelection()) {
        Selection->GetExtent(out);
        // A Spotlight of paragraphs lights a selection's whole paragraphs.
        if (Options.View.Spotlight & sbParagraph) {
            out.Start.Offset = 0;
            out.End.Offset = GetParLength(out.End.Par);
        }
        // An end inside a table takes in its whole row, or the whole table
        // when the other end lies outside it.
        TDocRange startTable{}, endTable{}, row{};
        const bool startIn = GetTableRange(out.Start.Par, startTable);
        const bool endIn = GetTableRange(out.End.Par, endTable);
        const bool oneTable = startIn && endIn && SameDocRanges(startTable, endTable);
        // Example: a selection from row 2 to row 4 of one table becomes those rows in full; one
        // from a paragraph above the table into row 2 runs to the table's end.
        if (startIn) out.Start = oneTable && GetRowRange(out.Start.Par, row) ? row.Start : startTable.Start;
        if (endIn) out.End = oneTable && GetRowRange(out.End.Par, row) ? row.End : endTable.End;
        return;
    }
    MakeDocRange(Caret.Par, 0, Caret.Par, GetParLength(Caret.Par), out);
}

// A heading has outline level 0 to 8, and its body must start right behind it, with a table or a
// deeper level. After level 1, a paragraph of level 2 or 9 counts, one of level 1 or 0 does not.
bool TDoc::HasCollapsibleBody(Integer index) const {
    if (index < 0 || index + 1 >= ParCount()) return false;
    const TParFormat& f = Par(index)->Format;
    if (f[psTableLevel] != 0) return false;
    const Integer level = f[psOutlineLevel];
    if (level < 0 || level > 8) return false;
    const TParFormat& next = Par(index + 1)->Format;
    if (next[psTableLevel] != 0) return true;
    const Integer nextLevel = next[psOutlineLevel];
    return nextLevel > level && nextLevel <= 9;
}

bool TDoc::IsParHidden(Integer index) const {
    if (IsParInMergedCell(index)) return true;
    Integer first = -1, last = -1;
    FindCollapsedRange(index, first, last);
    if (first >= 0) return true;
    const Integer story = GetStoryOfPar(index);
    // Outside the main text and the headers and footers, a paragraph is also hidden when the text
    // its note belongs to is collapsed.
    return story != stMain && story != stHeadersFooters && IsNoteOfCollapsedText(index);
}

void TDoc::ExpandCollapsedInRanges(const TCompoundFragment& fragment) {
    bool opened = false;
    for (Integer k = 0; k < fragment.GetCount(); ++k) {
        const TDocRange& r = *fragment.GetItem(k);
        for (const auto& [a, b] : CollapsedBlocks) {
            // A block holds the hidden paragraphs a to b, and its heading is a - 1, so a block at
            // 0 has none to open. Example: a range touching paragraph 7 opens block 5 to 9 by
            // clearing the flag on paragraph 4.
            if (b < r.Start.Par || a > r.End.Par || a <= 0) continue;
            Par(a - 1)->Format[psCollapsed] = 0;
            opened = true;
        }
    }
    if (!opened) return;
    // Left until the loops are done, because they walk CollapsedBlocks, which is brought up to
    // date from the changed flags here.
    UpdateCollapsedRanges();
    const TDocPosition caret = Caret;
    ResetPagination();
    SetCaretAt(caret.Par, caret.Offset, 0, 0);
    RepaintNow();
}
