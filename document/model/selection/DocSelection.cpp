// The selection model of TDoc: setting the selection, keeping the anchor,
// shaping ranges to paragraph ends, table cells and rows, and collapsed
// headings, and recomputing what depends on the selection.

#include <algorithm>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/fields/Field.h"

namespace {

int Compare(const TDocPosition& a, const TDocPosition& b) { return CompareDocPositions(a, b); }

// The ranges become the fragment's ranges; none leaves one empty range.
void FillFragment(TCompoundFragment& f, const std::vector<TDocRange>& ranges) {
    // The copy below writes through the address of item 0, so the empty case is handled apart and
    // the count is set before copying.
    if (ranges.empty()) {
        f.Clear();
        return;
    }
    f.SetCount(static_cast<Integer>(ranges.size()));
    std::copy(ranges.begin(), ranges.end(), f.GetItem(0));
}

// The stretch of text the caret's story covers (the edited header or
// footer while one is edited).
TDocRange CaretStoryRange(const TDoc& doc) {
    Integer first = 0, last = 0;
    // Falls back to the story of the caret when no header or footer is edited, or when its span
    // cannot be found.
    if (!doc.EditedHeaderFooter || !doc.GetHeaderFooterSpan(doc.EditedHeaderFooter, first, last)) {
        const Integer story = doc.GetStoryOfPar(doc.Caret.Par);
        first = doc.GetStoryFirstPar(story);
        last = doc.GetStoryLastPar(story);
    }
    TDocRange r;
    MakeDocRange(first, 0, last, doc.GetParLength(last), r);
    return r;
}

// Floating shapes are anchored by marked objects of kind shape anchor.
bool HasFloatingShapes(const TDoc& doc) {
    for (Integer i = 0; i < doc.Fields.Count(); ++i)
        if (doc.Fields[i]->Kind == fkShapeAnchor) return true;
    return false;
}

// Two cells are the same when they start in the same paragraph. If either paragraph is in no cell
// the answer is false, so two paragraphs of plain text are not in the "same cell".
bool SameCell(const TDoc& doc, Integer a, Integer b) {
    TDocRange ca, cb;
    return doc.GetCellRange(a, ca) && doc.GetCellRange(b, cb) && ca.Start.Par == cb.Start.Par;
}

bool SameRow(const TDoc& doc, Integer a, Integer b) {
    TDocRange ra, rb;
    return doc.GetRowRange(a, ra) && doc.GetRowRange(b, rb) && ra.Start.Par == rb.Start.Par;
}

// Whether two ranges that meet across a paragraph break where a table is
// involved may become one (pass 0 within cells and rows, pass 1 whole rows
// and the text around them).
bool CanJoin(const TDoc& doc, const TDocRange& a, const TDocRange& b, int pass) {
    // The first pass takes only ranges that lie in tables at all four ends. They join within one
    // cell, or when they run from the start of one cell to the end of another in the same row.
    if (pass == 0) {
        if (!doc.IsTablePar(a.Start.Par) || !doc.IsTablePar(a.End.Par) || !doc.IsTablePar(b.Start.Par) ||
            !doc.IsTablePar(b.End.Par))
            return false;
        if (SameCell(doc, a.Start.Par, b.Start.Par) && SameCell(doc, a.End.Par, b.End.Par)) return true;
        TDocRange startCell, endCell;
        doc.GetCellRange(a.Start.Par, startCell);
        doc.GetCellRange(b.End.Par, endCell);
        return SameRow(doc, b.End.Par, a.Start.Par) && SamePlace(a.Start, startCell.Start) &&
               SamePlace(b.End, endCell.End);
    }
    TDocRange row;
    // The second pass wants whole rows on both sides of the break: `a` must include all of the row
    // it ends in, and `b` all of the row it starts in. A side in plain text sets no condition.
    if (doc.GetRowRange(a.End.Par, row)) {
        if (!SamePlace(a.End, row.End) || Compare(a.Start, row.Start) > 0) return false;
    }
    if (!doc.GetRowRange(b.Start.Par, row)) return true;
    return SamePlace(b.Start, row.Start) && Compare(row.End, b.End) <= 0;
}

}  // namespace

