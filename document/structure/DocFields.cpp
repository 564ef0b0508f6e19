// TDoc: the marked objects of the text and the field index over them.
//
// The index is rebuilt lazily: every change of markers sets state flag
// sfFieldIndexStale, and the next query walks the content streams again.

#include <algorithm>
#include <memory>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/fields/EditFieldOperation.h"
#include "document/model/undo/Operation.h"
#include "document/model/Par.h"
#include "document/model/undo/PostActions.h"
#include "document/model/shapes/RemoveShapeFromZOrderOperation.h"
#include "document/model/shapes/Shape.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/InsDelFieldOperation.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/Style.h"
#include "platform/text/Locale.h"

namespace {

// Option of the index-entry list: alphabetical instead of by location.
constexpr Integer SortIndexEntriesFlag = 0x40000;

int Compare(const TDocPosition& a, const TDocPosition& b) {
    return CompareDocPositions(a, b);
}

// Starts at or before the range's end and ends at or after its start.
bool Touches(const TField& f, const TDocRange& range) {
    // Meeting ends count, so an object over offsets 5 to 8 touches a range 8 to 10 of the same
    // paragraph. Overlaps is stricter about that case.
    return Compare(f.Range.Start, range.End) <= 0 && Compare(f.Range.End, range.Start) >= 0;
}

// The object and the range share text; an empty one of the two counts
// when it lies within the other, ends included.
bool Overlaps(const TDocRange& object, const TDocRange& range) {
    // Cuts the two ranges down to their common part: the later start and the earlier end. Object 2
    // to 5 against range 5 to 9 leaves 5 to 5, which counts only if one of the two is empty;
    // object 2 to 3 leaves a start of 5 behind an end of 3, so there is no overlap.
    const TDocPosition& start = Compare(object.Start, range.Start) >= 0 ? object.Start : range.Start;
    const TDocPosition& end = Compare(object.End, range.End) <= 0 ? object.End : range.End;
    const int c = Compare(start, end);
    if (c < 0) return true;
    return c == 0 && (IsDocRangeEmpty(object) || IsDocRangeEmpty(range));
}

bool InList(const TList<TField>& list, const TField* f) {
    return list.IndexOf(f) >= 0;
}

// The start of the note's reference mark, by which note lists are sorted
// (the note's own start when it has no mark).
const TDocPosition& NoteOrderPosition(const TField* note) {
    // Both positions come from the index, so it has to be current before notes are ordered by
    // them.
    return note->Reference ? note->Reference->Range.Start : note->Range.Start;
}

// Insertion sort by swapping neighbours. The strict comparison leaves notes with equal positions
// in the order they came in.
void SortNotesByReference(TList<TField>& list) {
    for (Integer i = 1; i < list.Count(); ++i) {
        for (Integer j = i; j > 0 && Compare(NoteOrderPosition(list[j]), NoteOrderPosition(list[j - 1])) < 0; --j)
            list.Exchange(j, j - 1);
    }
}

}  // namespace

// --- Owning the objects -------------------------------------------------------

TField* TDoc::AddField(std::unique_ptr<TField> field) {
    // The plain pointer is taken first because the unique_ptr is empty once it has been moved into
    // Fields. Objects is the lookup through which a marker tag finds its object again in
    // IndexFieldMarkers.
    TField* f = field.get();
    Objects.Add(f);
    Fields.Add(std::move(field));
    // No marker is written here. The object enters ObjectList only when a full walk meets its
    // opening marker in the text.
    SetFlag(sfFieldIndexStale, true);
    return f;
}

