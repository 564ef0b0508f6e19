// TDoc: which formats occur where (the tables behind the Reveal Formatting
// report and the selection of similarly formatted text), the search anchor
// of Find, and the preview of a selection while the mouse hovers over an
// entry of a side panel.

#include <algorithm>
#include <memory>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/DocScopes.h"
#include "document/model/Par.h"
#include "document/model/formatting/RevealedFormatting.h"
#include "document/model/shapes/Shape.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/FieldInstructions.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "platform/rtl/Format.h"
#include "foundation/text/CodePages.h"
#include "platform/sys/Ticks.h"

namespace {

// Internal option bits: the report covers the whole document; it reports
// only formatting that differs from the paragraph's style.
constexpr Integer RevealWholeDocument = 1 << 5;
constexpr Integer RevealDirectOnly = 1 << 6;
// The three tables.
enum : Integer {
    // The values index TDoc::Revealed, so their order is tied to that array.
    rtChars = 0,
    rtPars = 1,
    rtSpecials = 2,
};
// The smallest 32-bit integer, which cannot be mistaken for a paragraph index; it marks a search
// anchor that is not set.
constexpr Integer NoAnchor = static_cast<Integer>(0x80000000);

// Shapes are missing here because ScanParagraph handles them itself: their entry depends on the
// shape object.
bool IsRecordedSpecial(Byte code) {
    return code == ccSectionBreak || (code >= ccColumnBreak && code <= ccOptionalHyphen) ||
           (code >= ccEnSpace && code <= ccQuarterEmSpace);
}

// The lowest font-table index with the font's family and face.
Integer CanonicalFont(Integer font) {
    // If font indexes 3 and 7 share an id, both give 3. Recording and lookup must both go through
    // this function, or equal fonts would not match.
    const Integer id = qrv::FontIdOfIndex(font);
    for (Integer i = 0; i < font; ++i)
        if (qrv::FontIdOfIndex(i) == id) return i;
    return font;
}

// Slots, Values and Fragments are parallel lists, so they are emptied together, and the fragments
// are released before their pointers are dropped.
void ClearTable(TRevealedFormatting& table) {
    for (TCompoundFragment* f : table.Fragments) ReleaseCompoundFragment(f);
    table.Slots.clear();
    table.Values.clear();
    table.Fragments.clear();
}

// Fills the tables of one document for one fragment.
class TFormatCollector {
public:
    // The option bits are read once, here, so they must be set before the collector is created.
    explicit TFormatCollector(TDoc& doc)
        : doc_(doc), directOnly_((Options.Internal.Flags & RevealDirectOnly) != 0),
          wholeDocument_((Options.Internal.Flags & RevealWholeDocument) != 0) {}

    // The start offset applies to the first paragraph only and the end offset to the last: a range
    // from paragraph 2, offset 5 to paragraph 4, offset 3 scans paragraph 2 from 5, all of 3, and
    // 4 up to 3.
    void ScanRange(const TDocRange& r, bool nothingSelected) {
        nothingSelected_ = nothingSelected;
        for (Integer p = r.Start.Par; p <= r.End.Par && p < doc_.ParCount(); ++p) {
            const Integer start = p == r.Start.Par ? r.Start.Offset : 0;
            const Integer end = p == r.End.Par ? std::min(r.End.Offset, doc_.GetParLength(p)) : doc_.GetParLength(p);
            ScanParagraph(p, start, end);
        }
    }

private:
    TRevealedFormatting& Table(Integer which) { return *doc_.Revealed[which]; }