// Puts two loose ends into order and standard form: a start sits at the beginning of a paragraph
// rather than at the end of the one before, and an end the other way round. With tableFlag, an end
// at offset 0 of a table paragraph stays there.
void TDoc::NormalizeRangeEnds(Integer& startPar, Integer& startOffset, Integer& endPar, Integer& endOffset,
                              bool tableFlag) const {
    startOffset = std::clamp(startOffset, 0, GetParLength(startPar));
    endOffset = std::clamp(endOffset, 0, GetParLength(endPar));
    if (endPar < startPar) {
        std::swap(startPar, endPar);
        std::swap(startOffset, endOffset);
    } else if (endPar == startPar && endOffset < startOffset) {
        std::swap(startOffset, endOffset);
    }
    // The last paragraph has no successor to move to. In a table the start moves on only while the
    // cell has further paragraphs; in the cell's last one it stays, since the next paragraph is
    // outside that cell.
    if (startPar < ParCount() - 1 && startOffset == GetParLength(startPar)) {
        TDocRange cell;
        if (!IsTablePar(startPar) || (GetCellRange(startPar, cell) && cell.End.Par != startPar)) {
            ++startPar;
            startOffset = 0;
        }
    }
    if (endOffset == 0 && endPar > 0 && (!tableFlag || !IsTablePar(endPar))) {
        --endPar;
        endOffset = GetParLength(endPar);
    }
    // The two moves can make the ends cross. With paragraph 4 of length 10 outside a table,
    // (4,10)-(5,0) becomes start (5,0) and end (4,10); the end is then set to the start, which
    // leaves an empty range at (5,0).
    if (endPar < startPar || (endPar == startPar && endOffset < startOffset)) {
        endPar = startPar;
        endOffset = startOffset;
    }
}

void TDoc::NormalizeFragment(TCompoundFragment& fragment) const {
    // A selected cell end in a cell's last paragraph selects the whole cell.
    // An empty range there is a caret place and stays one.
    for (Integer i = 0; i < fragment.GetCount(); ++i) {
        TDocRange& r = *fragment.GetItem(i);
        TDocRange cell;
        if (r.Start.Par == r.End.Par && r.Start.Offset < r.End.Offset && r.End.Offset == GetParLength(r.End.Par) &&
            GetCellRange(r.End.Par, cell) && cell.End.Par == r.End.Par)
            MakeDocPosition(cell.Start.Par, 0, r.Start);
    }
    // The joining below compares neighbours only, so the fragment's own Normalize has to run
    // before it.
    fragment.Normalize();

    const bool tables = HasTables();
    // Cells are joined first, because the second pass accepts only whole rows and those may come
    // about in the first. Without tables, one pass is enough.
    for (int pass = 0; pass < (tables ? 2 : 1); ++pass) {
        // Going backwards lets a joined range be deleted without skipping one, and lets joins add
        // up: cells in paragraphs 3, 4 and 5 of a row become 4-5 and then 3-5.
        for (Integer i = fragment.GetCount() - 1; i >= 1; --i) {
            TDocRange& a = *fragment.GetItem(i - 1);
            const TDocRange& b = *fragment.GetItem(i);
            // Only a full paragraph break may lie between the two: `b` starts at offset 0 of the
            // paragraph right after the one that `a` ends in, and `a` reaches that paragraph's
            // end. Ranges in different stories stay apart even then.
            if (b.Start.Offset != 0 || b.Start.Par != a.End.Par + 1) continue;
            if (a.End.Offset != GetParLength(a.End.Par)) continue;
            if (GetStoryOfPar(b.Start.Par) != GetStoryOfPar(a.Start.Par)) continue;
            if (tables && (IsTablePar(a.End.Par) || IsTablePar(b.Start.Par)) && !CanJoin(*this, a, b, pass))
                continue;
            // `b` refers into the fragment, so its end is taken over before the item is deleted.
            a.End = b.End;
            fragment.DeleteItem(i);
        }
    }
}

