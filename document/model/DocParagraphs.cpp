// TDoc: operations on whole paragraphs (join, sort, move) and typing into
// several selected ranges at once.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/operations/Deactivate_OvertypeMulSelection_Operation.h"
#include "document/model/Document.h"
#include "document/model/DocScopes.h"
#include "document/model/editing/MultiRangeTyping.h"
#include "document/model/operations/MoveParsOperation.h"
#include "document/model/undo/Operation.h"
#include "document/model/Par.h"
#include "document/model/undo/PostActions.h"
#include "document/model/operations/SortParsOperation.h"
#include "document/model/fields/Field.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/system/Memory.h"

namespace {

// The display name of the join operation among the operation names.
constexpr Byte JoinOperationKind = 24;
// Longer joins show their progress.
constexpr Integer JoinProgressThreshold = 50;
// The type word of fast-navigation marks.
constexpr Byte FastNavigationType = 10;

// Only special spaces and blanks before the mark.
bool IsBlankPar(const TDoc& doc, Integer par) {
    const Byte* codes = doc.Par(par)->Codes.Data();
    // The loop stops one short of the length, so the paragraph's closing code is not looked at. A
    // paragraph that holds nothing else counts as blank.
    for (Integer i = 0; i + 1 < doc.GetParLength(par); ++i) {
        const Byte c = codes[i];
        if (c != ccNoBreakSpace && c != ccEnSpace && c != ccEmSpace && c != ccQuarterEmSpace && c != 32) return false;
    }
    return true;
}

// The line break nearest the selected part of the paragraph on one side:
// after it (from the part's last character on) or before it (from its
// first character back); -1 when there is none.
Integer LineBreakBeside(const TDoc& doc, Integer par, Integer from, Integer to, bool after) {
    const Byte* codes = doc.Par(par)->Codes.Data();
    const Integer end = doc.GetParLength(par) - 1;
    if (after) {
        // With offsets 3 to 8 selected the scan begins at 7, so a break that is itself the last
        // selected character is found. For an empty range, to - 1 would lie before from, hence the
        // lower limit.
        for (Integer i = std::max<Integer>(to - 1, from); i < end; ++i)
            if (codes[i] == ccLineBreak) return i;
        return -1;
    }
    // A negative from runs no pass and gives -1; JoinParagraphs relies on this when it searches
    // again from from - 1 at the paragraph's start.
    for (Integer i = std::min(from, end - 1); i >= 0; --i)
        if (codes[i] == ccLineBreak) return i;
    return -1;
}

// Puts a paragraph end in place of the line break at the offset, with the
// spaces before it when smart spacing is on.
void LineBreakToParagraphEnd(TDoc& doc, Integer par, Integer at) {
    // With two spaces at 2 and 3 and the break at 4, start goes back to 2 and the range 2 to 5 is
    // deleted in one step.
    Integer start = at;
    if ((Options.Edit.Flags & efSmartSpaces) != 0)
        while (start > 0 && doc.Par(par)->Codes.Data()[start - 1] == ' ') --start;
    TDocPosition s;
    TDocPosition e;
    MakeDocPosition(par, start, s);
    MakeDocPosition(par, at + 1, e);
    doc.DeleteRanges(nullptr, s, e, 0);
    TMemory cr;
    cr.AppendByte(13);
    // Nothing in front of s was deleted, so s still names the place where the break stood and
    // serves both the typing format and the insertion.
    doc.UpdateTypingFormat(s, true);
    doc.InsertPlainText(cr, s, 0);
}

}  // namespace

