// TDoc: keeping or removing the markers of marked objects around a
// deletion, a move or an insertion at a point.
//
// Before the edit, objects lying wholly inside the span are removed as a
// whole; the other markers in the span are lifted out of the text. After
// the edit they go back at the deletion point, so that an object cut in
// half keeps its surviving part. Which markers count is ruled by the state
// flags the editing operation sets around the edit (sfMarkers*).

#include <vector>

#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/undo/PostActions.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/InsDelFieldOperation.h"

namespace {

bool IsBookmarkOrIndexEntry(const TField& f) {
    return f.Kind == fkBookmark || (f.Kind == fkField && f.FieldType == ftXE);
}

bool SamePlace(const TDocPosition& a, Integer par, Integer offset) {
    return a.Par == par && a.Offset == offset;
}

// Calls visit(field, isEnd, charOffset) for each marker whose position lies
// in from..to (both included) of the paragraph.
template <class Visit>
void ForEachMarker(TDoc& doc, Integer index, Integer from, Integer to, Visit visit) {
    TPar* par = doc.Par(index);
    par->NormalizeContent();
    const TContentStream stream(par->Content);
    TContentItem item;
    Integer counter = 0;
    for (Integer at = 0; stream.ItemAt(at, item) && counter <= to; at += item.Length) {
        if (!item.IsTag) {
            counter += item.Length;
        } else if (item.Code >= tcSpecialChar && item.Code <= tcShape) {
            ++counter;
        } else if ((item.Code == tcOpenObject || item.Code == tcCloseObject) && counter >= from) {
            if (TField* f = doc.Objects.FindAs<TField>(item.Value)) visit(f, item.Code == tcCloseObject, counter);
        }
    }
}

}  // namespace