// Clears the lists and links below of an object that is about to go. The object is only compared
// by address and never read, and it need not be in any of the lists.
void TDoc::ForgetFieldReferences(const TField* field) {
    ObjectList.Remove(field);
    IndexEntryList.Remove(field);
    LockMarkerList.Remove(field);
    for (TList<TField>& list : SelectionFieldLists) list.Remove(field);
    for (TWideStringList* names : {&BookmarkNames, &SortedBookmarkNames}) {
        for (Integer i = names->Count() - 1; i >= 0; --i)
            if (names->GetObject(i) == field) names->Delete(i);
    }
    // Goes backwards so that deletions don't shift entries still to be checked. The position steps
    // back with each entry removed at or before it: at position 2, deleting entry 1 makes it 1,
    // still the same link. Deleting entry 0 while standing on it gives -1.
    for (Integer i = LinkHistory.Count() - 1; i >= 0; --i) {
        if (LinkHistory[i] != field) continue;
        LinkHistory.Delete(i);
        if (LinkHistoryPos >= i) --LinkHistoryPos;
    }
    // Objects nested in the departing one get null rather than its own parent. A full walk sets
    // Parent and EndParent anew, but it does not touch Reference and Note.
    for (Integer i = 0; i < Fields.Count(); ++i) {
        TField* f = Fields[i];
        if (f->Parent == field) f->Parent = nullptr;
        if (f->EndParent == field) f->EndParent = nullptr;
        if (f->Reference == field) f->Reference = nullptr;
        if (f->Note == field) f->Note = nullptr;
    }
    if (EditedHeaderFooter == field) EditedHeaderFooter = nullptr;
    if (LastBookmarkGoneTo == field) LastBookmarkGoneTo = nullptr;
    SetFlag(sfFieldIndexStale, true);
}

// References go first: once Fields has given up the object, no list or link cleared above may
// still lead to it.
void TDoc::FreeField(TField* field) {
    ForgetFieldReferences(field);
    Fields.Remove(field);
}

// --- The index ------------------------------------------------------------------

void TDoc::UpdateFieldIndex() {
    if (!Flag(sfFieldIndexStale)) return;
    // With no limited range set, the whole text is walked and lists and nesting are rebuilt. A
    // limited walk refreshes marker positions only, so it relies on the order and nesting found by
    // the last full walk.
    if (ReindexFirstPar == NoReindexRange) IndexFieldMarkers(0, ParCount() - 1, true);
    else IndexFieldMarkers(ReindexFirstPar, ReindexLastPar, false);
}

void TDoc::UpdateFieldIndexAfterEdit(Integer first, Integer last, Integer oldLast, Integer delta) {
    // A pending rebuild walks everything anyway; without objects there is
    // nothing to follow.
    if (Flag(sfFieldIndexStale) || ObjectList.Empty()) return;
    // Positions behind the edited paragraphs only change their paragraph number. If paragraphs 3
    // to 4 became 3 to 6, oldLast is 4 and delta is 2, and an end in paragraph 7 moves to 9.
    // Positions inside the edited part are read again from the markers by the walk below.
    if (delta != 0) {
        for (TField* f : ObjectList) {
            if (f->Range.Start.Par > oldLast) f->Range.Start.Par += delta;
            if (f->Range.End.Par > oldLast) f->Range.End.Par += delta;
        }
    }
    IndexFieldMarkers(first, last, false);
}