// Works in up to three stages: the selected lines of a single paragraph are split off, lone line
// breaks are replaced, then the paragraph ends between first and last are deleted from the front.
// The later stages use first, last and processed as the earlier ones leave them.
void TDoc::JoinParagraphs(Integer first, Integer last) {
    const Integer n = last - first;
    const bool progress = n > JoinProgressThreshold && !IsProgressActive();
    // The bar starts a tenth in and the join loop makes n passes of one step each. For n = 60 it
    // starts at 6 and ends at the total, 66.
    Integer step = n / 10;
    if (progress) {
        BeginProgress(n + n / 10, "Performing " + AnsiString(OperationNames[JoinOperationKind]) + " ...");
        SetProgressPosition(step);
    }
    Integer processed = 0;
    // Call this ahead of a change and before raising processed: it acts only while the count is 0,
    // so the selection is dropped once, before the first edit.
    auto deselectOnce = [&] {
        if (processed > 0) return;
        PushStateFlagOn(sfNoSelectionRepaint);
        Deselect(slNoUIUpdate);
        PopStateFlag();
    };
    if (HasSelection() && first == last && Selection->GetCount() == 1 && Selection->GetItem(0)->Start.Par == first &&
        Selection->GetItem(0)->End.Par == first) {
        // The selected lines of one paragraph become a paragraph of their
        // own first (the break after them, then the one before), whose
        // lines are then joined.
        const Integer from = Selection->GetItem(0)->Start.Offset;
        const Integer to = Selection->GetItem(0)->End.Offset;
        const Integer after = LineBreakBeside(*this, first, from, to, true);
        Integer before = LineBreakBeside(*this, first, from, to, false);
        // Both searches meet on the same break when the selection is empty or one character long
        // and stands on it. The search is then repeated from the character before, so that two
        // different breaks bound the lines. If neither side has a break, the result stays -1.
        if (before == after) before = LineBreakBeside(*this, first, from - 1, from - 1, false);
        // The later break is replaced first: a change at the higher offset leaves the offset held
        // in before valid.
        if (after >= 0) {
            deselectOnce();
            LineBreakToParagraphEnd(*this, first, after);
            ++processed;
        }
        if (before >= 0) {
            deselectOnce();
            LineBreakToParagraphEnd(*this, first, before);
            ++processed;
            // The text ahead of the break keeps index first and the selected lines become the next
            // paragraph, so both bounds step on to it. With first = 7, the rest of the method
            // works on paragraph 8 alone.
            last = ++first;
        }
    }
    // The stage above may already have dropped the selection, so processed stands in for it here.
    if (HasSelection() || processed > 0) {
        // Single line breaks inside the selected paragraphs become spaces
        // (a break next to another one separates on purpose and stays).
        for (Integer p = first; p <= last; ++p) {
            // Starting at length - 2 skips the closing code and keeps codes[i + 1] inside the
            // array. Going backwards means a deletion moves only codes already visited.
            for (Integer i = GetParLength(p) - 2; i >= 0; --i) {
                // Fetched again on each pass, because the deletion below changes the paragraph's
                // codes.
                const Byte* codes = Par(p)->Codes.Data();
                if (codes[i] != ccLineBreak) continue;
                const bool lonely = (i == 0 || codes[i - 1] != ccLineBreak) && codes[i + 1] != ccLineBreak;
                // Steps to the first break of the run, and the loop's own decrement then leaves
                // it. For breaks at 4, 5 and 6, i goes from 6 to 4 and the next pass looks at 3.
                if (!lonely) {
                    while (i > 0 && Par(p)->Codes.Data()[i - 1] == ccLineBreak) --i;
                    continue;
                }
                deselectOnce();
                TDocPosition s;
                TDocPosition e;
                MakeDocPosition(p, i, s);
                MakeDocPosition(p, i + 1, e);
                DeleteRanges(nullptr, s, e, dfSmartSpacing);
                ++processed;
            }
        }
    }
    if (first == last) {
        if (processed == 0) {
            ShowInfoMessage("The \"" + AnsiString(OperationNames[JoinOperationKind]) +
                            "\" operation can only be applied to a multiple selection of paragraphs.\r"
                            "Make a selection of paragraphs and try again.");
        } else {
            // An end offset equal to the length takes in the paragraph's closing code as well.
            GetPostActions().Selection->SetSingleRange(first, 0, first, GetParLength(first));
        }
    } else {
        // Counts the neighbouring pairs in which either paragraph is blank; these are kept apart.
        // In text, text, blank, text there are three pairs, two of them touch the blank, and so
        // one join is made.
        Integer blankBoundaries = 0;
        for (Integer p = first; p < last; ++p) {
            if (IsBlankPar(*this, p) || IsBlankPar(*this, p + 1)) ++blankBoundaries;
        }
        // When a blank touches every pair there is nothing to join, and this stage leaves text and
        // selection alone.
        if (blankBoundaries < n) {
            deselectOnce();
            Integer p = first;
            Integer end = last;
            // After a join p stays, because the paragraph that followed has moved up to p + 1 and
            // may be joined too; end drops by one instead. Each pass raises p or lowers end, so
            // the loop finishes even when a deletion leaves the paragraph count as it was.
            while (p < end) {
                if (progress) SetProgressPosition(++step);
                if (!IsBlankPar(*this, p) && !IsBlankPar(*this, p + 1)) {
                    TDocPosition s;
                    TDocPosition e;
                    // The range covers just the paragraph's last code, the mark that separates it
                    // from the next one.
                    MakeDocPosition(p, GetParLength(p) - 1, s);
                    MakeDocPosition(p, GetParLength(p), e);
                    const Integer before = ParCount();
                    DeleteRanges(nullptr, s, e, dfSmartSpacing);
                    if (ParCount() == before) ++p;
                    else --end;
                } else {
                    ++p;
                }
            }
            // Each pair kept apart adds one paragraph to the first. With first = 10 and two such
            // pairs, the result runs from 10 to 12.
            const Integer lastResult = std::min(first + blankBoundaries, ParCount() - 1);
            GetPostActions().Selection->SetSingleRange(first, 0, lastResult, GetParLength(lastResult));
        }
    }
    if (progress) EndProgress();
}

