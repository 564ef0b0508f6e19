// TDoc: deleting ranges of text (the one way text leaves a document) and
// the smart spacing at the joints of edits.

#include <algorithm>
#include <memory>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/operations/InsDelOperation.h"
#include "document/model/Par.h"
#include "document/model/undo/PostActions.h"
#include "document/model/Section.h"
#include "foundation/text/CharClasses.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/styles/StyleList.h"
#include "platform/text/Locale.h"

namespace {

// Two spaces after a sentence end stay two when the language's autocorrect
// options ask for it; those options are not loaded into the model yet, so
// the built-in setting (off) applies.
bool TwoSentenceSpaces() { return false; }

// No-break and fixed-width spaces count as spaces here, so no extra space is inserted beside them.
// The counting loops in AdjustSpacesAtBoundary look for code 32 alone, so they never remove these
// wider spaces.
bool IsSpaceCode(Byte c) { return c == ccNoBreakSpace || c == ccEnSpace || c == ccEmSpace || c == ccQuarterEmSpace || c == 32; }

// A straight or single curly quote read as the curly quote it stands for.
Byte ResolveQuote(Byte c, bool atStart, Byte before) {
    if (c == 145) return 147;
    if (c == 146) return 148;
    if (c != 34 && c != 39) return c;
    if (atStart) return 147;
    // A quote closes when something other than a space or an AutocorrectSepL character precedes
    // it, so one after a letter gives 148 and one after a space gives 147. A preceding 34, 39 or
    // 145 also makes it close, whatever the table says about those codes.
    const bool closes = (!IsSpaceCode(before) && !AutocorrectSepL[before]) || before == 34 || before == 39 ||
                        before == 145;
    return closes ? 148 : 147;
}

// The first character of the user's time separator: the first character of
// the locale's time picture after its hours.
Byte TimeSeparator() {
    // With the picture "HH:mm:ss" the hours start at 0, the first other character is at 2, and the
    // result is ':'. Searching from the hours onwards keeps a leading day-part marker from being
    // taken for the separator. A picture without hours, or with nothing after them, gives ':'.
    const AnsiString picture = GetLocaleInfo(GetUserDefaultLangID(), LOCALE_STIMEFORMAT);
    const std::size_t hours = picture.find_first_of("hH");
    if (hours == AnsiString::npos) return ':';
    const std::size_t sep = picture.find_first_not_of("hH", hours);
    return sep == AnsiString::npos ? Byte(':') : static_cast<Byte>(picture[sep]);
}

// A marker tag right after the character before offset, in the normalised
// stream.
bool IsMarkerBoundary(TDoc& doc, Integer par, Integer offset) {
    // Character offsets don't count marker tags, so the place has to be found in the stream: go to
    // the character before the offset, then step over it, ContentTagSize bytes if it is stored as
    // a tag and one byte if not. At offset 0 the test looks at the very start of the stream. A tag
    // begins with a zero byte followed by its code.
    TPar* p = doc.Par(par);
    p->NormalizeContent();
    Integer at = 0;
    if (offset > 0) {
        at = p->StreamOffsetOfChar(offset - 1);
        TContentItem item;
        if (!TContentStream(p->Content).ItemAt(at, item)) return false;
        at += item.IsTag ? ContentTagSize : 1;
    }
    const TMemory& m = p->Content;
    if (at + ContentTagSize > m.Size() || m.Data()[at] != 0) return false;
    const Byte code = m.Data()[at + 1];
    return code == tcOpenObject || code == tcCloseObject;
}

bool IsListPar(const TDoc& doc, Integer par) { return doc.Par(par)->Format[psList] != 0; }

// The cells of one table between s and e, first to last.
std::vector<TDocRange> CellsBetween(const TDoc& doc, const TDocPosition& s, const TDocPosition& e) {
    // Each step jumps from a cell's last paragraph to the one after it, so a cell of several
    // paragraphs is listed once. The walk ends early at a paragraph for which GetCellRange fails.
    std::vector<TDocRange> cells;
    Integer p = s.Par;
    while (p <= e.Par && p < doc.ParCount()) {
        TDocRange cell;
        if (!doc.GetCellRange(p, cell)) break;
        cells.push_back(cell);
        p = cell.End.Par + 1;
    }
    return cells;
}

}  // namespace

