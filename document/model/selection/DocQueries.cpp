// Read-only questions about the selection and about ranges of the text, and
// the standard ranges of the stories. They run on every command-state
// refresh, so they work on the ranges directly and stop at the first
// decisive one.

#include <algorithm>

#include "document/model/CompoundFragment.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/fields/Field.h"
#include "foundation/text/CharClasses.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"

namespace {

const Byte* CodesOf(const TDoc& doc, Integer par) {
    return doc.Par(par)->Codes.Data();
}

bool IsNoteStory(Integer story) {
    return story == stFootnotes || story == stEndnotes;
}

// The end of a story's last paragraph, or of the paragraph before the story
// when it has none.
void MakeStoryEnd(const TDoc& doc, Integer story, TDocPosition& out) {
    // With a negative index there is no paragraph to measure, so the offset falls back to 0.
    const Integer last = doc.GetStoryLastPar(story);
    MakeDocPosition(last, last >= 0 ? doc.GetParLength(last) : 0, out);
}

// A place strictly inside its paragraph is a word boundary when the code
// before or the code at it separates words.
bool IsWordBoundary(const TDoc& doc, const TDocPosition& pos) {
    const Integer length = doc.GetParLength(pos.Par);
    // Both ends of a paragraph count as boundaries. Returning here also keeps the two reads below,
    // at Offset - 1 and at Offset, inside the paragraph's codes.
    if (pos.Offset <= 0 || pos.Offset >= length) return true;
    const Byte* codes = CodesOf(doc, pos.Par);
    return SeparatorChars[codes[pos.Offset - 1]] != 0 || SeparatorChars[codes[pos.Offset]] != 0;
}

}  // namespace

// --- Selection state ---------------------------------------------------------

bool TDoc::HasSelection() const {
    return Selection && !Selection->IsEmpty();
}

// The emptiness test is needed besides the count, because a fragment can hold one range that is
// empty.
bool TDoc::HasSingleSelection() const {
    return Selection && Selection->GetCount() == 1 && !Selection->IsEmpty();
}

bool TDoc::IsInSelection(const TDocPosition& pos) const {
    return Selection && IsPosInFragment(pos, *Selection);
}

// Returns the story of the caret when nothing is selected, the common story of the ranges
// otherwise, and 255 when they differ. A range is judged by the paragraph it starts in; its end is
// not looked at.
Integer TDoc::GetSelectionStory() const {
    if (!HasSelection()) return GetStoryOfPar(Caret.Par);
    const Integer story = GetStoryOfPar(Selection->GetItem(0)->Start.Par);
    for (Integer i = 1; i < Selection->GetCount(); ++i)
        if (GetStoryOfPar(Selection->GetItem(i)->Start.Par) != story) return 255;
    return story;
}

// One range that starts in a note is enough for true, so a selection in both main text and
// footnotes answers true here while GetSelectionStory gives 255.
bool TDoc::IsSelectionInNotes() const {
    if (!HasSelection()) return IsNoteStory(GetStoryOfPar(Caret.Par));
    for (Integer i = 0; i < Selection->GetCount(); ++i)
        if (IsNoteStory(GetStoryOfPar(Selection->GetItem(i)->Start.Par))) return true;
    return false;
}

Integer TDoc::GetSelectionStartPar() const {
    return HasSelection() ? Selection->GetItem(0)->Start.Par : Caret.Par;
}

// One range has to cover the paragraph by itself. With a length of 8, the ranges (4,0)-(4,5) and
// (4,5)-(4,8) do not make paragraph 4 wholly selected, though together they reach over it.
bool TDoc::IsParWhollySelected(Integer index) const {
    if (!HasSelection()) return false;
    for (Integer i = 0; i < Selection->GetCount(); ++i) {
        const TDocRange& r = *Selection->GetItem(i);
        const bool startsBefore = r.Start.Par < index || (r.Start.Par == index && r.Start.Offset == 0);
        const bool endsAfter =
            r.End.Par > index || (r.End.Par == index && r.End.Offset >= GetParLength(index));
        if (startsBefore && endsAfter) return true;
    }
    return false;
}

// --- Tables ------------------------------------------------------------------