// Cuts first to last into groups and sorts each by its own sub-operation, so no paragraph leaves
// its cell or crosses a table's edge. With 3 and 4 plain, 5 and 6 in a cell that 6 ends, and 7
// plain, the groups are 3-4, 5-6 and 7. The result is true once a group of two or more was handed
// to a sort, whether or not its order changed.
bool TDoc::SortParagraphs(Integer first, Integer last, Byte options) {
    bool sorted = false;
    Integer p = first;
    while (p <= last) {
        Integer q = p;
        // Tested ahead of IsTablePar, whose loop looks only for a later cell end and stops on the
        // paragraph that has it.
        if (Par(p)->EndsCell()) {
            // A cell's last paragraph is a group by itself.
        } else if (IsTablePar(p)) {
            while (q < last && !Par(q)->EndsCell()) ++q;
        } else {
            while (q < last && !IsTablePar(q + 1)) ++q;
        }
        if (q > p) {
            auto sub = std::make_unique<TSortParsOperation>(this, p, q, (options & 1) != 0);
            // Redo carries out the sort, and only then is the sub-operation handed over, together
            // with its ownership. The next group is sorted after that.
            sub->Redo();
            AddSubOperation(std::move(sub));
            sorted = true;
        }
        p = q + 1;
    }
    // The sort may have put a shorter paragraph at the caret's index, so the old offset might not
    // exist there; offset 0 does.
    MakeDocPosition(Caret.Par, 0, Caret);
    TPostActions& post = GetPostActions();
    post.CaretTarget = Caret;
    post.Selection->SetSingleRange(first, 0, last, GetParLength(last));
    return sorted;
}

// The block goes in front of the paragraph that has index destination before the move; ParCount()
// stands for the end of the list.
void TDoc::MoveParagraphRange(Integer first, Integer last, Integer destination) {
    auto sub = std::make_unique<TMoveParsOperation>(this);
    sub->SourcePar = first;
    sub->Count = last - first + 1;
    sub->TargetPar = destination;
    sub->SourceStory = static_cast<Byte>(GetStoryOfPar(first));
    // A destination that starts another story also marks the end of the one before, so the
    // paragraph ahead of it decides. If the source story ends at 9 and destination is 10,
    // paragraph 9 is asked and the block stays in its story. The limit covers destination ==
    // ParCount().
    const Integer targetOf = destination < ParCount() && destination > 0 && GetStoryOfPar(destination) != sub->SourceStory
                                 ? destination - 1
                                 : std::min(destination, ParCount() - 1);
    sub->TargetStory = static_cast<Byte>(GetStoryOfPar(targetOf));
    sub->CrossesStories = sub->SourceStory != sub->TargetStory ? 1 : 0;
    sub->Redo();
    AddSubOperation(std::move(sub));
    // The lower of the two indexes is the first paragraph whose content can differ after the move.
    MarkParChanged(std::min(first, destination));
}