// Each range passes through deleteRange, which first settles which paragraph marks may go, then
// carries over formats, and only then runs and records a TInsDelOperation. With a fragment, start
// and end are ignored. The lambda takes itself as a parameter so that it can call itself for
// single cells.
void TDoc::DeleteRanges(const TCompoundFragment* fragment, const TDocPosition& start, const TDocPosition& end,
                        Word flags) {
    const Integer deletionsBefore = DeletionCount;
    bool storyEmptied = false;
    // Deletes one range.
    auto deleteRange = [&](auto& self, TDocPosition s, TDocPosition e, Word rangeFlags) -> void {
        if (e.Par >= ParCount()) MakeDocPosition(ParCount() - 1, GetParLength(ParCount() - 1), e);
        // A range that starts inside a paragraph outside a table and ends in a table is refused
        // whole, because deleting it would join that text with table content.
        if (s.Offset >= 1 && !IsTablePar(s.Par) && IsTablePar(e.Par)) return;

        TDocRange sTable;
        TDocRange eTable;
        if (Flag(sfCellDeletion) && GetTableRange(s.Par, sTable) && GetTableRange(e.Par, eTable) &&
            sTable.Start.Par == eTable.Start.Par) {
            TDocRange sCell;
            TDocRange eCell;
            GetCellRange(s.Par, sCell);
            GetCellRange(e.Par, eCell);
            if (CompareDocPositions(s, sCell.Start) == 0 && CompareDocPositions(e, eCell.End) == 0) {
                const std::vector<TDocRange> cells = CellsBetween(*this, s, e);
                // The flag is off during the nested calls so that a range covering one whole cell
                // doesn't enter this branch again. Cells are emptied from last to first, which
                // keeps the paragraph numbers of those still to come valid. Each range stops
                // before the cell's last code, so the cell itself remains, and a cell without text
                // is skipped.
                PushStateFlagOff(sfCellDeletion);
                for (std::size_t i = cells.size(); i-- > 0;) {
                    TDocPosition cs = cells[i].Start;
                    TDocPosition ce;
                    MakeDocPosition(cells[i].End.Par, GetParLength(cells[i].End.Par) - 1, ce);
                    if (CompareDocPositions(cs, ce) < 0) self(self, cs, ce, rangeFlags | dfKeepFollowingMark);
                }
                PopStateFlag();
                return;
            }
        }

        // The story limits come from the caret's paragraph, so the decisions about the last mark
        // below hold for a range in the caret's story.
        const Byte story = static_cast<Byte>(GetStoryOfPar(Caret.Par));
        const Integer storyFirst = GetStoryFirstPar(story);
        const Integer storyLast = GetStoryLastPar(story);
        // The range ends with a removal of whole paragraphs up to the end of
        // the story: it takes the mark before it instead of the story's last.
        bool dropStoryTail = false;
        // Only a range that covers its paragraph's mark decides about the
        // mark: one that ends just before it (Backspace or Delete of the
        // last character, typing over the last word) leaves it alone.
        if (e.Offset >= GetParLength(e.Par) && !(rangeFlags & dfKeepFollowingMark)) {
            const bool nextInTable = e.Par + 1 < ParCount() && IsTablePar(e.Par + 1);
            // The one case sent to the last branch is a range that starts inside a paragraph
            // outside a table while a table follows. Its end mark must stay, or the rest of the
            // text would run into the first cell.
            if (s.Offset == 0 || e.Par == ParCount() - 1 || IsTablePar(e.Par) || !nextInTable) {
                // Taking the mark means ending at the start of the next paragraph: a range from
                // (2,0) to (2,4) over "abc" and its mark becomes (2,0) to (3,0). The last
                // paragraph of a story has no such successor, so its mark stays unless text is
                // being replaced in the main story.
                if (e.Par != storyLast) {
                    MakeDocPosition(e.Par + 1, 0, e);
                } else if (!(rangeFlags & dfReplaceMode) || story != stMain) {
                    MakeDocPosition(e.Par, GetParLength(e.Par) - 1, e);
                } else {
                    // The last mark is also kept when there is no usable mark before the range: at
                    // the story's start, inside a paragraph, after a table, or at the first
                    // paragraph of a section. When none of these holds, s.Offset is 0 and a
                    // preceding paragraph exists, which the step back to s.Par - 1 relies on.
                    bool back = s.Par == storyFirst && s.Offset == 0;
                    back = back || s.Offset > 0;
                    const bool sInTable = IsTablePar(s.Par) && s.Par > 0 && IsTablePar(s.Par - 1);
                    const bool sAfterTable = s.Par > 0 && IsTablePar(s.Par - 1);
                    if (!IsTablePar(e.Par) && (sInTable || sAfterTable)) back = true;
                    if (!back && Sections.Count() > 1) {
                        // FirstPar is read on the next line, so the section ranges must be brought
                        // up to date first.
                        UpdateSectionRanges();
                        back = GetSectionOfPar(s.Par)->FirstPar == s.Par;
                    }
                    if (back) MakeDocPosition(e.Par, GetParLength(e.Par) - 1, e);
                    else dropStoryTail = true;
                }
            } else {
                MakeDocPosition(e.Par, GetParLength(e.Par) - 1, e);
            }
        }
        if (dropStoryTail) {
            // Whole paragraphs s.Par..story end go: the paragraph before
            // them keeps its own format and loses its mark's place.
            MakeDocPosition(s.Par - 1, GetParLength(s.Par - 1) - 1, s);
            MakeDocPosition(e.Par, GetParLength(e.Par) - 1, e);
            rangeFlags |= dfNoJoinFormat;
            // s already points at the preceding paragraph here. The mark that survives is the one
            // of e.Par, so it has to receive that paragraph's format before the deletion. For
            // paragraphs 3 and 4 at the story's end, the range becomes the end of 2 up to just
            // before the mark of 4.
            const TParFormat keep = Par(s.Par)->Format;
            TDocRange last;
            MakeDocRange(e.Par, 0, e.Par, GetParLength(e.Par), last);
            FormatParagraphs(nullptr, &last, keep);
        }

        // A range running from a cell's last paragraph to the start of the next one would remove
        // the cell's end. Outside table structure editing nothing of it is deleted, not even text
        // before that end.
        if (!Flag(sfTableStructureEditing) && e.Par == s.Par + 1 && e.Offset == 0 && IsTablePar(s.Par) &&
            Par(s.Par)->EndsCell()) {
            return;
        }
        // When a range crosses a mark, the joined paragraph ends with the mark of e.Par and would
        // take that paragraph's format. Copying the format of the first paragraph onto it
        // beforehand keeps the look of the text that stays in front. With s.Offset 0 nothing stays
        // in front, so this is skipped, except for lists under dfListJoinFormat.
        if (!(rangeFlags & dfNoJoinFormat) && e.Par > s.Par &&
            (s.Offset > 0 || (IsListPar(*this, s.Par) && (rangeFlags & dfListJoinFormat))) &&
            GetStoryOfPar(e.Par) == story && e.Par < ParCount()) {
            TDocRange mark;
            MakeDocRange(e.Par, 0, e.Par, GetParLength(e.Par), mark);
            const TParFormat first = Par(s.Par)->Format;
            FormatParagraphs(nullptr, &mark, first);
            if (IsListPar(*this, s.Par)) {
                TCharFormat endFormat;
                GetCharFormat(Par(s.Par), GetParLength(s.Par) - 1, endFormat);
                TDocRange endMark;
                MakeDocRange(e.Par, GetParLength(e.Par) - 1, e.Par, GetParLength(e.Par), endMark);
                FormatFont(nullptr, &endMark, fnNoReselect, endFormat);
            }
        }

        // The adjustments above can leave nothing to delete. No operation is recorded and
        // DeletionCount doesn't move, but both edge formats are still set, so that a caller
        // reading them gets the format at s.
        if (CompareDocPositions(s, e) >= 0) {
            TCharFormat at;
            GetCharFormatAtPos(s, at);
            EdgeFormats[0] = at;
            EdgeFormats[1] = at;
            return;
        }
        if (!Flag(sfReplacing)) SaveFieldMarkersBeforeDelete(s, e, 0);
        const Byte sStory = static_cast<Byte>(GetStoryOfPar(s.Par));
        // Noted before the deletion and compared afterwards, so that a story that was already
        // empty isn't reported as just emptied.
        const bool hadText = StoryCounts[sStory] > 1 || GetParLength(s.Par) > 1;
        auto sub = std::make_unique<TInsDelOperation>(this, true);
        sub->StartPar = s.Par;
        sub->StartOffset = s.Offset;
        sub->EndPar = e.Par;
        sub->EndOffset = e.Offset;
        sub->ParCount = e.Par - s.Par;
        sub->Story = sStory;
        sub->OwnsObjects = (rangeFlags & dfKeepObjectsRegistered) ? 0 : 1;
        sub->Redo();
        AddSubOperation(std::move(sub));
        // The marker restoring and the space adjustment below can run further edits that overwrite
        // EdgeFormats. The values left by this deletion are kept here and put back at the end.
        const TCharFormat recorded[2] = {EdgeFormats[0], EdgeFormats[1]};

        const Integer sStoryLast = GetStoryLastPar(sStory);
        bool movedToEnd = false;
        // After whole paragraphs at the story's end have gone, s.Par may no longer exist in it.
        // The caret then goes before the last remaining mark, and smart spacing is skipped because
        // no two pieces of text met there.
        if (s.Par > sStoryLast) {
            MakeDocPosition(sStoryLast, GetParLength(sStoryLast) - 1, Caret);
            movedToEnd = true;
        } else {
            MakeDocPosition(s.Par, s.Offset, Caret);
        }
        if (hadText && StoryCounts[sStory] == 1 && GetParLength(GetStoryFirstPar(sStory)) == 1) storyEmptied = true;
        if (!Flag(sfReplacing)) RestoreFieldMarkersAfterDelete(s, s);
        GetPostActions().CaretTarget = Caret;
        // Removing whole paragraphs joins no text within a line, so there are no spaces to even
        // out.
        const bool wholePars = s.Offset == 0 && (e.Offset == 0 || e.Offset >= GetParLength(std::min(e.Par, ParCount() - 1)));
        if ((rangeFlags & dfSmartSpacing) && !movedToEnd && !wholePars) {
            TSpaceAdjustment adjustment;
            AdjustSpacesAtBoundary(Caret, adjustment);
        }
        EdgeFormats[0] = recorded[0];
        EdgeFormats[1] = recorded[1];
        ++DeletionCount;
    };

    PushStateFlagOn(sfDeletionRunning);
    if (fragment) {
        TCompoundFragment* work = AcquireCompoundFragment();
        // Normalising changes the fragment, so it is done on a copy and the caller's ranges stay
        // as they were. The copy must go back through ReleaseCompoundFragment.
        work->Assign(*fragment);
        NormalizeFragment(*work);
        // Running from the last range to the first keeps the positions of the earlier ranges
        // valid.
        for (Integer i = work->GetCount() - 1; i >= 0; --i) {
            TDocRange r = *work->GetItem(i);
            // Smart spacing after a later deletion may have removed spaces that belong to this
            // range. If the range ended at 5 and the caret now stands at 4 in that paragraph, its
            // end is pulled back to 4. A range used up in this way is skipped next.
            if (DeletionCount != deletionsBefore && CompareDocPositions(r.End, Caret) > 0) r.End = Caret;
            if (IsDocRangeEmpty(r) || CompareDocPositions(r.Start, r.End) > 0) continue;
            Word rangeFlags = flags;
            // The decision is made for each range separately: one that covers whole words gets
            // smart spacing, one that cuts into a word doesn't.
            if (flags & dfSmartSpacingWholeWords) {
                rangeFlags = static_cast<Word>(flags & ~dfSmartSpacing);
                if (IsWholeWordRange(r)) rangeFlags |= dfSmartSpacing;
            }
            deleteRange(deleteRange, r.Start, r.End, rangeFlags);
        }
        ReleaseCompoundFragment(work);
    } else {
        deleteRange(deleteRange, start, end, flags);
    }
    PopStateFlag();

    // A deletion started by AdjustSpacesAtBoundary leaves the selection, the caret target and the
    // style to the outer call.
    if ((DeletionCount != deletionsBefore || storyEmptied) && !Flag(sfSmartSpacingRunning)) {
        if (storyEmptied) {
            const Integer style = Par(Caret.Par)->Format[psStyle];
            TDocRange caretPar;
            MakeDocRange(Caret.Par, 0, Caret.Par, GetParLength(Caret.Par), caretPar);
            if (GetStoryOfPar(Caret.Par) != stMain || style == 0) {
                ReapplyStyleFormats(nullptr, &caretPar, 1);
            } else if (Styles && style >= 0 && style < Styles->Count()) {
                ApplyStyle(nullptr, &caretPar, nullptr, nullptr, true, style);
            }
        }
        GetPostActions().Selection->Clear();
        GetPostActions().CaretTarget = Caret;
    }
}