bool TDoc::IsSelectionInOneTable() const {
    // A mixed level is negative and so counts as not in a table.
    if (CommonParFormat[psTableLevel] <= 0) return false;
    // Without a selection the level tested above already answers for the caret.
    if (!HasSelection()) return true;
    TDocRange first;
    TDocRange last;
    // Only the two outer ends are looked up: the start of the first range and the end of the last.
    // Ranges between them are not tested, so this relies on the fragment being in document order.
    if (!GetTableRange(Selection->GetItem(0)->Start.Par, first)) return false;
    if (!GetTableRange(Selection->GetLast()->End.Par, last)) return false;
    return SameDocRanges(first, last);
}

// True when the outer ends lie in one table and no range stops short of the end of the cell it
// starts in. Text marked inside a cell therefore fails, while a range that runs on past its cell
// passes.
bool TDoc::IsCellSelection(const TCompoundFragment& fragment) const {
    if (fragment.IsEmpty()) return false;
    TDocRange first;
    TDocRange last;
    if (!GetTableRange(fragment.GetItem(0)->Start.Par, first)) return false;
    if (!GetTableRange(fragment.GetLast()->End.Par, last)) return false;
    if (first.Start.Par != last.Start.Par) return false;
    for (Integer i = 0; i < fragment.GetCount(); ++i) {
        const TDocRange& r = *fragment.GetItem(i);
        TDocRange cell;
        // A range that does not start in a cell has no cell end to compare with and does not
        // decide the answer.
        if (!GetCellRange(r.Start.Par, cell)) continue;
        const bool inCell = r.End.Par <= cell.End.Par;
        if (inCell && CompareDocPositions(r.End, cell.End) < 0) return false;
    }
    return true;
}

// Tells whether a range takes part of a row but not the rest. Each end is tested against its own
// row, so a range that starts in text and ends in a table is judged by its end alone.
bool TDoc::RangeCutsTableRow(const TDocRange& range) const {
    TDocRange startCell;
    TDocRange endCell;
    const bool startInTable = GetCellRange(range.Start.Par, startCell);
    const bool endInTable = GetCellRange(range.End.Par, endCell);
    // A range that stays within one cell and stops before the cell's end is plain text, which cuts
    // no row. Without this exit the two row tests below would report it.
    if (startInTable && endInTable && SameDocRanges(startCell, endCell) &&
        CompareDocPositions(range.End, endCell.End) < 0)
        return false;
    TDocRange row;
    // Starting after the row's start leaves earlier cells out. For a row of paragraphs 3 to 5, a
    // range from (4,0) into the text below cuts it, and one from (3,0) does not.
    if (startInTable && GetRowRange(range.Start.Par, row) && CompareDocPositions(range.Start, row.Start) > 0)
        return true;
    if (endInTable && GetRowRange(range.End.Par, row) && CompareDocPositions(range.End, row.End) < 0)
        return true;
    return false;
}

const char* const NonContiguousSelectionText =
    "Currently, a number of non-contiguous fragments are selected in this document. This operation cannot be "
    "applied to such a multiple selection.\r\rPlease, select a single fragment and try again.";

// Looks for a field or bookmark that the range overlaps without either holding the other. The
// field index is refreshed first because the loop compares the positions stored in Fields.
bool TDoc::SelectionCutsObjects(const TDocRange& range) {
    UpdateFieldIndex();
    for (Integer i = 0; i < Fields.Count(); ++i) {
        const TField& object = *Fields[i];
        if (object.Kind != fkField && object.Kind != fkBookmark) continue;
        // An object of no length has nothing that could be cut in two.
        if (CompareDocPositions(object.Range.Start, object.Range.End) >= 0) continue;
        const TDocPosition& end = object.Range.End;
        // Both comparisons are strict, so ranges that merely touch do not meet. In one paragraph,
        // an object at 5-9 and a range at 9-12 pass; a range at 3-7 meets the object.
        const bool meets = CompareDocPositions(object.Range.Start, range.End) < 0 &&
                           CompareDocPositions(range.Start, end) < 0;
        if (!meets) continue;
        // Full containment in either direction is fine, equal ends included. For the object at
        // 5-9, the range 3-12 is inside, 6-8 is around, and 3-7 is neither, which gives true.
        const bool inside = CompareDocPositions(range.Start, object.Range.Start) <= 0 &&
                            CompareDocPositions(end, range.End) <= 0;
        const bool around = CompareDocPositions(object.Range.Start, range.Start) <= 0 &&
                            CompareDocPositions(range.End, end) <= 0;
        if (!inside && !around) return true;
    }
    return false;
}