// Reshapes each range that leaves its cell: within one table it becomes a block of cells, and
// across a table's edge it grows to whole rows. Select calls this before SelectionChanged, so
// formats and shapes are worked out from the final ranges.
void TDoc::AdjustSelectionToTables() {
    if (Selection->IsEmpty()) return;
    if (Selection->GetCount() == 1) {
        // A range that is exactly one table is already in its final shape, and going on would turn
        // it into a block of separate cells.
        const TDocRange& only = *Selection->GetItem(0);
        TDocRange table;
        if (GetTableRange(only.Start.Par, table) && SameDocRanges(table, only)) return;
    }
    // Backward order matters because a block's ranges are appended at the end and item i is
    // deleted. The items still to be visited keep their indexes, and the new ones are not visited
    // again.
    for (Integer i = Selection->GetCount() - 1; i >= 0; --i) {
        TDocRange r = *Selection->GetItem(i);
        NormalizeRangeEnds(r.Start.Par, r.Start.Offset, r.End.Par, r.End.Offset, true);
        TDocRange endCell;
        // Reaching the end of a cell from within it selects the whole cell, so the start moves
        // back to the cell's start.
        if (GetCellRange(r.End.Par, endCell) && SamePlace(r.End, endCell.End) && Compare(r.Start, endCell.Start) >= 0)
            r.Start = endCell.Start;
        const bool startInTable = IsTablePar(r.Start.Par);
        const bool endInTable = IsTablePar(r.End.Par);
        TDocRange startTable, endTable;
        if (r.Start.Par != r.End.Par && (startInTable || endInTable)) {
            if (startInTable && endInTable && GetTableRange(r.Start.Par, startTable) &&
                GetTableRange(r.End.Par, endTable) && startTable.Start.Par == endTable.Start.Par) {
                TDocRange startCell;
                GetCellRange(r.Start.Par, startCell);
                // A block is made only when the range goes beyond the cell it starts in. With
                // NoCellBlocks set, the range stays as one run of text through the table.
                if (!NoCellBlocks && Compare(r.End, startCell.End) > 0) {
                    EnsureParLaidOut(startTable.End.Par);
                    Integer l1, r1, l2, r2;
                    GetCellBounds(r.Start.Par, l1, r1);
                    GetCellBounds(r.End.Par, l2, r2);
                    // The block spans from the leftmost to the rightmost edge of the two corner
                    // cells, whichever was picked first. Bounds of 0-100 and 200-300 give 0-300
                    // across all rows between the two.
                    TPooledFragment block(GetColumnCells(startTable, GetTableRow(r.Start.Par), std::min(l1, l2),
                                                         std::max(r1, r2), GetTableRow(r.End.Par)));
                    Selection->AppendRanges(*block);
                    Selection->DeleteItem(i);
                    continue;
                }
            } else {
                TDocRange row;
                // Whichever end is in a row moves to that row's border. GetRowRange fails for an
                // end in plain text, which stays where it was put.
                if (GetRowRange(r.Start.Par, row)) r.Start = row.Start;
                if (GetRowRange(r.End.Par, row)) r.End = row.End;
            }
        }
        *Selection->GetItem(i) = r;
    }
    NormalizeFragment(*Selection);
}