// Class 0 is a space, 1 an opening side, 2 a closing side and 3 plain text. The start of a
// paragraph counts as opening and its end as closing, so no space is wanted at either edge.
void TDoc::ClassifyBoundary(Integer par, Integer offset, TBoundaryInfo& info) const {
    info = TBoundaryInfo{};
    const Byte* t = Par(par)->Codes.Data();
    // The paragraph mark is not text here.
    const Integer n = Par(par)->Codes.Size() - 1;
    const Integer p = offset;
    const Byte timeSep = TimeSeparator();
    auto isDigit = [](Byte c) { return c >= '0' && c <= '9'; };
    if (p <= 0) {
        info.Before = 1;
    } else if (IsSpaceCode(t[p - 1])) {
        info.Before = 0;
    } else if (p >= 2 && p < n - 1 && isDigit(t[p - 2]) && t[p - 1] == timeSep && isDigit(t[p])) {
        // In "12:30" at offset 3 the separator stands between digits, so it counts as opening and
        // the time isn't split by a space. The matching test below covers offset 2, just before
        // the separator.
        info.Before = 1;
    } else {
        const Byte c = ResolveQuote(t[p - 1], p < 2, p >= 2 ? t[p - 2] : 0);
        // AutocorrectSepL is asked first here, while After asks AutocorrectSepR first. A character
        // listed in both therefore attracts no space on either side.
        info.Before = AutocorrectSepL[c] ? 1 : AutocorrectSepR[c] ? 2 : 3;
        if (info.Before == 1) {
            TDocPosition pos;
            MakeDocPosition(par, p, pos);
            const TTextPart link = GetLinkAt(pos);
            // An opening character that belongs to a link ending at or running over this place is
            // treated as plain text.
            if (link.Length > 0 && link.Start < p) info.Before = 3;
        }
    }
    Byte after = 0;
    if (p >= n) {
        info.After = 2;
        info.AfterCloses = 1;
    } else if (p > 0 && p < n - 2 && isDigit(t[p - 1]) && t[p] == timeSep && isDigit(t[p + 1])) {
        info.After = 2;
        after = t[p];
    } else {
        after = ResolveQuote(t[p], p == 0, p > 0 ? t[p - 1] : 0);
        info.After = IsSpaceCode(after) ? 0 : AutocorrectSepR[after] ? 2 : AutocorrectSepL[after] ? 1 : 3;
    }
    if (p < n) {
        info.AfterOpens = AutocorrectSepL[after] ? 1 : 0;
        info.AfterCloses = AutocorrectSepR[after] ? 1 : 0;
    }
    info.AfterPlain = (!info.AfterOpens && !info.AfterCloses) ? 1 : 0;
}

