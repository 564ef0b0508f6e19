// TDoc: bookmarks, index-entry marks and the history of followed links.

#include <memory>

#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/undo/Operation.h"
#include "document/model/undo/PostActions.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/FieldInstructions.h"
#include "foundation/text/CodePages.h"

namespace {

// The selection's ranges, or the caret as one empty range.
std::vector<TDocRange> TargetRanges(const TDoc& doc) {
    // The ranges are copied, so the callers loop over their own list while they insert fields into
    // the document.
    std::vector<TDocRange> ranges;
    if (doc.HasSelection()) {
        for (Integer n = 0; n < doc.Selection->GetCount(); ++n) ranges.push_back(*doc.Selection->GetItem(n));
    } else {
        ranges.push_back(TDocRange{doc.Caret, doc.Caret});
    }
    return ranges;
}

}  // namespace

// Adds one bookmark for the caret or for each selected range and returns the last one. The first
// takes the name as given, without a test whether it is in use; callers that need a new name must
// check before.
TField* TDoc::AddBookmark(const AnsiString& name) {
    TField* last = nullptr;
    bool first = true;
    for (const TDocRange& range : TargetRanges(*this)) {
        WideString unique = Utf8ToWide(name);
        if (!first) {
            // The index is brought up to date first, so that names added in earlier rounds are
            // seen. Three ranges named "Intro" become "Intro", "Intro_2" and "Intro_3" if those
            // are free.
            UpdateFieldIndex();
            for (Integer n = 2;; ++n) {
                unique = Utf8ToWide(name + "_" + std::to_string(n));
                if (BookmarkNames.IndexOf(unique) < 0) break;
            }
        }
        first = false;
        auto bookmark = std::make_unique<TField>(fkBookmark, 0);
        bookmark->Instruction = unique;
        last = AddField(std::move(bookmark));
        InsertFieldObject(last, range.Start, range.End);
    }
    KeepCaretAndSelection();
    return last;
}

bool TDoc::BookmarkExists(const AnsiString& name) {
    // During loading the index is not rebuilt for each question; the answer then rests on the
    // names indexed so far.
    if (!Flag(sfLoading)) UpdateFieldIndex();
    return SortedBookmarkNames.IndexOf(Utf8ToWide(name)) >= 0;
}

void TDoc::GoToBookmark(const AnsiString& name, bool select, TField* hyperlink) {
    UpdateFieldIndex();
    const Integer index = BookmarkNames.IndexOf(Utf8ToWide(name));
    if (index < 0) return;
    TField* bookmark = static_cast<TField*>(BookmarkNames.GetObject(index));
    const TDocRange range = bookmark->Range;
    if (EditedHeaderFooter) ToggleHeaderFooterEditing(nullptr, 0, nullptr);
    // The selection is made before the caret is set, so the caret ends up at the start of the
    // bookmark.
    if (select) Select(range.Start.Par, range.Start.Offset, range.End.Par, range.End.Offset, 0);
    SetCaretAt(range.Start.Par, range.Start.Offset, 0, 0);
    ScrollCaretIntoView(1);
    RequestSpotlightRecentre();
    if (hyperlink) PushLinkHistory(hyperlink);
    LastBookmarkGoneTo = bookmark;
}

void TDoc::GoToPreviousBookmark() {
    UpdateFieldIndex();
    if (BookmarkNames.Count() == 0) return;
    // With a selection the search starts from its first range, so a bookmark must end before that
    // range to count as previous.
    const TDocPosition ref = HasSelection() ? Selection->GetItem(0)->Start : Caret;
    // The last bookmark is the default: when none ends before the reference point, the search
    // wraps round to it. The loop takes the first match from the back, which is the nearest one as
    // long as the list is in document order.
    Integer found = BookmarkNames.Count() - 1;
    for (Integer i = BookmarkNames.Count() - 1; i >= 0; --i) {
        if (CompareDocPositions(static_cast<TField*>(BookmarkNames.GetObject(i))->Range.End, ref) < 0) {
            found = i;
            break;
        }
    }
    GoToBookmark(WideToUtf8(BookmarkNames.Get(found)), false, nullptr);
}

void TDoc::GoToNextBookmark() {
    UpdateFieldIndex();
    if (BookmarkNames.Count() == 0) return;
    const TDocPosition ref = HasSelection() ? Selection->GetItem(0)->End : Caret;
    // When no bookmark starts after the reference point, the search wraps round to the first one.
    Integer found = 0;
    for (Integer i = 0; i < BookmarkNames.Count(); ++i) {
        if (CompareDocPositions(static_cast<TField*>(BookmarkNames.GetObject(i))->Range.Start, ref) > 0) {
            found = i;
            break;
        }
    }
    GoToBookmark(WideToUtf8(BookmarkNames.Get(found)), false, nullptr);
}