void TDoc::IndexFieldMarkers(Integer firstPar, Integer lastPar, bool full) {
    // The range is clamped to the existing paragraphs. If nothing is left of it the loop does not
    // run, yet the locked ranges are still refreshed and the stale flag is cleared.
    const Integer first = std::max<Integer>(0, firstPar);
    const Integer last = std::min(ParCount() - 1, lastPar);

    // The objects open at the current place, innermost last. The null at the bottom is never
    // erased, so back() is always valid and yields a null parent for outermost objects.
    std::vector<TField*> stack{nullptr};
    // These counts are also the next write positions: a full walk overwrites the lists in place
    // and trims what is left over at the end. That makes it possible to notice whether the
    // bookmarks differ from before and to sort them again only then.
    Integer objectCount = 0;
    Integer bookmarkCount = 0;
    Integer lockCount = 0;
    bool bookmarksChanged = false;

    for (Integer i = first; i <= last; ++i) {
        TPar* par = Par(i);
        par->NormalizeContent();
        // Only markers are indexed: a paragraph without any is passed over.
        if (!TContentStream::MayHoldMarkers(par->Content.Data(), par->Content.Size())) continue;
        const TContentStream stream(par->Content);
        TContentItem item;
        // The text offset within the paragraph, unlike at, which runs through the stored content.
        // Text counts by its length, a special character or shape tag counts one, and markers
        // count nothing. For "ab", an opening marker, "c", a special character and the closing
        // marker, the object runs from 2 to 4.
        Integer counter = 0;
        for (Integer at = 0; stream.ItemAt(at, item); at += item.Length) {
            if (!item.IsTag) {
                counter += item.Length;
                continue;
            }
            if (item.Code >= tcSpecialChar && item.Code <= tcShape) {
                ++counter;
                continue;
            }
            if (item.Code != tcOpenObject && item.Code != tcCloseObject) continue;
            TField* f = Objects.FindAs<TField>(item.Value);
            // A marker whose number leads to no TField is passed over and does not affect the
            // nesting.
            if (!f) continue;
            if (item.Code == tcOpenObject) {
                MakeDocPosition(i, counter, f->Range.Start);
                if (!full) continue;
                // Set before the object itself is pushed, so the parent is the innermost object
                // still open at this start. EndParent stays null until the closing marker is met.
                f->Parent = stack.back();
                f->EndParent = nullptr;
                if (objectCount < ObjectList.Count())
                    ObjectList.Put(objectCount, f);
                else
                    ObjectList.Add(f);
                ++objectCount;
                stack.push_back(f);
                if (f->IsVisibleBookmark()) {
                    if (bookmarkCount < BookmarkNames.Count()) {
                        // Name and object are both compared, since the sorted list holds both and
                        // would be out of date if either differed.
                        if (BookmarkNames.Get(bookmarkCount) != f->Instruction ||
                            BookmarkNames.GetObject(bookmarkCount) != f)
                            bookmarksChanged = true;
                        BookmarkNames.Put(bookmarkCount, f->Instruction);
                        BookmarkNames.PutObject(bookmarkCount, f);
                    } else {
                        BookmarkNames.AddObject(f->Instruction, f);
                        bookmarksChanged = true;
                    }
                    ++bookmarkCount;
                }
                if (f->Kind == fkLockedFragment) {
                    if (lockCount < LockMarkerList.Count())
                        LockMarkerList.Put(lockCount, f);
                    else
                        LockMarkerList.Add(f);
                    ++lockCount;
                }
            } else {
                MakeDocPosition(i, counter, f->Range.End);
                if (!full) continue;
                // Objects may cross instead of nesting, so the closing one is looked up in the
                // whole stack and not just popped. With open A, open B, close A, close B, A is
                // taken out from under B: B has A as Parent, A has B as EndParent, and B's
                // EndParent is null.
                const auto it = std::find(stack.begin() + 1, stack.end(), f);
                if (it != stack.end()) stack.erase(it);
                f->EndParent = stack.back();
            }
        }
    }

    if (full) {
        while (ObjectList.Count() > objectCount) ObjectList.Delete(ObjectList.Count() - 1);
        if (bookmarksChanged || BookmarkNames.Count() > bookmarkCount) {
            while (BookmarkNames.Count() > bookmarkCount) BookmarkNames.Delete(BookmarkNames.Count() - 1);
            // The sorted list is a copy of the bookmarks in text order, filled again from scratch
            // before sorting.
            SortedBookmarkNames.Clear();
            for (Integer i = 0; i < BookmarkNames.Count(); ++i)
                SortedBookmarkNames.AddObject(BookmarkNames.Get(i), BookmarkNames.GetObject(i));
            SortedBookmarkNames.Sort();
        }
        while (LockMarkerList.Count() > lockCount) LockMarkerList.Delete(LockMarkerList.Count() - 1);
    }

    // Done after limited walks too, because the markers may have moved. LockedRanges keeps one
    // range per marker in marker order, so that LockUnlockSelection can compare a selection with
    // single locks; only the second copy is normalized.
    LockedRanges.Clear();
    if (!LockMarkerList.Empty()) {
        LockedRanges.SetCount(LockMarkerList.Count());
        for (Integer i = 0; i < LockMarkerList.Count(); ++i) *LockedRanges.GetItem(i) = LockMarkerList[i]->Range;
    }
    NormalizedLockedRanges.Assign(LockedRanges);
    NormalizedLockedRanges.Normalize();

    SetFlag(sfFieldIndexStale, false);
    // The index-entry list is derived from ObjectList and the positions, so each walk makes it
    // invalid. UpdateIndexEntryList fills it again on demand.
    IndexEntryListValid = false;
}