// Splits a copy at the rows and asks whether anything is left. The copy is needed because
// SplitRangesAtRows changes the fragment it gets, and the selection must stay as it is.
bool TDoc::IsOnlyRowEndsSelected() const {
    if (CommonParFormat[psTableLevel] <= 0 || !HasSelection()) return false;
    TCompoundFragment* rest = AcquireCompoundFragment();
    rest->Assign(*Selection);
    SplitRangesAtRows(*rest);
    const bool onlyRowEnds = rest->IsEmpty();
    // The fragment was acquired above and has to be released on the way out, so the answer is
    // taken before this line.
    ReleaseCompoundFragment(rest);
    return onlyRowEnds;
}

bool TDoc::IsAtRowEnd() const {
    if (CommonParFormat[psTableLevel] <= 0) return false;
    return HasSelection() ? IsOnlyRowEndsSelected() : IsRowEndPar(Caret.Par);
}

// --- Shapes --------------------------------------------------------------------

bool TDoc::IsAtNoteEnd(const TDocPosition& pos) const {
    if (pos.Par < 0 || pos.Par >= ParCount()) return false;
    const Integer story = GetStoryOfPar(pos.Par);
    // The place asked for is one before the paragraph's length, not the length itself, so a
    // paragraph of length 10 has its note end at offset 9.
    if (!IsNoteStory(story) || pos.Offset != GetParLength(pos.Par) - 1) return false;
    // A note's body ends where its story ends or the next paragraph opens
    // the next note.
    const Integer next = pos.Par + 1;
    if (next > GetStoryLastPar(story)) return true;
    const TContentStream stream(Par(next)->Content);
    TContentItem item;
    // Walks the tags that lead the next paragraph, moving on by each item's own length. An opening
    // note text found before any text means a new note begins there; plain text found first means
    // the current note continues.
    for (Integer at = 0; stream.ItemAt(at, item); at += item.Length) {
        if (!item.IsTag) return false;
        if (item.Code == tcOpenObject) {
            const TField* field = Objects.FindAs<TField>(item.Value);
            if (field && field->Kind == fkNoteText) return true;
        }
        // These codes are stored as tags but stand for content, so they end the search just as
        // plain text does.
        if (item.Code >= tcSpecialChar && item.Code <= tcShape) return false;
    }
    return false;
}

bool TDoc::IsShapeRange(const TDocRange& range) const {
    // A shape takes up exactly one code, so a range of any other length or across paragraphs is
    // ruled out first. The bounds test that follows protects the read of the code.
    if (range.Start.Par != range.End.Par || range.End.Offset - range.Start.Offset != 1) return false;
    if (range.Start.Offset < 0 || range.End.Offset > GetParLength(range.Start.Par)) return false;
    return CodesOf(*this, range.Start.Par)[range.Start.Offset] == ccShape;
}

bool TDoc::IsSingleShapeSelected() const {
    return HasSingleSelection() && IsShapeRange(*Selection->GetItem(0));
}

// --- Text content ----------------------------------------------------------------

bool TDoc::IsWholeWordRange(const TDocRange& range) const {
    // An empty range has no word in it. A lone shape may have boundaries on both sides and is
    // refused at the end for the same reason.
    if (IsDocRangeEmpty(range)) return false;
    if (!IsWordBoundary(*this, range.Start) || !IsWordBoundary(*this, range.End)) return false;
    return !IsShapeRange(range);
}

bool TDoc::IsFragmentWholeWords(const TCompoundFragment& fragment) const {
    for (Integer i = 0; i < fragment.GetCount(); ++i)
        if (!IsWholeWordRange(*fragment.GetItem(i))) return false;
    return true;
}