void TDoc::PushLinkHistory(TField* field) {
    // HistoryForward sets this flag while it follows a link and moves the position itself, so
    // nothing is recorded then.
    if (Flag(sfLinkHistoryNavigation)) return;
    if (LinkHistoryPos >= 0 && LinkHistoryPos < LinkHistory.Count() && LinkHistory[LinkHistoryPos] == field) return;
    // Following a new link discards the entries ahead. With A, B, C and position 0, following D
    // moves the position to 1, deletes C and B and leaves A, D.
    ++LinkHistoryPos;
    while (LinkHistory.Count() > LinkHistoryPos) LinkHistory.Delete(LinkHistory.Count() - 1);
    LinkHistory.Add(field);
}

void TDoc::HistoryBack() {
    if (EditedHeaderFooter) ToggleHeaderFooterEditing(nullptr, 0, nullptr);
    // The history keeps plain pointers to fields. Each is looked up in ObjectList before it is
    // used, and entries whose field is no longer in the document are passed over.
    UpdateFieldIndex();
    while (LinkHistoryPos >= 0 && ObjectList.IndexOf(LinkHistory[LinkHistoryPos]) < 0) --LinkHistoryPos;
    if (LinkHistoryPos < 0) return;
    const TField* field = LinkHistory[LinkHistoryPos];
    if (GetStoryOfPar(field->Range.Start.Par) != stHeadersFooters)
        SetCaretAt(field->Range.Start.Par, field->Range.Start.Offset, 0, 0);
    // The position now stands before the entry just shown, so HistoryForward takes that same entry
    // next; -1 means that nothing is left to go back to.
    --LinkHistoryPos;
    RequestUIUpdate();
}

void TDoc::HistoryForward() {
    UpdateFieldIndex();
    Integer next = LinkHistoryPos + 1;
    while (next < LinkHistory.Count() && ObjectList.IndexOf(LinkHistory[next]) < 0) ++next;
    if (next >= LinkHistory.Count()) return;
    // Stands just before the entry while its link is followed; it moves onto the entry at the end,
    // also when the link had no place to go to.
    LinkHistoryPos = next - 1;
    TField* field = LinkHistory[next];
    PushStateFlagOn(sfLinkHistoryNavigation);
    AnsiString bookmark;
    if (field->Kind == fkField && field->FieldType == ftPAGEREF) {
        bool hyperlink = false;
        bool relative = false;
        ParsePageRefInstruction(field->Instruction, hyperlink, relative, bookmark);
        if (hyperlink) GoToBookmark(bookmark, false, nullptr);
    } else if (field->Kind == fkField && field->FieldType == ftNOTEREF) {
        bool hyperlink = false;
        bool formatted = false;
        ParseNoteRefInstruction(WideToUtf8(field->Instruction), hyperlink, formatted, bookmark);
        if (hyperlink) {
            // The bookmark names the text around the note's reference mark.
            const TField* mark = nullptr;
            const Integer index = BookmarkNames.IndexOf(Utf8ToWide(bookmark));
            if (index >= 0) {
                const TDocPosition at = static_cast<TField*>(BookmarkNames.GetObject(index))->Range.Start;
                mark = FindInnermostField(at, nullptr, nullptr, AnyFieldType, fkNoteReference);
            }
            if (mark && mark->Note) {
                SetCaretAt(mark->Note->Range.Start.Par, mark->Note->Range.Start.Offset, 0, 0);
                ScrollCaretIntoView(1);
            }
        }
    } else {
        AnsiString target;
        WideString tooltip;
        ParseHyperlinkInstruction(field->Instruction, target, bookmark, tooltip);
        // Only links within the document are followed here; with an outside target just the
        // history position advances.
        if (target.empty() && !bookmark.empty()) GoToBookmark(bookmark, false, nullptr);
    }
    PopStateFlag();
    LinkHistoryPos = next;
    RequestUIUpdate();
}

void TDoc::MarkIndexEntry(const WideString& instruction) {
    for (const TDocRange& range : TargetRanges(*this)) {
        TField* entry = AddField(std::make_unique<TField>(fkField, ftXE));
        entry->Instruction = instruction;
        // Both ends go to the start of the range: the entry marks a point and encloses no text.
        InsertFieldObject(entry, range.Start, range.Start);
    }
    KeepCaretAndSelection();
}