// Moves the selected block, or the caret's paragraph, past one neighbour: up for a negative
// direction, down for any other value. Refusals by story or multiple selection show a message;
// those that come from tables, sections or the story's edge return silently.
void TDoc::MoveParagraphs(Integer direction) {
    const Integer story = GetSelectionStory();
    if (story == stFootnotes || story == stEndnotes) {
        ShowInfoMessage("This operation is not possible on footnotes/endnotes.");
        return;
    }
    if (story == stHeadersFooters) {
        ShowInfoMessage("This operation is not possible on headers/footers.");
        return;
    }
    if (Selection->GetCount() > 1) {
        if (IsTablePar(Selection->GetItem(0)->Start.Par)) {
            ShowInfoMessage("This operation is not possible on tables.");
        } else {
            ShowInfoMessage(NonContiguousSelectionText);
        }
        return;
    }
    Integer first = Caret.Par;
    Integer last = Caret.Par;
    if (HasSelection()) {
        const TDocRange& r = *Selection->GetItem(0);
        first = r.Start.Par;
        // A selection that ends at offset 0 of a later paragraph holds none of its text. From
        // paragraph 4 to offset 0 of 6, the block is 4 to 5.
        last = r.End.Offset == 0 && r.End.Par > r.Start.Par ? r.End.Par - 1 : r.End.Par;
    }
    // Table paragraphs move as whole rows of one table.
    const bool tableBlock = IsTablePar(first);
    if (tableBlock != IsTablePar(last)) return;
    if (tableBlock) {
        TDocRange a;
        TDocRange b;
        GetTableRange(first, a);
        GetTableRange(last, b);
        // Both ends must lie in the same table, told by its first paragraph; then the block grows
        // to full rows.
        if (a.Start.Par != b.Start.Par) return;
        GetRowRange(first, a);
        GetRowRange(last, b);
        first = a.Start.Par;
        last = b.End.Par;
    }
    const Integer storyOfBlock = GetStoryOfPar(first);
    const Integer storyFirst = GetStoryFirstPar(storyOfBlock);
    const Integer storyLast = GetStoryLastPar(storyOfBlock);
    // The neighbouring block: a paragraph, or a row beside a row.
    auto neighbour = [&](Integer p, Integer& from, Integer& to) {
        from = to = p;
        // Plain paragraphs do not jump over a table, and rows do not leave theirs. On false, from
        // and to are not to be used as a block.
        if (IsTablePar(p) != tableBlock) return false;
        if (tableBlock) {
            TDocRange row;
            TDocRange table;
            TDocRange own;
            GetTableRange(p, table);
            GetTableRange(first, own);
            if (table.Start.Par != own.Start.Par) return false;
            GetRowRange(p, row);
            from = row.Start.Par;
            to = row.End.Par;
        }
        return true;
    };
    auto endsSection = [&](Integer p) { return Par(p)->LastCode() == ccSectionBreak; };
    Integer from = 0;
    Integer to = 0;
    if (direction < 0) {
        // The order of the tests matters: the edge test keeps first - 1 inside the story, and
        // neighbour fills in to before endsSection reads it. A neighbour that ends a section is
        // not crossed upwards.
        if (first <= storyFirst || !neighbour(first - 1, from, to) || endsSection(to)) return;
        MoveParagraphRange(first, last, from);
        const Integer count = last - first + 1;
        first = from;
        last = from + count - 1;
        MakeDocPosition(first, 0, Caret);
    } else {
        if (last >= storyLast || endsSection(last) || !neighbour(last + 1, from, to)) return;
        // Going below the section break that closes the main text would put the block after the
        // end of its last section.
        if (to == storyLast && storyOfBlock == stMain && endsSection(to)) return;
        MoveParagraphRange(first, last, to + 1);
        // The block moves down by the neighbour's size. For a block at 5 to 6 and a neighbouring
        // row at 7 to 9, shift is 3 and the block ends up at 8 to 9.
        const Integer shift = to - last;
        first += shift;
        last += shift;
        MakeDocPosition(last, GetParLength(last) - 1, Caret);
    }
    TPostActions& post = GetPostActions();
    post.CaretTarget = Caret;
    post.Selection->SetSingleRange(first, 0, last, GetParLength(last));
}