// Replaces or extends the selection and brings what hangs on it up to date. The order counts: the
// old ranges are saved first, the anchor is set from the ends as passed, the ranges are shaped,
// and only then are notices sent and the difference repainted.
void TDoc::Select(Integer startPar, Integer startOffset, Integer endPar, Integer endOffset, Byte flags) {
    ResetOccurrenceHighlight();
    if (!WholeParSelecting) WholeParSelectionMode = false;

    // The copy serves the repaint further down. It has to be taken before Selection is changed.
    const bool copyOld = (flags & (slNoOldCopy | slNoChangeNotice)) == 0;
    TPooledFragment old;
    if (copyOld) old->Assign(*Selection);
    const bool wasEmpty = Selection->IsEmpty();

    startOffset = std::clamp(startOffset, 0, GetParLength(startPar));
    endOffset = std::clamp(endOffset, 0, GetParLength(endPar));
    // These keep the ends in the order passed, before NormalizeRangeEnds swaps them. For a
    // backward call from (5,3) to (2,0) no place lies between start and end, so the anchor is set
    // to (5,3), the end the call started from.
    TDocPosition start, end;
    MakeDocPosition(startPar, startOffset, start);
    MakeDocPosition(endPar, endOffset, end);
    // Extending keeps the fixed end: the anchor stays while it lies within
    // the new ends.
    if (wasEmpty || Compare(Anchor, start) < 0 || Compare(Anchor, end) > 0)
        MakeDocPosition(startPar, startOffset, Anchor);

    NormalizeRangeEnds(startPar, startOffset, endPar, endOffset, true);
    TDocRange range{};
    MakeDocRange(startPar, startOffset, endPar, endOffset, range);
    range.Start.Line = 0x7FFFFFFF;
    range.End.Line = 0;
    // Each adding call starts again from the stored base, so while a new range is being dragged it
    // replaces its previous extent instead of piling up. slNoOldCopy overrides slAdd and takes the
    // other branch.
    if ((flags & slAdd) != 0 && (flags & slNoOldCopy) == 0) {
        Selection->Assign(*MultiSelectionBase());
        Selection->InsertItem(0, range);
    } else {
        Selection->SetCount(1);
        *Selection->GetItem(0) = range;
        // A plain selection drops the base, so a later slAdd does not bring back ranges from an
        // earlier multiple selection.
        MultiSelectionBase()->Clear();
    }
    Selection->ColumnBlock = false;

    AdjustSelectionToTables();
    if (Selection->IsEmpty()) Selection->Clear();
    // Has to come before the repaint, because SelectionChanged may still take collapsed parts out
    // of Selection.
    if ((flags & slNoChangeNotice) == 0) SelectionChanged();

    if (!Flag(sfNoSelectionRepaint)) {
        TPooledFragment area;
        const TDocRange& was = *old->GetItem(0);
        const TDocRange& now = *Selection->GetItem(0);
        if (old->GetCount() == 1 && Selection->GetCount() == 1) {
            // A selected inline shape has a frame that the new selection
            // must paint over.
            const bool shapeWasSelected = was.Start.Par == was.End.Par && was.End.Offset == was.Start.Offset + 1 &&
                                          Par(was.Start.Par)->Codes.Size() > was.Start.Offset &&
                                          Par(was.Start.Par)->Codes.Data()[was.Start.Offset] == ccShape;
            if (shapeWasSelected && Compare(now.Start, was.Start) <= 0 && Compare(now.End, was.End) >= 0) {
                *area->GetItem(0) = now;
            } else {
                // One range against one range needs only the parts where they differ, at most two.
                // When nothing differs the area stays empty and no repaint is asked for.
                TDocRange a, b;
                const int n = DiffDocRanges(a, b, was, now);
                if (n > 0) *area->GetItem(0) = a;
                if (n > 1) area->InsertItem(1, b);
            }
            if (!area->IsEmpty()) RepaintFragment(*area);
        } else if (Selection->IsEmpty()) {
            RepaintFragment(*old);
        } else {
            // With several ranges on either side the differences are not worked out. One stretch
            // from the earlier start to the later end covers both selections.
            TDocRange extent;
            MakeDocRange(0, 0, 0, 0, extent);
            extent.Start = Compare(was.Start, now.Start) <= 0 ? was.Start : now.Start;
            const TDocPosition& oldEnd = old->GetLast()->End;
            const TDocPosition& newEnd = Selection->GetLast()->End;
            extent.End = Compare(oldEnd, newEnd) >= 0 ? oldEnd : newEnd;
            *area->GetItem(0) = extent;
            RepaintFragment(*area);
        }
    }

    if (!KeepFindScope) FindInSelection[0] = FindInSelection[1] = 0;
    IdleStatsPos = 0x7FFFFFFF;
    if ((flags & slNoUIUpdate) == 0) RequestUIUpdate();
    NoteSelectionMoved();
}

// Selects the empty range at the document's start. That also moves Anchor to (0,0), since it lies
// beyond the new end, so a caller that still needs the anchor must set it afterwards.
void TDoc::Deselect(Byte flags) {
    if (!Selection->IsEmpty()) Select(0, 0, 0, 0, flags);
}

void TDoc::SelectStory() {
    const TDocRange r = CaretStoryRange(*this);
    Select(r.Start.Par, r.Start.Offset, r.End.Par, r.End.Offset, 0);
}

// Changes Selection directly instead of going through Select, so it has to send the notices and
// repaint itself. Anchor is not touched.
void TDoc::InvertSelection() {
    ComplementFragment(*Selection, CaretStoryRange(*this));
    SelectionChanged();
    RequestUIUpdate();
    RepaintNow();
}

// Saves the ranges that later Select calls with slAdd start from. They are stored cell by cell,
// and NormalizeFragment joins them again where that is allowed.
void TDoc::StoreSelectionBase() {
    MultiSelectionBase()->Assign(*Selection);
    SplitRangesAtCellBorders(*MultiSelectionBase());
}

// Does nothing while there is a selection, whose formats SelectionChanged collects. With
// CaretFormatFixed set, the character format already chosen for the caret is kept.
void TDoc::TakeCaretCommonFormats() {
    if (!Selection->IsEmpty()) return;
    CommonParFormat = Par(Caret.Par)->Format;
    if (!CaretFormatFixed) GetCharFormatAtPos(Caret, CommonCharFormat);
}