// Scans the codes below 32 with the range's end excluded. For (2,3)-(4,1) it reads paragraph 2
// from offset 3, the whole of paragraph 3, and the code at offset 0 of paragraph 4.
bool TDoc::RangeHasSpecialCodes(const TDocRange& range) const {
    for (Integer par = range.Start.Par; par <= range.End.Par; ++par) {
        const Integer length = GetParLength(par);
        const Integer from = par == range.Start.Par ? range.Start.Offset : 0;
        const Integer to = par == range.End.Par ? std::min(range.End.Offset, length) : length;
        const Byte* codes = CodesOf(*this, par);
        for (Integer i = std::max<Integer>(from, 0); i < to; ++i)
            if (codes[i] < 32) return true;
    }
    return false;
}

bool TDoc::FragmentHasHeading(const TCompoundFragment& fragment) const {
    for (Integer i = 0; i < fragment.GetCount(); ++i) {
        const TDocRange& r = *fragment.GetItem(i);
        for (Integer par = r.Start.Par; par <= r.End.Par; ++par) {
            // A paragraph may name a style the list no longer has (or a mixed
            // value): it is no heading then.
            const Integer style = Par(par)->Format[psStyle];
            if (style < 0 || !Styles || style >= Styles->Count()) continue;
            if (Styles->Get(style)->IsHeading()) return true;
        }
    }
    return false;
}

// The fragment comes from the pool, so it is released before returning. Without a selection the
// caret's paragraph is tested.
bool TDoc::SelectionHasHeading() const {
    TCompoundFragment* fragment = GetSelectionOrCaretPar();
    const bool result = FragmentHasHeading(*fragment);
    ReleaseCompoundFragment(fragment);
    return result;
}

// --- Standard ranges -------------------------------------------------------------

void TDoc::GetDocumentRange(TDocRange& out) const {
    const Integer last = ParCount() - 1;
    MakeDocRange(0, 0, last, GetParLength(last), out);
}

void TDoc::GetMainTextRange(TDocRange& out) const {
    MakeDocPosition(0, 0, out.Start);
    MakeStoryEnd(*this, stMain, out.End);
}

// On false `out` is left untouched, and the callers below then fill it with their own range.
bool TDoc::GetEditedObjectRange(TDocRange& out) const {
    Integer first = 0;
    Integer last = 0;
    if (!GetHeaderFooterSpan(EditedHeaderFooter, first, last)) return false;
    MakeDocRange(first, 0, last, GetParLength(last), out);
    return true;
}

void TDoc::GetCaretStoryRange(TDocRange& out) const {
    if (GetEditedObjectRange(out)) return;
    const Integer story = GetStoryOfPar(Caret.Par);
    MakeDocPosition(GetStoryFirstPar(story), 0, out.Start);
    MakeStoryEnd(*this, story, out.End);
}

// Runs from the document's start to the end of the endnotes as one range, unlike
// GetTextStoryRanges, which gives one range for each story.
void TDoc::GetTextAndNotesRange(TDocRange& out) const {
    if (GetEditedObjectRange(out)) return;
    MakeDocPosition(0, 0, out.Start);
    MakeStoryEnd(*this, stEndnotes, out.End);
}

// Expects an empty fragment: the edited header or footer overwrites the last range, while the
// stories are added behind whatever is there.
void TDoc::GetTextStoryRanges(TCompoundFragment& fragment) const {
    TDocRange edited;
    if (GetEditedObjectRange(edited)) {
        *fragment.GetLast() = edited;
        return;
    }
    for (Integer story = stMain; story <= stEndnotes; ++story) {
        if (StoryCounts[story] == 0) continue;
        // An empty fragment already has one range to fill, so the first story takes that one and
        // later stories append their own.
        if (!fragment.IsEmpty()) fragment.SetCount(fragment.GetCount() + 1);
        TDocRange& r = *fragment.GetLast();
        MakeDocPosition(GetStoryFirstPar(story), 0, r.Start);
        MakeStoryEnd(*this, story, r.End);
    }
}

// The caller owns the result and must hand it to ReleaseCompoundFragment, as SelectionHasHeading
// does.
TCompoundFragment* TDoc::GetSelectionOrCaretPar() const {
    TCompoundFragment* fragment = AcquireCompoundFragment();
    if (HasSelection())
        fragment->Assign(*Selection);
    else
        fragment->SetSingleRange(Caret.Par, 0, Caret.Par, GetParLength(Caret.Par));
    return fragment;
}