    void ScanParagraph(Integer p, Integer start, Integer end) {
        // A row-end paragraph adds no entries of its own; it only lengthens ranges that reach it.
        if (doc_.IsRowEndPar(p)) {
            ExtendOverRowEnd(rtChars, p);
            ExtendOverRowEnd(rtPars, p);
            return;
        }
        if (doc_.IsParInMergedCell(p) || end <= start) return;
        TParFormat pf = doc_.Par(p)->Format;
        TParFormat styleFormat = UndefinedParFormat;
        TCharFormat styleChars = UndefinedCharFormat;
        // The index is checked before the style is fetched. Without a valid style both style
        // formats stay undefined, so no attribute is filtered out.
        if (directOnly_ && doc_.Styles && pf[psStyle] >= 0 && pf[psStyle] < doc_.Styles->Count()) {
            doc_.Styles->Get(pf[psStyle])->GetEffectiveFormats(&styleChars, &styleFormat, 0);
            // The style index is put back after the clearing, so the paragraph style is reported
            // even in a report of direct formatting.
            const Integer style = pf[psStyle];
            ClearParAttrsEqualTo(pf, styleFormat);
            pf[psStyle] = style;
        }
        for (Integer slot = 1; slot <= 17; ++slot) {
            if (slot == 3 || pf[slot] == UndefinedAttr) continue;
            AddOccurrence(rtPars, slot, pf[slot], p, start, end);
        }

        // The walk begins at the start of the content even when start is greater than 0, because
        // attribute tags before the range determine the format in force at its first character.
        TCharFormat format = DefaultCharFormat;
        const TContentStream stream(doc_.Par(p)->Content);
        TContentItem item;
        Integer chars = 0;
        Integer runStart = start;
        for (Integer at = 0; stream.ItemAt(at, item) && chars < end; at += item.Length) {
            if (item.IsTag && item.Code <= tcLastAttribute) {
                // An attribute tag closes the run before it. With start 2, end 6 and a tag after
                // character 4, the runs are 2..4 and 4..6; tags before start only update the
                // format.
                if (chars > runStart) FlushCharRun(p, format, runStart, chars, styleChars);
                runStart = std::max(chars, start);
                format[item.Code] = Integer(item.Value);
                continue;
            }
            // Object markers take no character position, so they neither advance the count nor
            // split a run.
            if (item.IsTag && item.Code >= tcOpenObject) continue;
            // A character tag counts as one character however many bytes it has, while text counts
            // one per byte.
            const Integer n = item.IsTag ? 1 : item.Length;
            if (item.IsTag && chars >= start) {
                // Codes is indexed by character position, not by byte offset in the content.
                const Byte code = doc_.Par(p)->Codes.Data()[chars];
                if (code == ccShape) {
                    const TShape* shape = doc_.Objects.FindAs<TShape>(item.Value);
                    // Horizontal rules get an entry apart from other shapes; a shape that cannot
                    // be found is listed as an ordinary one.
                    const Integer entry = shape && shape->IsHorizontalRule() ? RevealedHorizontalRule : ccShape;
                    AddOccurrence(rtSpecials, entry, entry, p, chars, chars + 1);
                } else if (IsRecordedSpecial(code)) {
                    AddOccurrence(rtSpecials, code, code, p, chars, chars + 1);
                }
            }
            chars += n;
        }
        // The last text item may reach past end: with end 4 and an item of 10 characters from 0,
        // chars is 10 and the run is cut at 4.
        if (std::min(chars, end) > runStart) FlushCharRun(p, format, runStart, std::min(chars, end), styleChars);
    }

    void FlushCharRun(Integer p, const TCharFormat& runFormat, Integer start, Integer end,
                      const TCharFormat& styleChars) {
        // With nothing selected, and unless the whole document is covered, the document's common
        // format takes the place of the format read from the stream.
        TCharFormat f = nothingSelected_ && !wholeDocument_ ? doc_.CommonCharFormat : runFormat;
        if (directOnly_) ClearCharAttrsEqualTo(f, styleChars);
        for (Integer slot = 0; slot < CharFormatSlotCount; ++slot) {
            if (slot == csCharStyle || f[slot] == UndefinedAttr) continue;
            const Integer value = slot == csFont ? CanonicalFont(f[slot]) : f[slot];
            AddOccurrence(rtChars, slot, value, p, start, end);
        }
    }

