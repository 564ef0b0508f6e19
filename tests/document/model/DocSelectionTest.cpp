// The selection model: range ends, selecting and the anchor, multi-range
// selections, table cells and rows, collapsed headings and inverting.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/TableRow.h"
#include "foundation/styles/FormatUtils.h"
#include "shell/mainwindow/Main.h"

namespace {

// A headless document built from paragraph descriptions: plain text; text
// ending in "|" is a table cell's last paragraph; "~text" a table paragraph
// inside a cell; "#" a row end (its row gets cells 1000 twips wide). Every
// paragraph's length is its text plus the closing mark.
struct TSelDoc {
    TDoc doc{true};
    std::vector<std::unique_ptr<TTableRow>> rows;

    explicit TSelDoc(const std::vector<std::string>& pars) {
        Integer cells = 0;
        for (size_t i = 0; i < pars.size(); ++i) {
            TPar* par = i == 0 ? doc.Par(0) : AcquirePar(&doc);
            par->Format = DefaultParFormat;
            std::string text = pars[i];
            Byte end = ccParEnd;
            Cardinal value = ccParEnd;
            Byte tag = tcSpecialChar;
            if (text == "#") {
                auto row = std::make_unique<TTableRow>();
                row->Record.CellCount = cells;
                for (Integer c = 1; c <= cells; ++c) row->Record.Cells[c - 1].Right = 1000 * c;
                doc.Objects.Add(row.get());
                end = ccRowEnd, tag = tcRowEnd, value = row->Handle();
                rows.push_back(std::move(row));
                text.clear();
                cells = 0;
            } else if (!text.empty() && text.back() == '|') {
                end = ccCellEnd, tag = tcCellEnd, value = 0;
                text.pop_back();
                ++cells;
            } else if (!text.empty() && text.front() == '~') {
                text.erase(0, 1);
            }
            if (end != ccParEnd || pars[i].front() == '~') par->Format[psTableLevel] = 1;
            par->Content.Clear();
            par->Codes.Clear();
            for (char ch : text) {
                par->Content.AppendByte(Byte(ch));
                par->Codes.AppendByte(Byte(ch));
            }
            AppendContentTag(par->Content, tag, value);
            par->Codes.AppendByte(end);
            par->Index = Integer(i);
            if (i > 0) {
                doc.Pars.Add(par);
                ++doc.StoryCounts[stMain];
            }
        }
    }

    // Moves the last count paragraphs of the main story into the footnotes.
    void MoveToFootnotes(Integer count) {
        doc.StoryCounts[stMain] -= count;
        doc.StoryCounts[stFootnotes] += count;
    }

