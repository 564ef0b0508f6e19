// Moving or copying selected text to a drop position (text dragged with
// the mouse): the text is written as RTF, deleted where it was for a move,
// and pasted at the drop position, all in the one open operation, so that
// a single undo puts everything back. Through RTF the text keeps what a
// copy and paste keeps: formats, styles, fields, pictures and tables.
// Several ranges are gathered into one clip document first (each range a
// paragraph of its own) and go in at the drop position as one paste.

#include "document/model/editing/DocMoveFragment.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "document/model/CompoundFragment.h"
#include "document/model/paste/DocPaste.h"
#include "document/model/Document.h"
#include "document/model/DocScopes.h"
#include "document/model/Par.h"
#include "document/model/paste/PasteData.h"
#include "document/model/undo/PostActions.h"
#include "document/model/selection/SelectionCopy.h"
#include "document/model/fields/Field.h"
#include "document/model/tables/TableEditing.h"
#include "foundation/system/Memory.h"

namespace {

// A range that ends a table cell or row, or cuts through a row, cannot go
// in at another place as it is.
bool CutsTableStructure(const TDoc& doc, const TDocRange& range) {
    if (doc.RangeCutsTableRow(range)) return true;
    for (Integer p = range.Start.Par; p <= range.End.Par; ++p) {
        const TPar& par = *doc.Par(p);
        const Integer from = p == range.Start.Par ? range.Start.Offset : 0;
        const Integer to = p == range.End.Par ? range.End.Offset : par.Codes.Size();
        for (Integer i = from; i < to && i < par.Codes.Size(); ++i) {
            const Byte code = par.Codes.Data()[i];
            if (code == ccCellEnd || code == ccRowEnd) return true;
        }
    }
    return false;
}

// The ranges can be gathered and dropped together: none empty, none
// holding the drop point, each within one story (a move within the drop
// point's), none ending a cell or row.
bool CanDropTogether(const TDoc& doc, const TCompoundFragment& ranges, const TDocPosition& drop, bool move) {
    for (Integer i = 0; i < ranges.GetCount(); ++i) {
        const TDocRange& range = *ranges.GetItem(i);
        if (IsDocRangeEmpty(range) || range.Start.Par < 0 || range.End.Par >= doc.ParCount()) return false;
        if (CompareDocPositions(drop, range.Start) > 0 && CompareDocPositions(drop, range.End) < 0) return false;
        const Integer story = doc.GetStoryOfPar(range.Start.Par);
        if (story != doc.GetStoryOfPar(range.End.Par)) return false;
        if (move && story != doc.GetStoryOfPar(drop.Par)) return false;
        if (CutsTableStructure(doc, range)) return false;
    }
    return true;
}

// The ranges as the RTF of one clip document, without its last mark.
bool GatherRangesRtf(TDoc& doc, const TCompoundFragment& ranges, TMemory& rtf) {
    TPooledFragment selection;
    selection->Assign(*doc.Selection);
    doc.Selection->Assign(ranges);
    const std::unique_ptr<TDoc> copy = CopySelectionToDoc(doc);
    doc.Selection->Assign(*selection);
    if (copy == nullptr) return false;
    TDoc& clip = *copy;
    const Integer last = std::max<Integer>(clip.StoryCounts[stMain] - 1, 0);
    TDocRange all;
    MakeDocRange(0, 0, last, std::max<Integer>(clip.GetParLength(last) - 1, 0), all);
    return !IsDocRangeEmpty(all) && WriteRangeRtf(clip, all, rtf);
}

// Runs the deletion of a move with a marker at the drop point, which
// follows the deletion and tells where the drop point went; false when the
// marker went with what was deleted (the point stays then).
bool DeleteKeepingDropPoint(TDoc& doc, TDocPosition& target, const std::function<void()>& deletion) {
    TField* marker = doc.AddField(std::make_unique<TField>(fkBookmark, 0));
    marker->Instruction = WideString(1, WideChar(1));
    doc.InsertFieldObject(marker, target, target);
    deletion();
    doc.UpdateFieldIndex();
    if (doc.ObjectList.IndexOf(marker) < 0) return false;
    target = doc.GetFieldRange(marker).Start;
    doc.RemoveField(marker);
    return true;
}

// Several ranges dropped together; for a move the drop point follows the
// deletions.
void DropRangesTogether(TDoc& doc, const TCompoundFragment& ranges, const TDocPosition& drop, bool move, bool smart) {
    TMemory rtf;
    if (!GatherRangesRtf(doc, ranges, rtf)) return;
    TDocPosition target = drop;
    if (move) {
        DeleteKeepingDropPoint(doc, target, [&] {
            TPooledFragment deleted;
            deleted->Assign(ranges);
            const TDocPosition none{};
            TStateFlagScope cells(doc, TDoc::sfCellDeletion);
            doc.DeleteRanges(deleted.get(), none, none,
                             static_cast<Word>(TDoc::dfKeepFollowingMark | (smart ? TDoc::dfSmartSpacing : 0)));
        });
    }
    doc.Caret = target;
    TPasteData data;
    data.Source = psRtfMemory;
    data.RtfData = &rtf;
    data.Flags = static_cast<Byte>(pfAtCaret | pfNotWholeWords);
    doc.Paste(data);
    TPostActions& post = doc.GetPostActions();
    if (post.HasCaretTarget() && CompareDocPositions(target, post.CaretTarget) < 0)
        post.Selection->SetSingleRange(target.Par, target.Offset, post.CaretTarget.Par, post.CaretTarget.Offset);
}

// Selected cells: whole columns, rows or a whole table go in at the drop
// point as the table structure they are (new columns or rows there, or a
// table), and a move deletes them as a table edit would; a block of cells
// fills the cells from the one dropped on (a table of its own outside a
// table), and a move empties the cells it came from. A drop among them
// changes nothing.
void DropTableStructure(TDoc& doc, const TCompoundFragment& ranges, const TDocPosition& drop, bool move, Byte kind) {
    TDocRange extent;
    ranges.GetExtent(extent);
    const bool gathered = kind == TDoc::tskColumns || kind == TDoc::tskCells;
    if (!gathered && CompareDocPositions(drop, extent.Start) >= 0 && CompareDocPositions(drop, extent.End) <= 0)
        return;
    for (Integer i = 0; i < ranges.GetCount(); ++i) {
        const TDocRange& range = *ranges.GetItem(i);
        if (CompareDocPositions(drop, range.Start) >= 0 && CompareDocPositions(drop, range.End) <= 0) return;
    }
    // Columns and cells are gathered from their rows; rows and tables are
    // one range.
    TMemory rtf;
    if (gathered ? !GatherRangesRtf(doc, ranges, rtf) : !WriteRangeRtf(doc, extent, rtf)) return;
    TDocPosition target = drop;
    if (move && kind == TDoc::tskCells) {
        // The cells stay where they are, emptied.
        DeleteKeepingDropPoint(doc, target, [&] {
            TPooledFragment deleted;
            deleted->Assign(ranges);
            const TDocPosition none{};
            TStateFlagScope cells(doc, TDoc::sfCellDeletion);
            doc.DeleteRanges(deleted.get(), none, none, TDoc::dfKeepFollowingMark);
        });
    } else if (move) {
        const Byte mode = kind == TDoc::tskColumns ? dtcShiftLeft : kind == TDoc::tskRows ? dtcRows : dtcTable;
        if (!DeleteKeepingDropPoint(doc, target, [&] { DeleteTableCells(doc, mode); })) return;
    }
    doc.Deselect(0);
    doc.Caret = target;
    TPasteData data;
    data.Source = psRtfMemory;
    data.RtfData = &rtf;
    data.Flags = static_cast<Byte>(pfAtCaret | pfNotWholeWords);
    data.TableSelectionKind = kind;
    doc.Paste(data);
}

}  // namespace