void TDoc::UpdateIndexEntryList() {
    // Has to come before the validity test, because a pending walk resets IndexEntryListValid.
    UpdateFieldIndex();
    if (IndexEntryListValid) return;
    IndexEntryList.Clear();
    // ObjectList is in order of opening markers, so without the option the entries are already
    // sorted by location.
    for (TField* f : ObjectList)
        if (f->Kind == fkField && f->FieldType == ftXE) IndexEntryList.Add(f);
    if (Options.Internal.Flags & SortIndexEntriesFlag) {
        const LCID locale = qrv::GetComparisonLocale();
        IndexEntryList.Sort([locale](const TField* a, const TField* b) {
            const int c = qrv::LocaleCompareWide(locale, a->Instruction, b->Instruction, true);
            // Entries with equal text fall back to their location, which gives them a definite
            // order.
            return c != 0 ? c < 0 : Compare(a->Range.Start, b->Range.Start) < 0;
        });
    }
    IndexEntryListValid = true;
}

// Brings the index up to date first and returns a copy, so the caller keeps the old range even
// when later edits move or remove the object.
TDocRange TDoc::GetFieldRange(TField* field) {
    UpdateFieldIndex();
    return field->Range;
}

// Gives candidates, not exact hits: the result can hold neighbours that don't meet the range at
// all, and callers apply their own test. The search relies on ObjectList being ordered by start
// position. Whatever was in out is dropped.
void TDoc::GetFieldsInRange(const TDocRange& range, TList<TField>& out) {
    out.Clear();
    UpdateFieldIndex();
    const Integer count = ObjectList.Count();
    if (count == 0) return;

    // Binary searches by start position against the range's start and end.
    auto search = [&](const TDocPosition& key, bool wantLow) {
        // Ends on an exact start or somewhere next to the key, which the steps below make up for.
        // With starts at 2, 5 and 9 and the range 6 to 7, both searches end at index 2. Stepping
        // back one then adds the object starting at 5, which may reach into the range.
        Integer low = 0;
        Integer high = count - 1;
        while (low < high) {
            const Integer mid = (low + high) / 2;
            const int c = Compare(ObjectList[mid]->Range.Start, key);
            if (c > 0) {
                high = mid - 1;
            } else if (c < 0) {
                low = mid + 1;
            } else {
                low = high = mid;
                break;
            }
        }
        return wantLow ? low : high;
    };
    Integer first = search(range.Start, true);
    Integer last = search(range.End, false);

    if (first > 0) {
        // One step back is taken untested, as the search may have stopped just behind an object
        // that reaches into the range. The loop then picks up further touching objects, including
        // those sharing the same start.
        --first;
        while (first > 0 && Touches(*ObjectList[first - 1], range)) --first;
    }
    // The second search can end before the first, even at -1 when the first object already starts
    // behind the range's end. At least one candidate is kept, so First and Last below have an
    // object to return.
    if (last < first) last = first;
    if (last >= count) {
        last = count - 1;
    } else {
        while (last + 1 < count && Touches(*ObjectList[last + 1], range)) ++last;
    }

    for (Integer i = first; i <= last; ++i) out.Add(ObjectList[i]);
    // Objects that enclose the first candidate's start or the last one's
    // end, though they start far before the range.
    TField* head = out.First();
    // Walking outwards and inserting at the front puts the outermost object first, so enclosing
    // objects precede the ones they hold.
    for (TField* p = head->Parent; p; p = p->Parent)
        if (!InList(out, p)) out.Insert(0, p);
    TField* tail = out.Last();
    for (TField* p = tail->EndParent; p; p = p->EndParent)
        if (!InList(out, p)) out.Add(p);
}

TField* TDoc::FindInnermostField(const TDocPosition& pos, TDocRange* rangeOut, const TFieldTypeSet* excluded,
                                 Byte fieldType, Byte kind) {
    TList<TField> candidates;
    // An empty range at the position is enough, since the candidates include the enclosing
    // objects.
    GetFieldsInRange(TDocRange{pos, pos}, candidates);
    return FindInnermostField(candidates, pos, rangeOut, excluded, fieldType, kind);
}