    Integer Len(Integer par) const { return doc.GetParLength(par); }
};

// "p:o-p:o" for every range, joined by blanks.
std::string RangesText(const TCompoundFragment& f) {
    std::string s;
    for (Integer i = 0; i < f.GetCount(); ++i) {
        const TDocRange& r = *f.GetItem(i);
        if (!s.empty()) s += ' ';
        s += std::to_string(r.Start.Par) + ':' + std::to_string(r.Start.Offset) + '-' +
             std::to_string(r.End.Par) + ':' + std::to_string(r.End.Offset);
    }
    return s;
}

std::string Place(const TDocPosition& p) { return std::to_string(p.Par) + ':' + std::to_string(p.Offset); }

// Eight plain paragraphs of length 5 (four letters and the mark).
std::vector<std::string> Plain(int count = 8) { return std::vector<std::string>(count, "abcd"); }

TEST(DocSelection, RangeEndsAreClampedOrderedAndMovedOffParagraphBreaks) {
    struct Case {
        Integer sp, so, ep, eo;
        bool tableFlag;
        const char* expected;
    };
    const Case cases[] = {
        {3, 2, 1, 2, false, "1:2-3:2"},   // reversed paragraphs
        {2, 4, 2, 1, false, "2:1-2:4"},   // reversed offsets
        {4, 5, 6, 0, false, "5:0-5:5"},   // from a paragraph's end to the next one's start
        {1, 90, 1, -3, false, "1:0-1:5"}, // clamped
        {7, 5, 7, 5, false, "7:5-7:5"},   // the last paragraph's end stays
        {2, 5, 3, 0, false, "3:0-3:0"},   // nothing between the two: an empty range at the later place
        {0, 0, 0, 0, true, "0:0-0:0"},
    };
    TSelDoc d(Plain());
    for (const Case& c : cases) {
        Integer sp = c.sp, so = c.so, ep = c.ep, eo = c.eo;
        d.doc.NormalizeRangeEnds(sp, so, ep, eo, c.tableFlag);
        EXPECT_EQ(std::to_string(sp) + ':' + std::to_string(so) + '-' + std::to_string(ep) + ':' +
                      std::to_string(eo),
                  c.expected)
            << c.sp << ':' << c.so << '-' << c.ep << ':' << c.eo;
    }
}

TEST(DocSelection, SelectSwapsEndsAndZeroesAnEmptySelection) {
    TSelDoc d(Plain());
    d.doc.Select(3, 4, 1, 2, 0);
    EXPECT_EQ(RangesText(*d.doc.Selection), "1:2-3:4");

    MakeDocPosition(5, 3, d.doc.Caret);
    d.doc.Select(2, 0, 2, 0, 0);
    EXPECT_EQ(RangesText(*d.doc.Selection), "0:0-0:0");
    EXPECT_TRUE(d.doc.Selection->IsEmpty());
    EXPECT_EQ(Place(d.doc.Caret), "5:3");

    d.doc.Select(1, 1, 1, 3, 0);
    d.doc.Deselect(0);
    EXPECT_EQ(RangesText(*d.doc.Selection), "0:0-0:0");
    EXPECT_EQ(Place(d.doc.Caret), "5:3");
}

TEST(DocSelection, ExtendingKeepsTheAnchorUntilTheSelectionLeavesIt) {
    TSelDoc d(Plain());
    d.doc.Select(3, 4, 3, 4, 0);  // nothing selected: the anchor follows
    EXPECT_EQ(Place(d.doc.Anchor), "3:4");
    d.doc.Select(3, 4, 3, 5, 0);
    EXPECT_EQ(Place(d.doc.Anchor), "3:4");
    d.doc.Select(3, 4, 5, 0, 0);
    EXPECT_EQ(Place(d.doc.Anchor), "3:4");
    d.doc.Select(1, 0, 3, 4, 0);  // extended backwards past the anchor's paragraph start
    EXPECT_EQ(Place(d.doc.Anchor), "3:4");
    d.doc.Select(6, 0, 7, 0, 0);
    EXPECT_EQ(Place(d.doc.Anchor), "6:0");
}

TEST(DocSelection, AddedRangesJoinTheStoredBase) {
    TSelDoc d(Plain());
    d.doc.Select(5, 1, 5, 3, 0);
    d.doc.StoreSelectionBase();
    d.doc.Select(1, 1, 1, 2, slAdd);
    EXPECT_EQ(RangesText(*d.doc.Selection), "1:1-1:2 5:1-5:3");
    EXPECT_FALSE(d.doc.IsSingleRangeSelection());

    d.doc.StoreSelectionBase();
    d.doc.Select(5, 2, 6, 1, slAdd);  // overlaps the stored 5:1-5:3
    EXPECT_EQ(RangesText(*d.doc.Selection), "1:1-1:2 5:1-6:1");

    // With bit 1 nothing is added, and a plain selection drops the base.
    d.doc.StoreSelectionBase();
    d.doc.Select(3, 0, 3, 1, slAdd | slNoOldCopy);
    EXPECT_EQ(RangesText(*d.doc.Selection), "3:0-3:1");
    d.doc.Select(2, 0, 2, 1, slAdd);
    EXPECT_EQ(RangesText(*d.doc.Selection), "2:0-2:1");
}

TEST(DocSelection, RangesMeetingAtAParagraphBreakJoinWithinAStory) {
    TSelDoc d(Plain(4));
    TCompoundFragment* f = AcquireCompoundFragment();
    f->SetSingleRange(1, 0, 1, 5);
    TDocRange second;
    MakeDocRange(2, 0, 2, 3, second);
    f->InsertItem(1, second);
    d.doc.NormalizeFragment(*f);
    EXPECT_EQ(RangesText(*f), "1:0-2:3");

    f->SetSingleRange(1, 0, 1, 5);
    f->InsertItem(1, second);
    d.MoveToFootnotes(2);  // paragraph 2 starts the footnotes
    d.doc.NormalizeFragment(*f);
    EXPECT_EQ(RangesText(*f), "1:0-1:5 2:0-2:3");

    TCompoundFragment* g = AcquireCompoundFragment();
    g->SetSingleRange(2, 0, 2, 3);
    g->InsertItem(0, *f->GetItem(0));
    EXPECT_TRUE(d.doc.SameNormalizedFragments(*f, *g));
    ReleaseCompoundFragment(f);
    ReleaseCompoundFragment(g);
}

// Paragraphs 0-1 text; a table of two rows of three cells at 2-10 (row one
// 2, 3, 4 with a row end at 5; row two 6, 7 and 8 with a second paragraph in
// the middle cell, row end at 10... see below); 11 text.
std::vector<std::string> WithTable() {
    return {"intro", "text",              // 0, 1
            "a1|",   "b1|",   "c1|", "#", // 2 3 4, row end 5
            "a2|",   "~b2x", "b2|", "c2|", "#", // 6, 7-8, 9, row end 10
            "outro"};                     // 11
}

TEST(DocSelection, RangesAreShapedToCellsAndRows) {
    struct Case {
        Integer sp, so, ep, eo;
        const char* expected;
    };
    const Case cases[] = {
        // Offset 0 of a table paragraph is not moved back.
        {1, 1, 3, 0, "1:1-5:1"},
        // Within one cell's paragraphs nothing changes.
        {7, 1, 8, 1, "7:1-8:1"},
        // From the middle of one cell into another: the block of cells
        // between the rows overlapping both cells' extent (neighbouring
        // cells of a row as one range).
        {3, 1, 9, 1, "3:0-4:3 7:0-9:3"},
        {2, 1, 7, 1, "2:0-3:3 6:0-8:3"},
        // From text before the table into its second row: to that row's end.
        {1, 2, 7, 1, "1:2-10:1"},
        // Selecting a cell's end mark selects the cell.
        {8, 2, 8, 3, "7:0-8:3"},
        // A caret place at a cell's end stays empty.
        {4, 2, 4, 2, "0:0-0:0"},
        // The whole table stays as it is.
        {2, 0, 10, 1, "2:0-10:1"},
    };
    for (const Case& c : cases) {
        TSelDoc d(WithTable());
        d.doc.Select(c.sp, c.so, c.ep, c.eo, 0);
        EXPECT_EQ(RangesText(*d.doc.Selection), c.expected) << c.sp << ':' << c.so << '-' << c.ep << ':' << c.eo;
    }
}

TEST(DocSelection, NoCellBlocksLeavesARangeAcrossCells) {
    TSelDoc d(WithTable());
    d.doc.NoCellBlocks = true;
    d.doc.Select(3, 1, 9, 1, 0);
    EXPECT_EQ(RangesText(*d.doc.Selection), "3:1-9:1");
}

TEST(DocSelection, RangesSplitAtCellBorders) {
    TSelDoc d(WithTable());
    TCompoundFragment* f = AcquireCompoundFragment();
    f->SetSingleRange(1, 2, 7, 1);
    d.doc.SplitRangesAtCellBorders(*f);
    EXPECT_EQ(RangesText(*f), "1:2-1:5 2:0-2:3 3:0-3:3 4:0-4:3 5:0-5:1 6:0-6:3 7:0-7:1");
    ReleaseCompoundFragment(f);
}

TEST(DocSelection, InvertingSelectsTheRestOfTheStory) {
    TSelDoc d(Plain(4));
    d.doc.Select(2, 0, 2, 5, 0);
    d.doc.InvertSelection();
    EXPECT_EQ(RangesText(*d.doc.Selection), "0:0-1:5 3:0-3:5");

    // Nothing selected: everything; a caret in the footnotes keeps to them.
    d.MoveToFootnotes(2);
    d.doc.Deselect(0);
    MakeDocPosition(3, 1, d.doc.Caret);
    d.doc.InvertSelection();
    EXPECT_EQ(RangesText(*d.doc.Selection), "2:0-3:5");

    MakeDocPosition(0, 1, d.doc.Caret);
    d.doc.SelectStory();
    EXPECT_EQ(RangesText(*d.doc.Selection), "0:0-1:5");
}

TEST(DocSelection, CollapsedTextLeavesTheSelectionButNotTheFullSelection) {
    TSelDoc d(Plain(10));
    d.doc.Par(3)->Format[psOutlineLevel] = 0;
    d.doc.Par(3)->Format[psCollapsed] = 1;
    d.doc.Par(7)->Format[psOutlineLevel] = 0;  // ends the collapsed block 4-6
    d.doc.Select(3, 0, 8, 0, 0);
    EXPECT_EQ(RangesText(*d.doc.Selection), "3:0-3:5 7:0-7:5");
    EXPECT_EQ(RangesText(*d.doc.FullSelection()), "3:0-7:5");

    // A whole heading selects the text under it in the full selection.
    d.doc.Select(3, 0, 3, 5, 0);
    EXPECT_EQ(RangesText(*d.doc.Selection), "3:0-3:5");
    EXPECT_EQ(RangesText(*d.doc.FullSelection()), "3:0-6:5");

    // Only hidden text: nothing is selected at all.
    d.doc.Select(4, 1, 5, 2, 0);
    EXPECT_TRUE(d.doc.Selection->IsEmpty());
    EXPECT_TRUE(d.doc.FullSelection()->IsEmpty());
}

TEST(DocSelection, NotesOfCollapsedTextLeaveTheSelection) {
    // Main text 0-5 with the heading at 3 collapsed over 4-5, where the
    // notes 6-7 have their reference marks.
    TSelDoc d(Plain(8));
    d.MoveToFootnotes(2);
    d.doc.Par(3)->Format[psOutlineLevel] = 2;
    d.doc.Par(3)->Format[psCollapsed] = 1;
    ASSERT_EQ(d.doc.GetNoteReferencePar(6), 5);
    d.doc.Select(2, 1, 7, 2, 0);
    EXPECT_EQ(RangesText(*d.doc.Selection), "2:1-3:5");
    EXPECT_EQ(RangesText(*d.doc.FullSelection()), "2:1-7:2");
}

TEST(DocSelection, AnchorSnapsToTheNearerEnd) {
    struct Case {
        Integer anchorPar, anchorOffset;
        const char* expected;
    };
    // Selection 1:1-1:4 and 3:0-6:2.
    const Case cases[] = {
        {1, 2, "1:1"}, {1, 3, "1:4"}, {1, 4, "1:4"}, {4, 1, "3:0"},  // tie by paragraphs goes to the start
        {5, 1, "6:2"}, {2, 1, "1:1"},                                // in no range: the first start
    };
    for (const Case& c : cases) {
        TSelDoc d(Plain());
        d.doc.Select(3, 0, 6, 2, 0);
        d.doc.StoreSelectionBase();
        d.doc.Select(1, 1, 1, 4, slAdd);
        MakeDocPosition(c.anchorPar, c.anchorOffset, d.doc.Anchor);
        d.doc.SnapAnchorToSelection();
        EXPECT_EQ(Place(d.doc.Anchor), c.expected) << c.anchorPar << ':' << c.anchorOffset;
    }
    TSelDoc d(Plain());
    d.doc.Select(2, 3, 4, 1, 0);
    MakeDocPosition(7, 0, d.doc.Anchor);
    d.doc.MoveCaretToSelectionStart();
    EXPECT_EQ(Place(d.doc.Anchor), "2:3");
    EXPECT_EQ(Place(d.doc.Caret), "2:3");
}

TEST(DocSelection, SelectingRequestsARefreshUnlessAskedNot) {
    TMainForm main;
    SetMainForm(&main);
    TSelDoc d(Plain());
    d.doc.Select(1, 0, 2, 0, slNoUIUpdate);
    EXPECT_FALSE(main.UIUpdatePending);
    EXPECT_TRUE(main.SelectionMoved);
    d.doc.Select(1, 0, 2, 1, 0);
    EXPECT_TRUE(main.UIUpdatePending);
    SetMainForm(nullptr);
}

TEST(DocSelection, FindScopeAndCommonFormatFollowTheSelection) {
    TSelDoc d(Plain());
    d.doc.Par(2)->Format[psAlignment] = 2;
    d.doc.FindInSelection[0] = 1;
    d.doc.KeepFindScope = true;
    d.doc.Select(2, 1, 2, 3, 0);
    EXPECT_EQ(d.doc.FindInSelection[0], 1);
    EXPECT_EQ(d.doc.CommonParFormat[psAlignment], 2);
    d.doc.KeepFindScope = false;
    MakeDocPosition(4, 0, d.doc.Caret);
    d.doc.Deselect(0);
    EXPECT_EQ(d.doc.FindInSelection[0], 0);
    EXPECT_EQ(d.doc.CommonParFormat[psAlignment], 0);
    EXPECT_EQ(d.doc.IdleStatsPos, 0x7FFFFFFF);
}

// Random selections, additions and inversions over text, a table and a
// collapsed heading keep the selection well formed and take nothing from
// the fragment pool.
TEST(DocSelection, RandomSelectionsStayWellFormed) {
    std::vector<std::string> pars = WithTable();
    pars.insert(pars.end(), {"head", "under", "under", "next"});
    TSelDoc d(pars);
    d.doc.Par(12)->Format[psOutlineLevel] = 1;
    d.doc.Par(12)->Format[psCollapsed] = 1;
    d.doc.Par(15)->Format[psOutlineLevel] = 1;
    const Integer count = d.doc.ParCount();
    // A fragment kept by mistake would leave the pool smaller; new ones
    // made for deeper paths only add to it.
    Integer pooled = CompoundFragmentPoolCount();

    std::mt19937 rng(20261216);
    auto pick = [&](Integer n) { return Integer(rng() % Cardinal(n)); };
    for (int step = 0; step < 3000; ++step) {
        const Integer sp = pick(count), ep = pick(count);
        const Byte flags = Byte(pick(16));
        switch (pick(6)) {
        case 0: d.doc.StoreSelectionBase(); break;
        case 1: d.doc.InvertSelection(); break;
        case 2: d.doc.SnapAnchorToSelection(); break;
        default: d.doc.Select(sp, pick(d.Len(sp) + 3), ep, pick(d.Len(ep) + 3), flags); break;
        }
        if ((flags & slNoChangeNotice) != 0) d.doc.SelectionChanged();
        const TCompoundFragment& sel = *d.doc.Selection;
        SCOPED_TRACE("step " + std::to_string(step) + ": " + RangesText(sel));
        ASSERT_GE(sel.GetCount(), 1);
        for (Integer i = 0; i < sel.GetCount(); ++i) {
            const TDocRange& r = *sel.GetItem(i);
            ASSERT_LE(CompareDocPositions(r.Start, r.End), 0);
            ASSERT_TRUE(r.Start.Offset >= 0 && r.Start.Offset <= d.Len(r.Start.Par));
            ASSERT_TRUE(r.End.Offset >= 0 && r.End.Offset <= d.Len(r.End.Par));
            if (sel.GetCount() > 1) {
                ASSERT_FALSE(IsDocRangeEmpty(r));
            }
            if (i > 0) {
                ASSERT_LT(CompareDocPositions(sel.GetItem(i - 1)->End, r.Start), 0);
            }
        }
        ASSERT_TRUE(d.doc.SameNormalizedFragments(sel, sel));
        ASSERT_TRUE(d.doc.FullSelection()->ContainsFragment(sel) || sel.IsEmpty());
        ASSERT_GE(CompoundFragmentPoolCount(), pooled);
        pooled = CompoundFragmentPoolCount();
    }
}

}  // namespace