    // Whether an entry's first paragraph matches paragraph p in what the
    // slot's entries are told apart by.
    bool SameCompanion(Integer which, Integer slot, const TCompoundFragment& f, Integer p) const {
        const TPar* first = doc_.Par(f.GetItem(0)->Start.Par);
        const TPar* here = doc_.Par(p);
        // An entry stores one value only, so paragraphs with the same left indent but different
        // first-line indents need separate entries; line spacing and its mode work the same way.
        if (which == rtPars && slot == psLeftIndent && first->Format[psFirstIndent] != here->Format[psFirstIndent])
            return false;
        if (which == rtPars && slot == psLineSpacing &&
            first->Format[psLineSpacingMode] != here->Format[psLineSpacingMode])
            return false;
        // In a report of direct formatting the same value under two paragraph styles gives two
        // entries, except for the language and the special characters.
        if (directOnly_ && which != rtSpecials && !(which == rtChars && slot == csLanguage) &&
            first->Format[psStyle] != here->Format[psStyle])
            return false;
        return true;
    }

    // Lengthens the matching entry's last range, appends a range to that entry, or opens a new
    // entry. Only the last range is compared, so occurrences must arrive in text order.
    void AddOccurrence(Integer which, Integer slot, Integer value, Integer p, Integer start, Integer end) {
        TRevealedFormatting& t = Table(which);
        for (std::size_t i = 0; i < t.Slots.size(); ++i) {
            if (t.Slots[i] != slot || t.Values[i] != value || !SameCompanion(which, slot, *t.Fragments[i], p))
                continue;
            TCompoundFragment& f = *t.Fragments[i];
            TDocRange& last = *f.GetLast();
            // Special characters are not merged, so two adjacent breaks remain two ranges.
            if (which != rtSpecials && Continues(last, p, start)) {
                // The end only moves forward; a range that already reaches further is kept.
                if (last.End.Par < p || last.End.Offset < end) MakeDocPosition(p, end, last.End);
                return;
            }
            TDocRange r;
            MakeDocRange(p, start, p, end, r);
            f.InsertItem(f.GetCount(), r);
            return;
        }
        TCompoundFragment* f = AcquireCompoundFragment();
        f->SetSingleRange(p, start, p, end);
        // The three lists grow together, as an entry is found by the same index in each.
        t.Slots.push_back(slot);
        t.Values.push_back(value);
        t.Fragments.push_back(f);
    }

    bool Continues(const TDocRange& last, Integer p, Integer start) const {
        // Touching is enough: after a range ending at offset 4, a start of 4 continues it and a
        // start of 5 does not.
        if (last.End.Par == p && last.End.Offset >= start) return true;
        if (start != 0 || p == 0) return false;
        // Across paragraphs a range continues only from offset 0, from the end of the paragraph
        // before, and within the same story. The test at p - 2 bridges a row-end paragraph in
        // between.
        const Integer story = doc_.GetStoryOfPar(p);
        auto endsAt = [&](Integer q) {
            return q >= 0 && last.End.Par == q && last.End.Offset >= doc_.GetParLength(q) && doc_.GetStoryOfPar(q) == story;
        };
        if (endsAt(p - 1)) return !directOnly_ || SameStyle(p - 1, p);
        if (p >= 2 && doc_.IsRowEndPar(p - 1) && endsAt(p - 2)) return !directOnly_ || SameStyle(p - 2, p);
        return false;
    }

    bool SameStyle(Integer a, Integer b) const { return doc_.Par(a)->Format[psStyle] == doc_.Par(b)->Format[psStyle]; }

    // Stretches each range that reaches the end of the paragraph before over the row end, so a
    // format running through several table rows stays one range.
    void ExtendOverRowEnd(Integer which, Integer p) {
        if (p == 0) return;
        TRevealedFormatting& t = Table(which);
        for (TCompoundFragment* f : t.Fragments) {
            TDocRange& last = *f->GetLast();
            if (last.End.Par == p - 1 && last.End.Offset >= doc_.GetParLength(p - 1))
                MakeDocPosition(p, doc_.GetParLength(p), last.End);
        }
    }

    TDoc& doc_;
    bool directOnly_;
    bool wholeDocument_;
    bool nothingSelected_ = false;
};

}  // namespace

void TDoc::ResetSearchAnchor() { SearchAnchor->GetItem(0)->Start.Par = NoAnchor; }

// The caret position is stored on the first call only; later calls keep it until
// ResetSearchAnchor.
void TDoc::EnsureSearchAnchor() {
    if (SearchAnchor->GetItem(0)->Start.Par != NoAnchor) return;
    SearchAnchor->SetSingleRange(Caret.Par, Caret.Offset, Caret.Par, Caret.Offset);
}