void TDoc::SaveFieldMarkersBeforeDelete(const TDocPosition& startPos, const TDocPosition& endPos, Byte mode) {
    ++SavedMarkersDepth;
    SavedMarkers.clear();
    UpdateFieldIndex();
    if (ObjectList.Empty()) return;

    TDocPosition start = startPos;
    TDocPosition end = endPos;
    if (end.Par + 1 < ParCount() && end.Offset >= GetParLength(end.Par)) MakeDocPosition(end.Par + 1, 0, end);
    const bool emptySpan = CompareDocPositions(start, end) == 0;
    const bool liftAll = Flag(sfMarkersLiftAllStarts);
    const bool liftBookmarks = Flag(sfMarkersLiftBookmarks);

    // Select the markers of the span.
    std::vector<TSavedFieldMarker> saved;
    auto startSelected = [&saved](const TField* f) {
        for (const TSavedFieldMarker& m : saved)
            if (m.Field == f && !m.End) return true;
        return false;
    };
    for (Integer i = start.Par; i <= end.Par && i < ParCount(); ++i) {
        const Integer from = i == start.Par ? start.Offset : 0;
        const Integer to = i == end.Par ? end.Offset : GetParLength(i);
        ForEachMarker(*this, i, from, to, [&](TField* f, bool isEnd, Integer offset) {
            bool take;
            if (f->Kind == fkShapeAnchor) {
                take = (!emptySpan || liftAll || liftBookmarks) && !Flag(sfMarkersFixedAnchors) &&
                       (from > 0 || (i == end.Par && end.Offset < GetParLength(i)));
            } else if (mode == 1) {
                if (isEnd) {
                    take = IsBookmarkOrIndexEntry(*f) && liftBookmarks && startSelected(f);
                } else if (IsBookmarkOrIndexEntry(*f) && !liftBookmarks) {
                    take = false;
                } else if (liftAll) {
                    take = true;
                } else if (f->Kind == fkNoteText || f->Kind == fkHeaderFooter || f->Kind == fkLockedFragment) {
                    take = false;
                } else {
                    take = f->Kind != fkBookmark || liftBookmarks;
                }
            } else {
                take = !Flag(sfMarkersNotesOnly) || f->Kind == fkNoteText || f->Kind == fkHeaderFooter;
            }
            if (take) saved.push_back(TSavedFieldMarker{f, isEnd, i, offset});
        });
    }

    // Pair each start with its end: objects wholly inside go as a whole,
    // reference marks go with their text.
    TDocPosition afterCaretStory;
    {
        TDocRange story;
        GetCaretStoryRange(story);
        MakeDocPosition(story.End.Par + 1, 0, afterCaretStory);
    }
    std::vector<bool> drop(saved.size(), false);
    for (std::size_t n = 0; n < saved.size(); ++n) {
        const TSavedFieldMarker& m = saved[n];
        if (drop[n] || m.End || m.Field->Kind == fkShapeAnchor) continue;
        if (SamePlace(end, m.Par, m.Offset)) {
            if (n + 1 < saved.size() && saved[n + 1].Field == m.Field && saved[n + 1].End) ++n;
            continue;
        }
        std::size_t e = n + 1;
        while (e < saved.size() && !(saved[e].Field == m.Field && saved[e].End)) ++e;
        if (e == saved.size() || drop[e]) continue;
        const TSavedFieldMarker& me = saved[e];
        TField* f = m.Field;
        if (f->Kind == fkNoteReference) {
            drop[n] = drop[e] = true;
            continue;
        }
        if (Flag(sfMarkersKeepExactObjects) && SamePlace(startPos, m.Par, m.Offset) && SamePlace(end, me.Par, me.Offset))
            continue;
        if (SamePlace(start, me.Par, me.Offset) && !Flag(sfMarkersFixedAnchors) &&
            (me.Offset != 0 || CompareDocPositions(end, afterCaretStory) != 0))
            continue;
        auto sub = std::make_unique<TInsDelFieldOperation>(this, f);
        sub->Present = 1;
        sub->Which = ifWholeObject;
        sub->StartPar = m.Par;
        sub->StartOffset = m.Offset;
        sub->EndPar = me.Par;
        sub->EndOffset = me.Offset;
        sub->Redo();
        AddSubOperation(std::move(sub));
        drop[n] = drop[e] = true;
    }
    for (std::size_t n = 0; n < saved.size(); ++n)
        if (!drop[n]) SavedMarkers.push_back(saved[n]);

    for (std::size_t n = SavedMarkers.size(); n-- > 0;) {
        const TSavedFieldMarker& m = SavedMarkers[n];
        RecordFieldMarker(m.Field, m.Par, 0, true, m.End, m.Offset);
    }
}

void TDoc::RestoreFieldMarkersAfterDelete(const TDocPosition& first, const TDocPosition& second) {
    const std::vector<TSavedFieldMarker> markers = std::move(SavedMarkers);
    SavedMarkers.clear();
    UpdateFieldIndex();
    // Where the start markers went back, for the bookmarks' end markers.
    std::vector<std::pair<const TField*, Integer>> startPars;
    for (const TSavedFieldMarker& m : markers) {
        TDocPosition pos = SamePlace(first, m.Par, m.Offset) ? first : second;
        if (m.End && pos.Offset == 0 && pos.Par > first.Par) {
            Integer startPar = m.Field->Range.Start.Par;
            for (const auto& [field, par] : startPars)
                if (field == m.Field) startPar = par;
            const bool beyond = pos.Par >= ParCount();
            const bool stays = (m.Field->Kind == fkField && m.Field->FieldType == ftXE) ||
                               (m.Field->Kind == fkBookmark && startPar == pos.Par);
            if (beyond || !stays) MakeDocPosition(pos.Par - 1, GetParLength(pos.Par - 1), pos);
        }
        if (pos.Par >= ParCount()) MakeDocPosition(ParCount() - 1, GetParLength(ParCount() - 1), pos);
        if (!m.End) startPars.emplace_back(m.Field, pos.Par);
        RecordFieldMarker(m.Field, pos.Par, AfterAllMarkers, false, m.End, pos.Offset);
    }
    GetPostActions().CaretTarget = Caret;
    if (SavedMarkersDepth > 0) --SavedMarkersDepth;
}