// Prepares typing into all selected ranges at once: each range gets a hidden placeholder bookmark,
// then the selected text is deleted while the placeholders stay. An empty selection changes
// nothing.
void TDoc::BeginOvertypeMulSelection() {
    TCompoundFragment* work = AcquireCompoundFragment();
    work->Assign(*Selection);
    const bool cells = IsCellSelection(*Selection);
    if (cells) {
        SplitRangesAtRows(*work);
        SplitRangesAtCellBorders(*work);
    }
    if (!work->IsEmpty()) {
        // Collected first and removed afterwards, so that Fields does not change while it is being
        // walked.
        std::vector<TField*> old;
        for (Integer i = 0; i < Fields.Count(); ++i) {
            if (IsTypingPlaceholder(*Fields[i])) old.push_back(Fields[i]);
        }
        for (TField* field : old) RemoveField(field);
        // Going from the last range to the first keeps the positions of the ranges still to come
        // valid. The number in each placeholder is the range's index in work, after any splitting.
        for (Integer i = work->GetCount() - 1; i >= 0; --i) {
            const TDocRange r = *work->GetItem(i);
            auto placeholder = std::make_unique<TField>(fkBookmark, TypingPlaceholderType);
            const std::string digits = std::to_string(i);
            placeholder->Instruction = WideString(1, TypingPlaceholderLead) + WideString(digits.begin(), digits.end());
            placeholder->Flags = ffHiddenBookmark | ffTypingPlaceholder;
            TField* field = AddField(std::move(placeholder));
            InsertFieldObject(field, r.Start, r.End);
        }
        // Both branches push one entry, which with the flag pushed below makes the two that
        // PopStateFlags(2) takes off.
        if (cells) PushStateFlagOn(sfCellDeletion);
        else PushStateFlagOff(sfCellDeletion);
        // The placeholders span their ranges exactly and stay when the
        // ranges go.
        PushStateFlagOn(sfMarkersKeepExactObjects);
        const TDocPosition none{};
        DeleteRanges(work, none, none, 0);
        PopStateFlags(2);
        auto deactivate = std::make_unique<TDeactivate_OvertypeMulSelection_Operation>(this);
        AddSubOperation(std::move(deactivate));
        SetFlag(sfOvertypeMulSelection, true);
    }
    ReleaseCompoundFragment(work);
}

void TDoc::EndOvertypeMulSelection() {
    // The repaint is asked for even when the mode was not on.
    if (Flag(sfOvertypeMulSelection)) SetFlag(sfOvertypeMulSelection, false);
    ScheduleRepaint(0);
}

void TDoc::SetFastNavMarks(Integer slot) {
    if (slot < 0 || slot > 9) return;
    TStateFlagScope marking(*this, sfFastNavMarks);
    // Each mark takes the smallest "__fastnav" number no bookmark has.
    UpdateFieldIndex();
    std::vector<WideString> names;
    for (const TField* field : ObjectList)
        if (field->Kind == fkBookmark) names.push_back(field->Instruction);
    // Kept outside nextName and only ever raised, so names given out here cannot repeat although
    // they are not added to names. With 1 and 3 taken, three ranges get 2, 4 and 5.
    Integer number = 0;
    auto nextName = [&] {
        WideString name;
        do {
            const std::string digits = std::to_string(++number);
            name = u"__fastnav" + WideString(digits.begin(), digits.end());
        } while (std::find(names.begin(), names.end(), name) != names.end());
        return name;
    };
    std::vector<TDocRange> ranges;
    if (HasSelection())
        for (Integer i = 0; i < Selection->GetCount(); ++i) ranges.push_back(*Selection->GetItem(i));
    else
        ranges.push_back(TDocRange{Caret, Caret});
    // Names are dealt out from the first range on, ahead of the backward insertion, so the numbers
    // rise in the order of the ranges.
    std::vector<WideString> markNames;
    for (size_t i = 0; i < ranges.size(); ++i) markNames.push_back(nextName());
    const TDocPosition caret = Caret;
    std::vector<TField*> marks;
    // From the last range back, so that each mark leaves the ranges before
    // it where they are.
    for (size_t i = ranges.size(); i-- > 0;) {
        auto mark = std::make_unique<TField>(fkBookmark, FastNavigationType);
        mark->Flags = ffHiddenBookmark | ffFastNavigationMark;
        mark->Instruction = markNames[i];
        TField* field = AddField(std::move(mark));
        InsertFieldObject(field, ranges[i].Start, ranges[i].End);
        // Added at the front because the loop runs backwards; the slot thus receives the marks in
        // the order of the ranges.
        marks.insert(marks.begin(), field);
    }
    SetNavigationSlot(slot, marks);
    // Caret and selection stay as they were.
    TPostActions& post = GetPostActions();
    if (HasSelection()) post.Selection->Assign(*Selection);
    else post.Selection->Clear();
    post.CaretTarget = caret;
}