// Recomputes what is derived from Selection. FullSelection keeps the collapsed text and Selection
// loses it, so the copy is made before anything is removed; the common formats and the shapes are
// then read from what remains.
void TDoc::SelectionChanged() {
    // What touches the selection is collected again when asked next.
    SelectionFieldListsCurrent = false;
    if (!Flag(sfKeepSelectedShapes) && SelectedShapes.Count() > 0) {
        SelectedShapes.Clear();
        ScheduleRepaint(0);
    }
    WhollySelectedParShapes.Clear();
    CheckActiveShape();
    ResetOccurrenceHighlight();

    FullSelection()->Assign(*Selection);
    if (!Selection->IsEmpty() && UpdateCollapsedRanges() > 0) {
        // The two fragments part here: the full one grows over the collapsed blocks that follow
        // its ranges, while the visible one has those blocks cut out. If nothing visible remains,
        // both end up empty.
        ExtendOverCollapsedBlocks(*FullSelection());
        RemoveCollapsedParts(*Selection);
        if (Selection->IsEmpty()) FullSelection()->Clear();
    }

    if (!Selection->IsEmpty()) {
        GetFragmentParFormat(Selection, *Selection->GetItem(0), CommonParFormat);
        GetFragmentCharFormat(Selection, *Selection->GetItem(0), CommonCharFormat);
    } else {
        TakeCaretCommonFormats();
    }

    if (!KeepFindScope) FindInSelection[0] = FindInSelection[1] = 0;

    if (!Selection->IsEmpty() && HasFloatingShapes(*this)) {
        for (Integer i = 0; i < Selection->GetCount(); ++i) {
            const TDocRange r = *Selection->GetItem(i);
            // Only paragraphs covered from start to end count. With paragraph 6 longer than 2, the
            // range (3,5)-(6,2) gives first 4 and last 5; a range within one paragraph gives first
            // greater than last, and the loop does not run.
            const Integer first = r.Start.Offset > 0 ? r.Start.Par + 1 : r.Start.Par;
            const Integer last = r.End.Offset < GetParLength(r.End.Par) ? r.End.Par - 1 : r.End.Par;
            for (Integer p = first; p <= last; ++p) {
                TPar* par = Par(p);
                // The content is normalised before Flags and AnchoredObjects are read, so the
                // order of these lines must be kept.
                par->NormalizeContent();
                if ((par->Flags & pfHasAnchors) == 0 || !par->AnchoredObjects) continue;
                for (TShape* shape : *par->AnchoredObjects) WhollySelectedParShapes.Add(shape);
            }
        }
    }
    IdleStatsPos = 0x7FFFFFFF;
}

// Anchor and caret both go to the start of the first range; the ranges themselves are not changed
// here.
void TDoc::MoveCaretToSelectionStart() {
    const TDocPosition start = Selection->GetItem(0)->Start;
    MakeDocPosition(start.Par, start.Offset, Anchor);
    SetCaretAt(start.Par, start.Offset, 0x7FFFFFFF, 0);
}

// Moves an anchor that lies inside a range to that range's nearer end, so that later extending
// starts from a real border. An anchor outside all the ranges goes to the start of the first one.
void TDoc::SnapAnchorToSelection() {
    if (Selection->IsEmpty()) return;
    for (Integer i = Selection->GetCount() - 1; i >= 0; --i) {
        const TDocRange r = *Selection->GetItem(i);
        if (!IsPosInRangeInclusive(Anchor, r)) continue;
        if (SamePlace(Anchor, r.Start) || SamePlace(Anchor, r.End)) return;
        const bool onePar = r.Start.Par == r.End.Par;
        // Distance is counted in offsets within one paragraph and in paragraphs otherwise. For a
        // range over paragraphs 2 to 6, an anchor in 5 is 3 from the start and 1 from the end and
        // goes to the end; in 4 it is a tie, and the start wins.
        const Integer toStart = onePar ? Anchor.Offset - r.Start.Offset : Anchor.Par - r.Start.Par;
        const Integer toEnd = onePar ? r.End.Offset - Anchor.Offset : r.End.Par - Anchor.Par;
        const TDocPosition& to = toEnd < toStart ? r.End : r.Start;
        MakeDocPosition(to.Par, to.Offset, Anchor);
        return;
    }
    const TDocPosition first = Selection->GetItem(0)->Start;
    MakeDocPosition(first.Par, first.Offset, Anchor);
}

