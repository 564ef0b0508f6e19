// Moving or copying selected text to a drop position (text dragged with
// the mouse): the text is read as an insertion stream with its character
// and paragraph formats, the source is deleted for a move, and the stream
// goes in at the drop position, all in the one open operation, so that a
// single undo puts everything back.

#include "document/model/DocMoveFragment.h"

#include <algorithm>

#include "document/model/CompoundFragment.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/PostActions.h"
#include "document/model/operations/InsDelOperation.h"
#include "foundation/styles/FormatUtils.h"

namespace {

// Codes a moved or copied range may not hold: table structure, section
// breaks, shapes and automatic note marks belong to objects that one plain
// stream cannot carry.
bool IsStructuralCode(Byte code) {
    return code == ccSectionBreak || code == ccCellEnd || code == ccRowEnd || code == ccShape ||
           code == ccAutoNoteMark;
}

// The stream bytes of characters from..to of the paragraph; false when they
// hold a marker of an object.
bool AppendSpan(const TPar& par, Integer from, Integer to, TMemory& out) {
    const Integer count = par.Codes.Size();
    const Integer a = from >= count ? par.Content.Size() : par.StreamOffsetOfChar(from);
    const Integer b = to >= count ? par.Content.Size() : par.StreamOffsetOfChar(to);
    const TContentStream stream(par.Content);
    TContentItem item;
    for (Integer offset = a; offset < b && stream.ItemAt(offset, item); offset += item.Length) {
        if (item.IsTag && (item.Code == tcOpenObject || item.Code == tcCloseObject)) return false;
    }
    out.AppendData(par.Content.Data() + a, b - a);
    return true;
}

void AppendFormat(TMemory& out, const TCharFormat& format) {
    for (int slot = 0; slot < CharFormatSlotCount; ++slot)
        AppendContentTag(out, static_cast<Word>(slot), static_cast<LongWord>(format[slot]));
}

}  // namespace

bool BuildFragmentStream(TDoc& doc, const TDocRange& range, TMemory& out, Integer& parEnds) {
    out.Clear();
    parEnds = 0;
    if (range.Start.Par < 0 || range.End.Par >= doc.ParCount() || CompareDocPositions(range.Start, range.End) >= 0)
        return false;
    if (doc.GetStoryOfPar(range.Start.Par) != doc.GetStoryOfPar(range.End.Par)) return false;
    for (Integer p = range.Start.Par; p <= range.End.Par; ++p) {
        const TPar& par = *doc.Par(p);
        if (par.Format[psTableLevel] != 0) return false;
        const Integer from = p == range.Start.Par ? range.Start.Offset : 0;
        const Integer to = p == range.End.Par ? range.End.Offset : par.Codes.Size();
        for (Integer i = from; i < to && i < par.Codes.Size(); ++i)
            if (IsStructuralCode(par.Codes.Data()[i])) return false;
    }
    // The text starts in its own format whatever the drop position has.
    TCharFormat format{};
    doc.GetCharFormatAtPos(range.Start.Par, range.Start.Offset, format);
    AppendFormat(out, format);
    for (Integer p = range.Start.Par; p <= range.End.Par; ++p) {
        TPar& par = *doc.Par(p);
        par.NormalizeContent();
        const Integer from = p == range.Start.Par ? range.Start.Offset : 0;
        const Integer to = p == range.End.Par ? range.End.Offset : par.Codes.Size();
        if (!AppendSpan(par, from, to, out)) return false;
        if (p == range.End.Par) break;
        out.AppendByte(StreamParEnd);
        out.AppendByte(StreamParFormat);
        out.AppendData(&par.Format, sizeof(TParFormat));
        ++parEnds;
    }
    return true;
}

void MoveOrCopyFragment(TDoc& doc, const TCompoundFragment& ranges, const TDocPosition& drop, Word flags) {
    const bool move = (flags & mfMove) != 0;
    const bool smart = (flags & mfSmartSpacing) != 0;
    TDocPosition target = drop;
    if (target.Par < 0 || target.Par >= doc.ParCount()) return;
    // Ranges from the last, so that the earlier ones keep their places; each
    // goes in at the drop point before the ones after it.
    for (Integer i = ranges.GetCount() - 1; i >= 0; --i) {
        const TDocRange range = *ranges.GetItem(i);
        if (IsDocRangeEmpty(range)) continue;
        if (CompareDocPositions(target, range.Start) > 0 && CompareDocPositions(target, range.End) < 0) continue;
        if (doc.GetStoryOfPar(target.Par) != doc.GetStoryOfPar(range.Start.Par) && move) continue;
        TMemory stream;
        Integer parEnds = 0;
        if (!BuildFragmentStream(doc, range, stream, parEnds)) continue;
        // The text after the drop point keeps its own format.
        TCharFormat after{};
        doc.GetCharFormatAtPos(target.Par, target.Offset, after);
        AppendFormat(stream, after);
        if (move) {
            doc.DeleteRanges(nullptr, range.Start, range.End,
                         static_cast<Word>(TDoc::dfKeepFollowingMark | (smart ? TDoc::dfSmartSpacing : 0)));
            // The drop point follows the text taken out before it.
            if (CompareDocPositions(target, range.End) >= 0) {
                if (target.Par == range.End.Par) {
                    MakeDocPosition(range.Start.Par, range.Start.Offset + target.Offset - range.End.Offset, target);
                } else {
                    MakeDocPosition(target.Par - (range.End.Par - range.Start.Par), target.Offset, target);
                }
            }
        }
        doc.InsertContent(stream, target, parEnds, static_cast<Byte>(doc.GetStoryOfPar(target.Par)),
                      static_cast<Word>(TDoc::icHasFormat | TDoc::icSelectInserted));
        // One blank between the dropped words and the text after them.
        TPostActions& post = doc.GetPostActions();
        if (smart && post.HasCaretTarget()) {
            // The dropped text stays selected.
            TCompoundFragment* selected = AcquireCompoundFragment();
            selected->Assign(*post.Selection);
            const TDocPosition caret = post.CaretTarget;
            TDoc::TSpaceAdjustment adjusted{};
            doc.AdjustSpacesAtBoundary(caret, adjusted);
            post.Selection->Assign(*selected);
            post.CaretTarget = caret;
            ReleaseCompoundFragment(selected);
        }
    }
}