TField* TDoc::FindInnermostField(const TList<TField>& candidates, const TDocPosition& pos, TDocRange* rangeOut,
                                 const TFieldTypeSet* excluded, Byte fieldType, Byte kind) const {
    // Decides whether a position on the object's edge counts as inside. Note texts and headers or
    // footers always use the inclusive test, other kinds only while the state flag is on.
    const bool inclusive = Flag(sfInclusiveFieldTest) || kind == fkNoteText || kind == fkHeaderFooter;
    TField* kept = nullptr;
    for (TField* f : candidates) {
        // A search for any kind leaves out bookmarks, note texts, headers or footers and locks;
        // those are found only when their kind is asked for.
        if (kind == AnyFieldKind) {
            if (f->Kind == fkBookmark || f->Kind == fkNoteText || f->Kind == fkHeaderFooter ||
                f->Kind == fkLockedFragment)
                continue;
        } else if (f->Kind != kind) {
            continue;
        }
        if (fieldType != AnyFieldType && f->FieldType != fieldType) continue;
        if (excluded && excluded->Contains(f->FieldType)) continue;
        const bool inside = inclusive ? IsPosInRangeInclusive(pos, f->Range) : IsPosInRange(pos, f->Range);
        if (!inside) continue;
        // A later candidate replaces the kept one only if it lies within it; with equal ranges the
        // later wins. At position 7, 5 to 10 replaces 0 to 20 but not the other way round. Of the
        // crossing 0 to 10 and 5 to 15, whichever comes first stays.
        if (!kept || (Compare(f->Range.Start, kept->Range.Start) >= 0 && Compare(f->Range.End, kept->Range.End) <= 0))
            kept = f;
    }
    // When nothing is found, rangeOut keeps whatever the caller had in it.
    if (kept && rangeOut) *rangeOut = kept->Range;
    return kept;
}

void TDoc::CollectFieldsInFragments(const TCompoundFragment& fragment, Byte kind, TList<TField>& out,
                                    Integer fieldType) {
    // Hits are added to what out already holds. A negative fieldType means any type, while any
    // kind is asked for by AnyFieldKind.
    TList<TField> candidates;
    for (Integer n = 0; n < fragment.GetCount(); ++n) {
        const TDocRange& range = *fragment.GetItem(n);
        GetFieldsInRange(range, candidates);
        for (TField* f : candidates) {
            if (kind != AnyFieldKind && f->Kind != kind) continue;
            if (fieldType >= 0 && f->FieldType != fieldType) continue;
            // Sorts out the neighbours that GetFieldsInRange may return. The list check keeps an
            // object that spans several fragments from being added twice.
            if (Overlaps(f->Range, range) && !InList(out, f)) out.Add(f);
        }
    }
}

TField* TDoc::FindFieldAtCaret(TDocRange* rangeOut, Byte fieldType) {
    TDocPosition pos = Caret;
    // A caret lying outside the selection gives way to the start of the first selected fragment;
    // at a fragment's edge it still counts as inside.
    if (HasSelection() && !IsPosInFragmentInclusive(Caret, *Selection)) pos = Selection->GetItem(0)->Start;
    return FindInnermostField(pos, rangeOut, nullptr, fieldType, fkField);
}

bool TDoc::HeaderFootersHaveFields(const TFieldTypeSet& types) {
    if (StoryCounts[stHeadersFooters] == 0) return false;
    UpdateFieldIndex();
    const Integer first = GetStoryFirstPar(stHeadersFooters);
    for (const TField* f : ObjectList)
        if (f->Kind == fkField && types.Contains(f->FieldType) && f->Range.Start.Par >= first) return true;
    return false;
}