// Only invalidates the result; the tables keep their contents and fragments until the next
// collection clears them.
void TDoc::ClearInspectionCache() { InspectionValid = false; }

void TDoc::CollectFormats(const TCompoundFragment& fragment) {
    // Only the fragment is compared. The option bits are not part of the test, so code that
    // changes them must call ClearInspectionCache first.
    if (InspectionValid && InspectedFragment.SameAs(fragment)) return;
    for (auto& table : Revealed) ClearTable(*table);
    {
        // The flag is set for the scan only and ends with this block, before tables and fields are
        // looked at.
        TStateFlagScope raw(*this, sfRawCharFormat);
        TFormatCollector collector(*this);
        const bool nothingSelected = fragment.IsEmpty();
        for (Integer k = 0; k < fragment.GetCount(); ++k) collector.ScanRange(*fragment.GetItem(k), nothingSelected);
    }

    InspectedTables.Clear();
    bool anyTable = false;
    if (HasTables()) {
        for (Integer k = 0; k < fragment.GetCount(); ++k) {
            const TDocRange& r = *fragment.GetItem(k);
            for (Integer p = r.Start.Par; p <= r.End.Par && p < ParCount(); ++p) {
                TDocRange table;
                if (!GetTableRange(p, table)) continue;
                bool known = false;
                // Several ranges of the fragment can touch one table, so it is compared with those
                // already listed. anyTable keeps the comparison off until a first table has been
                // stored.
                for (Integer i = 0; anyTable && i < InspectedTables.GetCount() && !known; ++i)
                    known = SameDocRanges(*InspectedTables.GetItem(i), table);
                if (known) continue;
                if (anyTable) InspectedTables.InsertItem(InspectedTables.GetCount(), table);
                else InspectedTables.SetSingleRange(table.Start.Par, table.Start.Offset, table.End.Par, table.End.Offset);
                anyTable = true;
                // Continues after the table: if paragraph 5 lies in a table covering 4 to 9, the
                // loop goes on at 10.
                p = table.End.Par;
            }
        }
    }

    InspectedFields.Clear();
    BrokenReferences.Clear();
    CollectFieldsInFragments(fragment, AnyFieldKind, InspectedFields, -1);
    UpdateFieldIndex();
    for (TField* field : InspectedFields) {
        if (field->Kind != fkField) continue;
        AnsiString bookmark;
        bool flag1 = false, flag2 = false;
        if (field->FieldType == ftPAGEREF) {
            ParsePageRefInstruction(field->Instruction, flag1, flag2, bookmark);
        } else if (field->FieldType == ftNOTEREF) {
            ParseNoteRefInstruction(WideToUtf8(field->Instruction), flag1, flag2, bookmark);
        } else if (field->FieldType == ftHYPERLINK) {
            AnsiString target;
            WideString tip;
            ParseHyperlinkInstruction(field->Instruction, target, bookmark, tip);
            // A hyperlink with a target is not judged by its bookmark; only links within the
            // document are checked below.
            if (!target.empty()) continue;
        } else {
            continue;
        }
        // A reference counts as broken when the bookmark it names is not among the document's
        // bookmark names.
        if (SortedBookmarkNames.IndexOf(Utf8ToWide(bookmark)) < 0) BrokenReferences.Add(field);
    }
    InspectedFragment.Assign(fragment);
    InspectionValid = true;
}

namespace {

// The entry of a table with the slot and value (and, for the left indent
// and the line spacing, the companion value in its first paragraph).
const TCompoundFragment* FindEntry(const TDoc& doc, const TRevealedFormatting& table, Integer slot, Integer value,
                                   Integer companionSlot, Integer companion) {
    for (std::size_t i = 0; i < table.Slots.size(); ++i) {
        if (table.Slots[i] != slot || table.Values[i] != value) continue;
        // A negative companionSlot switches this test off, and the slot and value alone decide.
        if (companionSlot >= 0 && doc.Par(table.Fragments[i]->GetItem(0)->Start.Par)->Format[companionSlot] != companion)
            continue;
        return table.Fragments[i];
    }
    return nullptr;
}

}  // namespace