void MoveOrCopyFragment(TDoc& doc, const TCompoundFragment& ranges, const TDocPosition& drop, Word flags) {
    const bool move = (flags & mfMove) != 0;
    const bool smart = (flags & mfSmartSpacing) != 0;
    if (drop.Par < 0 || drop.Par >= doc.ParCount()) return;
    TDocPosition target = doc.InsertionPoint(drop);
    if (doc.Selection->SameAs(ranges) && doc.IsCellSelection(ranges)) {
        DropTableStructure(doc, ranges, target, move, doc.GetTableSelectionKind());
        return;
    }
    if (ranges.GetCount() > 1 && CanDropTogether(doc, ranges, target, move)) {
        DropRangesTogether(doc, ranges, target, move, smart);
        return;
    }
    // Ranges from the last, so that the earlier ones keep their places; each
    // goes in at the drop point before the ones after it.
    for (Integer i = ranges.GetCount() - 1; i >= 0; --i) {
        const TDocRange range = *ranges.GetItem(i);
        if (IsDocRangeEmpty(range) || range.Start.Par < 0 || range.End.Par >= doc.ParCount()) continue;
        if (CompareDocPositions(target, range.Start) > 0 && CompareDocPositions(target, range.End) < 0) continue;
        if (doc.GetStoryOfPar(range.Start.Par) != doc.GetStoryOfPar(range.End.Par)) continue;
        if (doc.GetStoryOfPar(target.Par) != doc.GetStoryOfPar(range.Start.Par) && move) continue;
        if (CutsTableStructure(doc, range)) continue;
        TMemory rtf;
        if (!WriteRangeRtf(doc, range, rtf)) continue;
        if (RangeEndsAfterMark(doc, range)) KeepFinalParagraphMark(rtf);
        // Whole words dropped between words get their blanks adjusted.
        TPooledFragment one;
        one->SetSingleRange(range.Start.Par, range.Start.Offset, range.End.Par, range.End.Offset);
        const bool wholeWords = smart && ranges.GetCount() == 1 && doc.IsFragmentWholeWords(*one);
        if (move) {
            // A drop point after the text keeps its distance from the end of
            // its paragraph and of the document: the deletion, with the
            // blank smart spacing takes at the joint, changes only what
            // stands before it.
            const bool after = CompareDocPositions(target, range.End) >= 0;
            const Integer toParEnd = doc.GetParLength(target.Par) - target.Offset;
            const Integer parsFromEnd = doc.ParCount() - target.Par;
            doc.DeleteRanges(nullptr, range.Start, range.End,
                             static_cast<Word>(TDoc::dfKeepFollowingMark | (smart ? TDoc::dfSmartSpacing : 0)));
            if (after) {
                const Integer par = doc.ParCount() - parsFromEnd;
                const Integer offset = target.Par == range.End.Par ? doc.GetParLength(par) - toParEnd : target.Offset;
                MakeDocPosition(par, offset, target);
            }
        }
        doc.Caret = target;
        TPasteData data;
        data.Source = psRtfMemory;
        data.RtfData = &rtf;
        data.Flags = static_cast<Byte>(pfAtCaret | (wholeWords ? 0 : pfNotWholeWords));
        doc.Paste(data);
        // The dropped text becomes the selection.
        TPostActions& post = doc.GetPostActions();
        if (post.HasCaretTarget() && CompareDocPositions(target, post.CaretTarget) < 0)
            post.Selection->SetSingleRange(target.Par, target.Offset, post.CaretTarget.Par, post.CaretTarget.Offset);
    }
}