// Collects the collapsed blocks, and the notes that belong to collapsed text, as ranges of whole
// paragraphs and subtracts them from the fragment in one go.
void TDoc::RemoveCollapsedParts(TCompoundFragment& fragment) {
    if (CollapsedBlocks.empty()) return;
    std::vector<TDocRange> hidden;
    auto addPars = [&](Integer first, Integer last) {
        TDocRange r;
        MakeDocRange(first, 0, last, GetParLength(last), r);
        hidden.push_back(r);
    };
    for (const auto& [first, last] : CollapsedBlocks) addPars(first, last);

    if (StoryCounts[stFootnotes] + StoryCounts[stEndnotes] > 0) {
        const Integer firstNote = GetStoryFirstPar(stFootnotes);
        const Integer lastNote = GetStoryLastPar(stEndnotes);
        for (Integer i = fragment.GetCount() - 1; i >= 0; --i) {
            const TDocRange r = *fragment.GetItem(i);
            const bool startsInMain = GetStoryOfPar(r.Start.Par) == stMain;
            // Going from the last range backwards, the first one that lies wholly in the main text
            // ends the search: in document order, none before it can reach the notes.
            if (startsInMain && GetStoryOfPar(r.End.Par) == stMain) break;
            // A range may begin or end outside the notes, so its span is cut down to the note
            // paragraphs before each is tested.
            const Integer from = startsInMain ? firstNote : r.Start.Par;
            const Integer to = GetStoryOfPar(r.End.Par) == stHeadersFooters ? lastNote : r.End.Par;
            for (Integer p = std::max(from, firstNote); p <= std::min(to, lastNote); ++p)
                if (IsNoteOfCollapsedText(p)) addPars(p, p);
        }
    }

    TPooledFragment cut;
    FillFragment(*cut, hidden);
    fragment.Subtract(*cut);
    for (Integer i = 0; i < fragment.GetCount(); ++i) {
        TDocRange& r = *fragment.GetItem(i);
        // Cutting can leave ends on the wrong side of a paragraph break. If (3,0)-(5,0) remains
        // before a block starting at paragraph 5, its end moves to the end of paragraph 4. The
        // false flag makes this hold for table paragraphs too.
        NormalizeRangeEnds(r.Start.Par, r.Start.Offset, r.End.Par, r.End.Offset, false);
    }
    NormalizeFragment(fragment);
}

// A range of whole paragraphs that stops right before a collapsed block takes the block in as
// well. If it ends with paragraph 4 and the block is 5 to 7, the new end is the end of paragraph
// 7.
bool TDoc::ExtendOverCollapsedBlocks(TCompoundFragment& fragment) {
    bool changed = false;
    for (Integer i = 0; i < fragment.GetCount(); ++i) {
        TDocRange& r = *fragment.GetItem(i);
        if (r.Start.Offset != 0 || r.End.Offset != GetParLength(r.End.Par) || r.End.Par + 1 >= ParCount()) continue;
        Integer first, last;
        FindCollapsedRange(r.End.Par + 1, first, last);
        if (first < 0) continue;
        MakeDocPosition(last, GetParLength(last), r.End);
        changed = true;
    }
    if (changed) NormalizeFragment(fragment);
    return changed;
}