void TDoc::CollectSelectionFields(Byte fieldType) {
    const bool asked = fieldType != AnyFieldType;
    // Lists once collected are reused while SelectionFieldListsCurrent holds. A particular type is
    // always collected afresh, because the flag does not tell which type was asked for last.
    if (SelectionFieldListsCurrent && !asked) return;
    for (Integer i = 0; i < SelectionFieldListCount; ++i)
        if (i != sflAskedType || asked) SelectionFieldLists[i].Clear();
    SelectionHeadingPars.clear();
    UpdateFieldIndex();

    TList<TField>& footnotes = SelectionFieldLists[sflFootnotes];
    TList<TField>& endnotes = SelectionFieldLists[sflEndnotes];
    auto addNote = [&](TField* note) {
        if (!note) return;
        TList<TField>& list = note->NoteKind == nkEndnote ? endnotes : footnotes;
        if (!InList(list, note)) list.Add(note);
    };
    auto addOnce = [](TList<TField>& list, TField* f) {
        if (f && !InList(list, f)) list.Add(f);
    };
    auto addHeading = [&](Integer index) {
        // Outline levels of 9 and above don't count as headings.
        if (Par(index)->Format[psOutlineLevel] >= 9) return;
        Integer blockFirst = -1;
        Integer blockLast = -1;
        FindCollapsedRange(index, blockFirst, blockLast);
        // The -1 set above survives only if FindCollapsedRange reports no block; otherwise the
        // paragraph is left out.
        if (blockFirst >= 0) return;
        if (std::find(SelectionHeadingPars.begin(), SelectionHeadingPars.end(), index) == SelectionHeadingPars.end())
            SelectionHeadingPars.push_back(index);
    };

    if (HasSelection()) {
        // Mark shows which objects this pass has already taken. It must be cleared first, and it
        // is what lets hyperlinks be added below without a duplicate check.
        for (TField* f : ObjectList) f->Mark = 0;
        TList<TField> candidates;
        for (Integer n = 0; n < Selection->GetCount(); ++n) {
            const TDocRange& range = *Selection->GetItem(n);
            GetFieldsInRange(range, candidates);
            for (TField* f : candidates) {
                // Marked only after a real intersection, so a mere neighbour of one fragment can
                // still be taken with the next.
                if (f->Mark != 0 || !IntersectDocRanges(nullptr, f->Range, range)) continue;
                // A note can be reached through its text or through its reference mark. Both lead
                // to the same note object, and addNote enters it once.
                if (f->Kind == fkNoteText) addNote(f);
                else if (f->Kind == fkNoteReference) addNote(f->Note);
                if (f->Kind == fkField && f->FieldType == ftHYPERLINK) SelectionFieldLists[sflHyperlinks].Add(f);
                if (asked && f->Kind == fkField && f->FieldType == fieldType) SelectionFieldLists[sflAskedType].Add(f);
                f->Mark = 1;
            }
            if (GetStoryOfPar(range.Start.Par) == stMain)
                for (Integer i = range.Start.Par; i <= range.End.Par && i < ParCount(); ++i) addHeading(i);
        }
        const TDocPosition start = Selection->GetItem(0)->Start;
        const TDocPosition end = Selection->GetLast()->End;
        // Tables of contents and indexes are looked up as the innermost such field at the
        // selection's start, not gathered from the candidates above.
        for (const auto& [type, list] : {std::pair{ftTOC, sflTOCs}, std::pair{ftINDEX, sflIndexes}}) {
            TDocRange r;
            TField* f = FindInnermostField(start, &r, nullptr, type, fkField);
            if (f && (Compare(r.Start, start) <= 0 || Compare(r.End, end) >= 0)) addOnce(SelectionFieldLists[list], f);
        }
    } else {
        // At the caret: the plain test first, then counting the ends.
        auto atCaret = [&](Byte type, Byte kind) {
            TField* f = FindInnermostField(Caret, nullptr, nullptr, type, kind);
            if (!f) {
                // The second try also accepts an object the caret only touches, so one that really
                // holds the caret comes first. The flag must be popped again, or later searches
                // would stay inclusive.
                PushStateFlagOn(sfInclusiveFieldTest);
                f = FindInnermostField(Caret, nullptr, nullptr, type, kind);
                PopStateFlag();
            }
            return f;
        };
        if (asked) addOnce(SelectionFieldLists[sflAskedType], atCaret(fieldType, fkField));
        addOnce(SelectionFieldLists[sflHyperlinks], atCaret(ftHYPERLINK, fkField));
        // A reference mark at the caret takes precedence over a note text. Its Note may be null,
        // which addNote ignores.
        if (TField* ref = atCaret(AnyFieldType, fkNoteReference)) addNote(ref->Note);
        else addNote(atCaret(AnyFieldType, fkNoteText));
        addOnce(SelectionFieldLists[sflTOCs], atCaret(ftTOC, fkField));
        addOnce(SelectionFieldLists[sflIndexes], atCaret(ftINDEX, fkField));
        if (GetStoryOfPar(Caret.Par) == stMain) addHeading(Caret.Par);
    }

    // Footnotes and endnotes together; sorting by reference mark mixes the two kinds in the order
    // in which the text refers to them.
    TList<TField>& notes = SelectionFieldLists[sflNotes];
    for (TField* f : footnotes) notes.Add(f);
    for (TField* f : endnotes) notes.Add(f);
    SortNotesByReference(footnotes);
    SortNotesByReference(endnotes);
    SortNotesByReference(notes);
    SelectionFieldListsCurrent = true;
}

// --- Editing ----------------------------------------------------------------------