void TDoc::AdjustSpacesAtBoundary(const TDocPosition& position, TSpaceAdjustment& result) {
    result = TSpaceAdjustment{};
    GetPostActions().CaretTarget = position;
    if (position.Par < 0 || position.Par >= ParCount()) return;
    PushStateFlagOn(sfSmartSpacingRunning);
    const Integer par = position.Par;
    // The offset is held before the paragraph mark, so a space is never inserted behind it.
    const Integer p = std::clamp(position.Offset, 0, GetParLength(par) - 1);
    TBoundaryInfo info;
    ClassifyBoundary(par, p, info);
    // Text meets text with no space between them, as when "ab" and "cd" join, so one is put in. At
    // a marker the insertion is skipped, and with no spaces around, the steps below change nothing
    // either.
    if ((info.Before == 2 || info.Before == 3) && (info.After == 1 || info.After == 3) &&
        !IsMarkerBoundary(*this, par, p)) {
        TDocPosition at;
        MakeDocPosition(par, p, at);
        UpdateTypingFormat(at, true);
        TMemory space;
        space.AppendByte(32);
        InsertPlainText(space, at, 0);
        result.Inserted = 1;
        PopStateFlag();
        return;
    }
    const Byte* t = Par(par)->Codes.Data();
    const Integer n = GetParLength(par) - 1;
    Integer b = 0;
    while (p - b > 0 && t[p - b - 1] == 32) ++b;
    Integer a = 0;
    while (p + a < n && t[p + a] == 32) ++a;
    TBoundaryInfo outer;
    // The sides are classified again at the outer ends of the run of spaces, which tells whether
    // one space must remain. If either end is an opening, a closing or a paragraph edge on the
    // wrong side, the whole run goes: "one |, three" becomes "one, three".
    ClassifyBoundary(par, p - b, outer);
    const Byte beforeClass = outer.Before;
    ClassifyBoundary(par, p + a, outer);
    const Byte afterClass = outer.After;
    if ((beforeClass == 2 || beforeClass == 3) && (afterClass == 1 || afterClass == 3)) {
        const bool twoSpaces = TwoSentenceSpaces();
        if (b == 0 && a == 2) {
            a = twoSpaces && p > 0 && SentenceEndChars[t[p - 1]] ? 0 : a - 1;
        } else if (b == 2) {
            b = twoSpaces && p - 2 > 0 && SentenceEndChars[t[p - 3]] ? 0 : b - 1;
        } else if (b >= 1) {
            // One space is left out of the removal. Deleting "two" from "one two three" leaves b =
            // 1 and a = 1; b drops to 0, so only the space after the joint is removed and "one
            // three" remains.
            b -= 1;
        } else if (a >= 1) {
            a -= 1;
        }
    }
    if (b + a > 0 && !IsMarkerBoundary(*this, par, p - b) && !IsMarkerBoundary(*this, par, p + a)) {
        TDocPosition s;
        TDocPosition e;
        MakeDocPosition(par, p - b, s);
        MakeDocPosition(par, p + a, e);
        // Flags of 0 keep this deletion from adjusting spaces in its turn.
        DeleteRanges(nullptr, s, e, 0);
        result.RemovedBefore = b;
        result.RemovedAfter = a;
    }
    PopStateFlag();
}