// Turns the fragment into what it leaves free within the bounds. It relies on the ranges being in
// document order, since each gap runs from one range's end to the next one's start.
void TDoc::ComplementFragment(TCompoundFragment& fragment, const TDocRange& bounds) const {
    std::vector<TDocRange> gaps;
    auto addGap = [&](const TDocPosition& from, const TDocPosition& to) {
        // Ranges outside the bounds leave no gap outside them either.
        TDocRange g;
        g.Start = Compare(from, bounds.Start) < 0 ? bounds.Start : from;
        g.End = Compare(to, bounds.End) > 0 ? bounds.End : to;
        gaps.push_back(g);
    };
    if (fragment.IsEmpty()) {
        addGap(bounds.Start, bounds.End);
    } else {
        addGap(bounds.Start, fragment.GetItem(0)->Start);
        for (Integer i = 0; i + 1 < fragment.GetCount(); ++i)
            addGap(fragment.GetItem(i)->End, fragment.GetItem(i + 1)->Start);
        addGap(fragment.GetLast()->End, bounds.End);
    }
    // Gap borders are moved off the neighbouring selected paragraphs. With paragraphs 3 to 5 of 0
    // to 9 selected, the gaps (0,0)-(3,0) and (5,end)-(9,end) become paragraphs 0-2 and 6-9.
    for (Integer i = static_cast<Integer>(gaps.size()) - 1; i >= 0; --i) {
        TDocRange& g = gaps[i];
        if (g.Start.Par < bounds.End.Par && g.Start.Offset == GetParLength(g.Start.Par))
            MakeDocPosition(g.Start.Par + 1, 0, g.Start);
        if (g.End.Offset == 0 && g.End.Par > bounds.Start.Par)
            MakeDocPosition(g.End.Par - 1, GetParLength(g.End.Par - 1), g.End);
        if (Compare(g.End, g.Start) < 0) g.End = g.Start;
        // The last remaining gap is kept even when empty. Inverting a selection of everything
        // therefore leaves one empty range, at the start of the bounds.
        if (IsDocRangeEmpty(g) && gaps.size() > 1) gaps.erase(gaps.begin() + i);
    }
    FillFragment(fragment, gaps);
    // The gaps are cut at the cell borders first, and NormalizeFragment then joins only what
    // CanJoin allows, so a gap running through a table ends in proper cells and rows.
    SplitRangesAtCellBorders(fragment);
    NormalizeFragment(fragment);
}

void TDoc::SplitRangesAtCellBorders(TCompoundFragment& fragment) const {
    // The count is taken once because the parts are appended behind it. They are finished pieces
    // and need no second visit.
    const Integer count = fragment.GetCount();
    for (Integer i = 0; i < count; ++i) {
        TDocRange r = *fragment.GetItem(i);
        // Works from the end backwards, cutting off one cell at a time. With text in 2, cells 3-4
        // and 5, and text in 6, the range 2-6 gives the parts 6, 5 and 3-4, and `r` shrinks to
        // paragraph 2.
        for (Integer p = r.End.Par; p > r.Start.Par; --p) {
            TDocRange cell;
            if (!GetCellRange(p, cell)) continue;
            const int order = Compare(cell.Start, r.Start);
            // A cell that begins before the range is not cut out, as the range starts in its
            // middle. Neither is one that starts with the range and reaches its end, for then the
            // range lies within that cell.
            if (order < 0 || (order == 0 && Compare(cell.End, r.End) >= 0)) continue;
            TDocRange part;
            // What follows the cell becomes a part of its own, after which the range ends exactly
            // with the cell.
            if (Compare(cell.End, r.End) < 0) {
                MakeDocPosition(cell.End.Par + 1, 0, part.Start);
                part.End = r.End;
                fragment.InsertItem(fragment.GetCount(), part);
                r.End = cell.End;
            }
            MakeDocPosition(cell.Start.Par, 0, part.Start);
            part.End = r.End;
            fragment.InsertItem(fragment.GetCount(), part);
            if (cell.Start.Par != r.Start.Par)
                MakeDocPosition(cell.Start.Par - 1, GetParLength(cell.Start.Par - 1), r.End);
            else
                MakeDocPosition(cell.Start.Par, 0, r.End);
            // Goes to the cell's first paragraph, so the loop's step continues with the paragraph
            // before the cell and does not meet the same cell again.
            p = cell.Start.Par;
        }
        *fragment.GetItem(i) = r;
    }
    // The parts were appended out of document order, and a range that began with a cell may have
    // shrunk to nothing, so the fragment is put in order here.
    fragment.Normalize();
}

// Compares copies, so neither argument changes. Fragments split differently, such as two cells of
// a row against one range over both, can count as the same.
bool TDoc::SameNormalizedFragments(const TCompoundFragment& a, const TCompoundFragment& b) const {
    TPooledFragment ca, cb;
    ca->Assign(a);
    cb->Assign(b);
    NormalizeFragment(*ca);
    NormalizeFragment(*cb);
    return ca->SameAs(*cb);
}

// Counts the ranges after joining, so a selection held in several pieces that belong together is a
// single one. Unlike HasSingleSelection, it does not test for an empty selection.
bool TDoc::IsSingleRangeSelection() const {
    TPooledFragment copy;
    copy->Assign(*Selection);
    NormalizeFragment(*copy);
    return copy->GetCount() == 1;
}