void TDoc::RecordFieldMarker(TField* field, Integer par, Integer tagIndex, bool present, bool end, Integer offset) {
    // Records one marker alone, either the start or the end. Present gives the state before Redo:
    // 0 makes Redo put the marker in, 1 makes it take the marker out, as with the whole objects
    // below.
    auto sub = std::make_unique<TInsDelFieldOperation>(this, field);
    sub->Present = present ? 1 : 0;
    if (end) {
        sub->Which = ifEndMarker;
        sub->EndPar = par;
        sub->EndOffset = offset;
        sub->EndTagIndex = tagIndex;
    } else {
        sub->Which = ifStartMarker;
        sub->StartPar = par;
        sub->StartOffset = offset;
        sub->StartTagIndex = tagIndex;
    }
    // Redo carries out the change itself, and it must run before the move, which leaves sub empty.
    sub->Redo();
    AddSubOperation(std::move(sub));
}

void TDoc::InsertFieldObject(TField* field, const TDocPosition& start, const TDocPosition& end) {
    auto sub = std::make_unique<TInsDelFieldOperation>(this, field);
    sub->Present = 0;
    sub->Which = ifWholeObject;
    sub->StartPar = start.Par;
    sub->StartOffset = start.Offset;
    // The start goes before markers already at its offset and the end goes behind those at its
    // own. A new object over 3 to 8 thus encloses an existing one over the same text.
    sub->StartTagIndex = 0;
    sub->EndPar = end.Par;
    sub->EndOffset = end.Offset;
    sub->EndTagIndex = AfterAllMarkers;
    sub->Redo();
    AddSubOperation(std::move(sub));
}

void TDoc::InsertFieldObject(TField* field) {
    const TDocPosition at = InsertionPoint(Caret);
    auto sub = std::make_unique<TInsDelFieldOperation>(this, field);
    sub->Present = 0;
    sub->Which = ifWholeObject;
    // Start and end share one position, so the object goes in empty.
    sub->StartPar = sub->EndPar = at.Par;
    sub->StartOffset = sub->EndOffset = at.Offset;
    // Both behind the markers already there, the end behind the start.
    sub->StartTagIndex = AfterAllMarkers;
    sub->EndTagIndex = AfterAllMarkers;
    // The object was the document's before; undo leaves it so.
    sub->Extra |= ieNeverFree;
    sub->Redo();
    AddSubOperation(std::move(sub));
    KeepCaretAndSelection();
}

// The range is looked up just before the removal, which brings a stale index up to date first.
void TDoc::RemoveField(TField* field) { RemoveField(field, GetFieldRange(field)); }

void TDoc::RemoveField(TField* field, const TDocRange& range) {
    auto sub = std::make_unique<TInsDelFieldOperation>(this, field);
    sub->Present = 1;
    sub->Which = ifWholeObject;
    sub->StartPar = range.Start.Par;
    sub->StartOffset = range.Start.Offset;
    sub->EndPar = range.End.Par;
    sub->EndOffset = range.End.Offset;
    // A typing placeholder is taken out only to go back in behind the typed
    // text: the document keeps it meanwhile, so that forgetting the history
    // never frees it while it stands in the text again.
    if (field->Flags & ffTypingPlaceholder) sub->Extra |= ieNeverFree;
    // A floating shape goes with its anchor and leaves its place in the
    // stacking order.
    TShape* shape = field->Kind == fkShapeAnchor ? Objects.FindAs<TShape>(field->AnchoredShape) : nullptr;
    // Noted before Redo runs, so that it tells the state before this removal. A shape already
    // marked as deleted gets no second operation for the stacking order.
    const bool wasHidden = shape && (shape->Flags & shDeleted);
    if (field->Kind == fkShapeAnchor) sub->Extra |= ieHidesShape;
    sub->Redo();
    AddSubOperation(std::move(sub));
    if (shape && !wasHidden) {
        auto order = std::make_unique<TRemoveShapeFromZOrderOperation>(this, shape);
        order->Redo();
        AddSubOperation(std::move(order));
    }
    KeepCaretAndSelection();
}

void TDoc::SetFieldInstruction(TField* field, const WideString& instruction) {
    // The new text goes in through an operation, not straight into the field, so that it joins the
    // other recorded steps.
    auto sub = std::make_unique<TEditFieldOperation>(this);
    sub->Field = field;
    sub->Instruction = instruction;
    sub->Redo();
    AddSubOperation(std::move(sub));
    KeepCaretAndSelection();
}