// Lists the formats of the whole text, then intersects the ranges of every attribute the current
// formatting defines; what remains carries all of them. An attribute without a common value sets
// no condition.
bool TDoc::FindSimilarlyFormatted(bool chars, bool pars) {
    {
        TPooledFragment whole;
        GetTextStoryRanges(*whole);
        const Integer saved = Options.Internal.Flags;
        // The bits are changed only for this collection. The cache is cleared before it so that
        // the scan really runs with them, and after it so that these tables are not later taken
        // for an ordinary report.
        Options.Internal.Flags = (saved | RevealWholeDocument) & ~RevealDirectOnly;
        ClearInspectionCache();
        CollectFormats(*whole);
        ClearInspectionCache();
        Options.Internal.Flags = saved;
    }
    TDocRange bounds;
    GetTextAndNotesRange(bounds);
    TPooledFragment result;
    bool started = false;
    bool failed = false;
    auto narrow = [&](const TCompoundFragment* entry) {
        if (!entry) {
            failed = true;
            return;
        }
        if (!started) {
            result->Assign(*entry);
            started = true;
        } else {
            // Intersects by subtracting the complement: with bounds 0..100, result 10..50 and
            // entry 30..80, the outside is 0..30 and 80..100, which leaves 30..50.
            TPooledFragment outside;
            outside->Assign(*entry);
            ComplementFragment(*outside, bounds);
            result->Subtract(*outside);
        }
        if (result->IsEmpty()) failed = true;
    };
    if (chars) {
        // Starting below csLanguage keeps the language out of the comparison.
        for (Integer slot = csLanguage - 1; slot >= 0 && !failed; --slot) {
            if (slot == csCharStyle || CommonCharFormat[slot] == UndefinedAttr) continue;
            const Integer value = slot == csFont ? CanonicalFont(CommonCharFormat[slot]) : CommonCharFormat[slot];
            narrow(FindEntry(*this, *Revealed[rtChars], slot, value, -1, 0));
        }
    }
    if (pars && !failed) {
        for (Integer slot = 1; slot <= 17 && !failed; ++slot) {
            if (slot == 3 || slot == 15 || CommonParFormat[slot] == UndefinedAttr) continue;
            // The companion must be the one SameCompanion separates entries by; otherwise the
            // first entry with the same indent or spacing could be the wrong one.
            const Integer companionSlot = slot == psLeftIndent ? psFirstIndent : slot == psLineSpacing ? psLineSpacingMode : -1;
            const Integer companion = companionSlot >= 0 ? CommonParFormat[companionSlot] : 0;
            narrow(FindEntry(*this, *Revealed[rtPars], slot, CommonParFormat[slot], companionSlot, companion));
        }
    }
    // The result has its own ranges by now, so the entries can be released; the cache is already
    // invalid.
    for (auto& table : Revealed) ClearTable(*table);

    // Ranges that end at a paragraph start end at the paragraph before;
    // ranges that start at a paragraph's end start at the next one.
    for (Integer k = result->GetCount() - 1; started && k >= 0; --k) {
        // A range from paragraph 2, offset 4 to paragraph 5, offset 0 ends at the end of paragraph
        // 4 instead, so it does not seem to include paragraph 5.
        TDocRange& r = *result->GetItem(k);
        if (CompareDocPositions(r.Start, r.End) < 0 && r.End.Offset == 0 && r.End.Par > 0)
            MakeDocPosition(r.End.Par - 1, GetParLength(r.End.Par - 1), r.End);
        if (CompareDocPositions(r.Start, r.End) < 0 && r.Start.Offset >= GetParLength(r.Start.Par) &&
            r.Start.Par + 1 < ParCount())
            MakeDocPosition(r.Start.Par + 1, 0, r.Start);
        // The adjustments can leave a range empty. As k runs downward, deleting one does not shift
        // those still to be visited.
        if (CompareDocPositions(r.Start, r.End) >= 0) {
            if (result->GetCount() > 1) result->DeleteItem(k);
            else result->Clear();
        }
    }
    NormalizeFragment(*result);

    TPooledFragment comparison;
    // What counts as already selected: the selection, else the caret's whole paragraph when only
    // paragraph formats are compared, else the bare caret. A result equal to this is reported as
    // nothing found.
    if (HasSelection()) comparison->Assign(*Selection);
    else if (pars && !chars) comparison->SetSingleRange(Caret.Par, 0, Caret.Par, GetParLength(Caret.Par));
    else comparison->SetSingleRange(Caret.Par, Caret.Offset, Caret.Par, Caret.Offset);
    const bool none = !started || failed || result->IsEmpty() || SameNormalizedFragments(*result, *comparison);
    if (none) {
        ShowInfoMessage("The document contains no fragments formatted similarly to the current selection.");
        RequestUIUpdate();
        return false;
    }
    Selection->Assign(*result);
    SelectionChanged();
    {
        // Setting the caret must not scroll by itself; the view moves below only if the new
        // selection is out of sight.
        TStateFlagScope noScroll(*this, sfNoScrollToCaret);
        const TDocRange& first = *result->GetItem(0);
        SetCaretAt(first.Start.Par, first.Start.Offset, 0, 0);
    }
    if (IsSelectionOutOfView()) {
        TStateFlagScope store(*this, sfStoreScrollOnly);
        ScrollCaretIntoView(4);
    }
    InvalidateWindow();
    ShowInfoMessage(Format("%d similarly formatted fragment(s) found.", result->GetCount()));
    RequestUIUpdate();
    return true;
}