void TDoc::RemoveFields(const TList<TField>& fields) {
    // RemoveField asks for each object's range anew, so changes made by the removals before it are
    // taken into account.
    for (Integer i = fields.Count() - 1; i >= 0; --i) RemoveField(fields[i]);
}

void TDoc::LockUnlockSelection(const TList<TField>* markers) {
    // With markers given, those locks are removed and the selection plays no part. Without them,
    // each selected fragment not yet locked gets its own marker.
    if (markers) {
        for (Integer i = markers->Count() - 1; i >= 0; --i) RemoveField((*markers)[i]);
        return;
    }
    UpdateFieldIndex();
    // Copied before the loop, because adding a marker makes the index stale and the next walk
    // refills LockedRanges.
    std::vector<TDocRange> existing;
    for (Integer i = 0; i < LockedRanges.GetCount(); ++i) existing.push_back(*LockedRanges.GetItem(i));
    for (Integer n = Selection->GetCount() - 1; n >= 0; --n) {
        const TDocRange range = *Selection->GetItem(n);
        // Only an identical range counts as locked: with a lock over 2 to 10, a selection of 4 to
        // 6 still gets its own marker.
        const bool locked = std::any_of(existing.begin(), existing.end(),
                                        [&](const TDocRange& r) { return SameDocRanges(r, range); });
        if (locked) continue;
        TField* marker = AddField(std::make_unique<TField>(fkLockedFragment, 0));
        InsertFieldObject(marker, range.Start, range.End);
    }
    TPostActions& post = GetPostActions();
    post.CaretTarget = IsPosInFragmentInclusive(Caret, *Selection) ? Caret : Selection->GetItem(0)->Start;
    post.Selection->Clear();
}

void TDoc::DeactivateHyperlink(TField* field) {
    // Must be read before the removal, which takes away the markers it comes from. It remains good
    // for the text afterwards, since markers take up no offset.
    const TDocRange range = GetFieldRange(field);
    RemoveField(field);
    // The text keeps the underline and colour of its surroundings.
    TCharFormat around = DefaultCharFormat;
    const TPar* par = Par(range.Start.Par);
    // The link fills its paragraph up to at most the last position, so no text beside it can serve
    // as a model and the paragraph's style is used. In a paragraph of length 12, a link from 0 to
    // 11 qualifies and one from 0 to 10 does not. With a style number out of range, the default
    // format stays.
    if (range.Start.Offset == 0 && range.End.Par == range.Start.Par &&
        range.End.Offset >= GetParLength(range.End.Par) - 1) {
        const Integer style = par->Format[psStyle];
        if (style >= 0 && style < Styles->Count()) Styles->Get(style)->GetEffectiveFormats(&around, nullptr, 0);
    } else if (range.Start.Offset > 0) {
        GetCharFormatAtPos(range.Start, around);
    } else {
        // The link opens the paragraph, so the format is taken from one position behind its end,
        // at most the paragraph's length. A link from 0 to 5 in a paragraph of length 20 asks at
        // 6.
        TDocPosition after = range.End;
        after.Offset = std::min(after.Offset + 1, GetParLength(after.Par));
        GetCharFormatAtPos(after, around);
    }
    // Starts from undefined values so that only underline and colour are set and the other
    // properties of the text are left alone.
    TCharFormat format = UndefinedCharFormat;
    format[csUnderline] = around[csUnderline];
    format[csColor] = around[csColor];
    if (!IsDocRangeEmpty(range)) FormatFont(nullptr, &range, fnNoReselect, format);
    GetPostActions().Selection->Clear();
}

bool TDoc::DeactivateHyperlinkAtCaret() {
    TField* link = FindFieldAtCaret(nullptr, ftHYPERLINK);
    if (!link) return false;
    DeactivateHyperlink(link);
    return true;
}

void TDoc::DeactivateSelectedHyperlinks() {
    CollectSelectionFields(AnyFieldType);
    // Works on a copy, since the member list can change while links are removed;
    // ForgetFieldReferences, for one, deletes entries from it.
    TList<TField> links;
    for (TField* f : SelectionFieldLists[sflHyperlinks]) links.Add(f);
    if (links.Empty()) return;
    for (Integer i = links.Count() - 1; i >= 0; --i) DeactivateHyperlink(links[i]);
    // Comes after the loop because each DeactivateHyperlink clears the selection in the post
    // actions.
    KeepCaretAndSelection();
}