// A given fragment takes precedence over range. The document's own selection is left alone here;
// the preview is kept beside it until it is cancelled or ended.
void TDoc::BeginSelectionPreview(const TCompoundFragment* fragment, const TDocRange& range, bool spotlight) {
    TPooledFragment f;
    if (fragment) f->Assign(*fragment);
    else f->SetSingleRange(range.Start.Par, range.Start.Offset, range.End.Par, range.End.Offset);
    if (!CollapsedBlocks.empty()) {
        for (Integer k = 0; k < f->GetCount(); ++k) {
            // Ends inside a collapsed block move to the paragraph before it. If paragraph 4 has
            // length 12 and 5 to 8 are collapsed, a range inside the block becomes 11..12 of
            // paragraph 4. A block at paragraph 0 has nothing before it, so such ends stay.
            TDocRange& r = *f->GetItem(k);
            Integer first = -1, last = -1;
            FindCollapsedRange(r.Start.Par, first, last);
            if (first >= 0 && first > 0) MakeDocPosition(first - 1, GetParLength(first - 1) - 1, r.Start);
            FindCollapsedRange(r.End.Par, first, last);
            if (first >= 0 && first > 0) MakeDocPosition(first - 1, GetParLength(first - 1), r.End);
        }
    }
    NormalizeFragment(*f);
    // Hovering over the same entry again must not restart the running preview.
    if (PreviewActive && SelectionPreview[0]->SameAs(*f)) return;
    SelectionPreview[0]->Assign(*f);
    // Saved only when a preview begins, so moving from entry to entry keeps the caret, selection
    // and scroll position from before the first one.
    if (!PreviewActive) {
        PreviewSavedCaret = Caret;
        SelectionPreview[1]->Assign(*Selection);
        PreviewSavedOrigin = ScrollOrigin;
    }
    PreviewSpotlight = spotlight;
    PreviewActive = true;
    PreviewStep = 1;
    PreviewStepTime = GetTickCount();
    InvalidateWindow();
}

void TDoc::CancelSelectionPreview() {
    // Without a running preview the saved state is out of date, so nothing may be restored from
    // it.
    if (!PreviewActive) return;
    PreviewActive = false;
    Selection->Assign(*SelectionPreview[1]);
    SelectionChanged();
    Caret = PreviewSavedCaret;
    SetScrollOrigin(PreviewSavedOrigin);
    InvalidateWindow();
}

// Accepts the preview: the previewed ranges become the selection with the caret at their start,
// and the saved caret and scroll position are not used.
void TDoc::EndSelectionPreview() {
    if (!PreviewActive) return;
    PreviewActive = false;
    Selection->Assign(*SelectionPreview[0]);
    SelectionChanged();
    const TDocRange& first = *Selection->GetItem(0);
    SetCaretAt(first.Start.Par, first.Start.Offset, 0, 0);
    InvalidateWindow();
}
