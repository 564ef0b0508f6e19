// Tables in the paragraph list: cell, row and table ranges, tables told
// apart, the table-range cache, the column grid, column cells, damaged row
// records, and inserting tables with undo and redo.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/undo/Operation.h"
#include "document/model/Par.h"
#include "document/model/undo/PostActions.h"
#include "document/model/tables/TableNormalize.h"
#include "document/model/TableRow.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/settings/Options.h"
#include "tests/document/model/UndoTestSupport.h"
#include "tests/document/structure/TableTestSupport.h"

namespace {

using qrv::test::RunOperation;

using TableStructure = qrv::test::TableFixture;

// before | a | b, c | row end | d | e | row end | after
const std::vector<std::string> TwoRows = {"before", "a|", "~b", "c|", "#0:1000,2000", "d|", "e|", "#0:1000,2000",
                                          "after"};

TEST_F(TableStructure, CellsRowsAndTablesFromAParagraph) {
    Build(TwoRows);
    struct Case {
        Integer par;
        Integer cellIndex;
        std::string cell, row;
        Integer left, right;
    };
    const Case cases[] = {
        {1, 0, "1:0-1:2", "1:0-4:1", 0, 1000},
        {2, 1, "2:0-3:2", "1:0-4:1", 1000, 2000},
        {3, 1, "2:0-3:2", "1:0-4:1", 1000, 2000},
        // A row end: its own cell, index = the cell count, no bounds.
        {4, 2, "4:0-4:1", "1:0-4:1", RowEndCellEdge, RowEndCellEdge},
        {5, 0, "5:0-5:2", "5:0-7:1", 0, 1000},
        {7, 2, "7:0-7:1", "5:0-7:1", RowEndCellEdge, RowEndCellEdge},
    };
    for (const Case& k : cases) {
        TDocRange r;
        EXPECT_EQ(doc->GetCellIndex(k.par), k.cellIndex) << k.par;
        ASSERT_TRUE(doc->GetCellRange(k.par, r)) << k.par;
        EXPECT_EQ(Span(r), k.cell) << k.par;
        ASSERT_TRUE(doc->GetRowRange(k.par, r)) << k.par;
        EXPECT_EQ(Span(r), k.row) << k.par;
        ASSERT_TRUE(doc->GetTableRange(k.par, r)) << k.par;
        EXPECT_EQ(Span(r), "1:0-7:1") << k.par;
        Integer left = 0, right = 0;
        doc->GetCellBounds(k.par, left, right);
        EXPECT_EQ(left, k.left) << k.par;
        EXPECT_EQ(right, k.right) << k.par;
    }
    EXPECT_TRUE(doc->IsRowEndPar(4));
    EXPECT_FALSE(doc->IsRowEndPar(3));
    EXPECT_EQ(doc->GetTableRow(2), rows[0]);
    EXPECT_EQ(doc->GetTableRow(4), rows[0]);
    EXPECT_EQ(doc->GetTableRow(5), rows[1]);

    // Outside the table nothing is found.
    TDocRange r;
    EXPECT_FALSE(doc->GetCellRange(0, r));
    EXPECT_FALSE(doc->GetRowRange(8, r));
    EXPECT_FALSE(doc->GetTableRange(0, r));
    EXPECT_EQ(doc->GetTableRow(8), nullptr);

    // The next cells: the row end counts as a step.
    struct Next {
        Integer from, n;
        std::string range;
    };
    for (const Next& k : {Next{1, 0, "1:0-1:2"}, Next{1, 1, "2:0-3:2"}, Next{1, 2, "4:0-4:1"}, Next{1, 3, "5:0-5:2"}}) {
        ASSERT_TRUE(doc->GetNextCellRange(k.from, k.n, r)) << k.n;
        EXPECT_EQ(Span(r), k.range) << k.n;
    }
    EXPECT_FALSE(doc->GetNextCellRange(5, 3, r)) << "no cell after the table";
}

TEST_F(TableStructure, TablesAreToldApart) {
    // Two tables with a paragraph between them; a table at the end of the
    // main text and one at the start of the footnotes.
    Build({"a|", "#0:1000", "between", "b|", "#0:1000", "c|", "#0:500"}, {"d|", "#0:700", "note"});
    TDocRange r;
    struct Case {
        Integer par;
        std::string table;
        size_t rowCount;
    };
    for (const Case& k : {Case{0, "0:0-1:1", 1}, Case{4, "3:0-6:1", 2}, Case{5, "3:0-6:1", 2}, Case{7, "7:0-8:1", 1}}) {
        std::vector<TTableRow*> list;
        ASSERT_TRUE(doc->GetTableRowList(k.par, r, list)) << k.par;
        EXPECT_EQ(Span(r), k.table) << k.par;
        EXPECT_EQ(list.size(), k.rowCount) << k.par;
    }
    // The walks stop at the story's edge.
    ASSERT_TRUE(doc->GetCellRange(7, r));
    EXPECT_EQ(Span(r), "7:0-7:2");
    ASSERT_TRUE(doc->GetRowRange(7, r));
    EXPECT_EQ(Span(r), "7:0-8:1");
    EXPECT_EQ(doc->GetCellIndex(7), 0);
    EXPECT_EQ(doc->GetTableRow(7), rows[3]);

    std::vector<TTableRow*> list;
    doc->Caret.Par = 5;
    ASSERT_TRUE(doc->GetCaretTableRowList(r, list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], rows[1]);
    EXPECT_EQ(list[1], rows[2]);
}

TEST_F(TableStructure, TableRangeCacheFollowsStructuralChanges) {
    Build({"x", "a|", "#0:1000", "y"});
    TDocRange r;
    ASSERT_TRUE(doc->GetTableRange(1, r));
    EXPECT_EQ(doc->TableCache.size(), 1u);
    ASSERT_TRUE(doc->GetTableRange(2, r)) << "a cached lookup";
    EXPECT_EQ(doc->TableCache.size(), 1u);

    // Paragraphs inserted above the table move it; the insertion clears the
    // cache, and so does its undo.
    RunOperation(*doc, 0, [&] {
        TMemory cr;
        cr.AppendString("\r\r");
        doc->InsertPlainText(cr, TDocPosition{0, 0, 0, 0}, 0);
    });
    EXPECT_TRUE(doc->TableCache.empty());
    ASSERT_TRUE(doc->GetTableRange(3, r));
    EXPECT_EQ(Span(r), "3:0-4:1");
    doc->Undo(true);
    ASSERT_TRUE(doc->GetTableRange(1, r));
    EXPECT_EQ(Span(r), "1:0-2:1");

    // A cache entry whose edges no longer bound a table is not handed out.
    doc->Par(0)->Format[psTableLevel] = 1;
    ASSERT_TRUE(doc->GetTableRange(1, r));
    EXPECT_EQ(Span(r), "0:0-2:1");
}

TEST_F(TableStructure, ColumnGridMergesNearbyEdges) {
    struct Case {
        std::vector<std::string> rowEnds;
        bool merge;
        std::vector<Integer> grid;
    };
    const Case cases[] = {
        // 1000 three times and 1002 once merge into 1000.
        {{"#0:1000,2000", "#0:1000,2000", "#0:1002,2000", "#0:1000,2000"}, true, {0, 1000, 2000}},
        // Seen once each: the right one goes.
        {{"#0:1000", "#0:1002"}, true, {0, 1000}},
        // The more frequent right one stays.
        {{"#0:1000", "#0:1003", "#0:1003"}, true, {0, 1003}},
        // Four twips apart: two columns.
        {{"#0:1000", "#0:1004"}, true, {0, 1000, 1004}},
        {{"#0:1000", "#0:1002"}, false, {0, 1000, 1002}},
        // Left edges count; unset edges are no positions.
        {{"#100:1000", "#0:" + std::to_string(UnsetCellEdge)}, true, {0, 100, 1000}},
        // Edges out of order come out sorted.
        {{"#0:3000,1000,2000"}, true, {0, 1000, 2000, 3000}},
    };
    for (const Case& k : cases) {
        std::vector<std::string> pars;
        for (const std::string& end : k.rowEnds) {
            const size_t cells = std::count(end.begin(), end.end(), ',') + 1;
            for (size_t c = 0; c < cells; ++c) pars.push_back("c|");
            pars.push_back(end);
        }
        pars.push_back("after");
        Build(pars);
        EXPECT_EQ(doc->GetTableColumnGrid(0, nullptr, k.merge), k.grid) << k.rowEnds.size() << " rows";
        const std::vector<TTableRow*> first{rows[0]};
        EXPECT_EQ(doc->GetTableColumnGrid(0, &first, false).size(),
                  static_cast<size_t>(rows[0]->Record.CellCount + 1) -
                      (rows[0]->Record.Cells[0].Right == UnsetCellEdge ? 1 : 0));
    }
}

TEST_F(TableStructure, ColumnCellsMeetingASpan) {
    // Row 0: 0-1000-2000-3000; row 1: 0-1500-3000; row 2: 0-1002-2000.
    Build({"a|", "b|", "c|", "#0:1000,2000,3000", "d|", "e|", "#0:1500,3000", "f|", "g|", "#0:1002,2000", "end"});
    TDocRange table;
    ASSERT_TRUE(doc->GetTableRange(0, table));
    struct Case {
        Integer x0, x1;
        std::string cells;
    };
    const Case cases[] = {
        // The middle column of row 0 and the cells that overlap it.
        {1000, 2000, "1:0-1:2 4:0-4:2 5:0-5:2 8:0-8:2"},
        // Row 0's edge at 1000 lies within 3 twips of both ends: its cells
        // only touch the span; row 1's cell holds it, row 2's ends in it.
        {997, 1003, "4:0-4:2 7:0-7:2"},
        {0, 1000, "0:0-0:2 4:0-4:2 7:0-7:2"},
        // The row-end column.
        {RowEndCellEdge, RowEndCellEdge, "3:0-3:1 6:0-6:1 9:0-9:1"},
    };
    for (const Case& k : cases) {
        TCompoundFragment* f = doc->GetColumnCells(table, rows[0], k.x0, k.x1, rows[2]);
        EXPECT_EQ(Spans(*f), k.cells) << k.x0 << ".." << k.x1;
        ReleaseCompoundFragment(f);
    }
    // Only the rows from the first to the last row given, in either order.
    TCompoundFragment* f = doc->GetColumnCells(table, rows[2], 0, 1000, rows[1]);
    EXPECT_EQ(Spans(*f), "4:0-4:2 7:0-7:2");
    ReleaseCompoundFragment(f);
}

TEST_F(TableStructure, DamagedTablesGiveShortAnswers) {
    // More cell paragraphs than the record has cells, a count the record
    // cannot hold, and a table whose last row has no row end.
    Build({"a|", "b|", "c|", "#0:1000", "d|", "#", "e|", "~f", "end"});
    rows[1]->Record.CellCount = 70;
    Integer left = 0, right = 0;
    doc->GetCellBounds(2, left, right);
    EXPECT_EQ(left, RowEndCellEdge) << "a cell beyond the record's count";
    doc->GetCellBounds(0, left, right);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 1000);
    doc->GetCellBounds(4, left, right);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 0) << "the record's value, set or not";
    EXPECT_EQ(rows[1]->Record.UsedCells(), MaxTableCells);
    EXPECT_NO_THROW(doc->GetTableColumnGrid(4, nullptr, true));

    TDocRange r;
    EXPECT_EQ(doc->GetTableRow(6), nullptr) << "no row end before the table ends";
    doc->GetCellBounds(6, left, right);
    EXPECT_EQ(left, RowEndCellEdge);
    ASSERT_TRUE(doc->GetRowRange(7, r));
    EXPECT_EQ(Span(r), "6:0-7:2") << "the row stays inside the table";
    ASSERT_TRUE(doc->GetCellRange(6, r));
    EXPECT_EQ(Span(r), "6:0-6:2");
    ASSERT_TRUE(doc->GetCellRange(7, r));
    EXPECT_EQ(Span(r), "7:0-7:2") << "a cell without its end stops at the table's end";
    std::vector<TTableRow*> list;
    ASSERT_TRUE(doc->GetTableRowList(0, r, list));
    EXPECT_EQ(list.size(), 2u);

    TDocRange table;
    ASSERT_TRUE(doc->GetTableRange(0, table));
    TCompoundFragment* f = doc->GetColumnCells(table, rows[0], 0, 5000, rows[1]);
    EXPECT_EQ(Spans(*f), "0:0-0:2 4:0-4:2");
    ReleaseCompoundFragment(f);
}

TEST_F(TableStructure, InsertingATableAndUndoingIt) {
    Build({"abc", "end"});
    doc->Caret = TDocPosition{0, 1, 0, 0};
    const std::vector<std::string> before = Texts();
    const Integer rowsBefore = doc->TableRows.Count();
    RunOperation(*doc, 0, [&] { doc->InsertTable(2, 3, nullptr, false); });
    // The paragraph is broken at the caret; the table goes between.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"a", "|", "|", "|", "#", "|", "|", "|", "#", "bc", "end"}));
    EXPECT_EQ(doc->StoryCounts[stMain], 11);
    ASSERT_EQ(doc->TableRows.Count(), rowsBefore + 2);
    TDocRange table;
    std::vector<TTableRow*> list;
    ASSERT_TRUE(doc->GetTableRowList(1, table, list));
    EXPECT_EQ(Span(table), "1:0-8:1");
    ASSERT_EQ(list.size(), 2u);
    for (const TTableRow* row : list) {
        ASSERT_EQ(row->Record.CellCount, 3);
        EXPECT_EQ(row->Record.PreferredWidth, 5000);
        EXPECT_EQ(row->Record.Margins[tbLeft], 108);
        for (Integer c = 0; c < 3; ++c) {
            EXPECT_EQ(row->Record.Cells[c].Right, UnsetCellEdge);
            EXPECT_EQ(row->Record.Cells[c].Borders[tbBottom].Width, 10);
            EXPECT_FALSE(row->Record.Cells[c].Merged);
        }
    }
    for (Integer p = 1; p <= 8; ++p) EXPECT_NE(doc->Par(p)->Format[psTableLevel], 0) << p;
    EXPECT_EQ(doc->GetPostActions().CaretTarget.Par, 1);
    EXPECT_EQ(doc->GetPostActions().CaretTarget.Offset, 0);

    TTableRow* first = list[0];
    doc->Undo(true);
    EXPECT_EQ(Texts(), before);
    EXPECT_EQ(doc->TableRows.Count(), rowsBefore) << "the removed rows left the row list";
    EXPECT_EQ(doc->Objects.FindAs<TTableRow>(first->Handle()), first) << "held for redo";
    doc->Redo();
    EXPECT_EQ(Texts()[4], "#");
    EXPECT_EQ(doc->GetTableRow(1), first);
    EXPECT_EQ(doc->TableRows.Count(), rowsBefore + 2);
}

TEST_F(TableStructure, WhereANewTableGoes) {
    struct Case {
        const char* name;
        std::vector<std::string> pars;
        TDocRange selection;  // empty: the caret at its start
        bool join;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"below a table: an empty paragraph between", {"a|", "#0:1000", "x"}, {{2, 0}, {2, 0}}, false,
         {"a|", "#", "", "|", "#", "x"}},
        {"below a table with join: the table goes on", {"a|", "#0:1000", "x"}, {{2, 0}, {2, 0}}, true,
         {"a|", "#", "|", "#", "x"}},
        {"a selection ending at its paragraph's end: the next paragraph", {"ab", "x"}, {{0, 0}, {0, 3}}, false,
         {"ab", "|", "#", "x"}},
        {"at the very end of the story: an empty paragraph after it", {"ab"}, {{0, 1}, {0, 3}}, false,
         {"ab", "|", "#", ""}},
    };
    for (const Case& k : cases) {
        Build(k.pars);
        doc->Caret = k.selection.Start;
        if (!IsDocRangeEmpty(k.selection))
            doc->Select(k.selection.Start.Par, k.selection.Start.Offset, k.selection.End.Par,
                        k.selection.End.Offset, 0);
        RunOperation(*doc, 0, [&] { doc->InsertTable(1, 1, nullptr, k.join); });
        std::vector<std::string> got = Texts();
        EXPECT_EQ(got, k.after) << k.name;
        doc->Deselect(0);
    }
}

TEST_F(TableStructure, InsertingFromRowRecords) {
    Build({"x"});
    TRowRecord a, b;
    MakeDefaultRowRecord(2, a);
    a.Cells[0].Right = 1000;
    a.Cells[1].Right = 2500;
    a.HeaderRow = true;
    MakeDefaultRowRecord(1, b);
    b.Cells[0].Right = 4000;
    const std::vector<TRowRecord> records{a, b};
    RunOperation(*doc, 0, [&] { doc->InsertTable(2, 5, &records, false); });
    // Each row has the cells of its own record.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"|", "|", "#", "|", "#", "x"}));
    const TTableRow* r0 = doc->GetTableRow(0);
    const TTableRow* r1 = doc->GetTableRow(3);
    ASSERT_TRUE(r0 && r1);
    EXPECT_TRUE(r0->Record == a);
    EXPECT_TRUE(r1->Record == b);
    Integer left = 0, right = 0;
    doc->GetCellBounds(1, left, right);
    EXPECT_EQ(left, 1000);
    EXPECT_EQ(right, 2500);
}

}  // namespace

namespace {

// Four rows of two cells; the first cells of rows 1 to 3 are merged down.
// before | a | b | row end | c | d | row end | (covered) | e | row end |
// (covered) | f | row end | after
const std::vector<std::string> MergedRows = {"before", "a|", "b|", "#0:1000,2000", "c|", "d|", "#0:1000,2000",
                                             "|",      "e|", "#0:1000,2000", "|",  "f|", "#0:1000,2000", "after"};

class TableMerges : public TableStructure {
protected:
    void BuildMerged() {
        Build(MergedRows);
        rows[1]->Record.Cells[0].MergeFirst = rows[1]->Record.Cells[0].Merged = true;
        rows[2]->Record.Cells[0].Merged = true;
        rows[3]->Record.Cells[0].Merged = true;
        doc->CommonParFormat[psTableLevel] = 1;
    }
    void Select(const std::vector<TDocRange>& ranges) {
        doc->Selection->SetCount(static_cast<Integer>(ranges.size()));
        for (std::size_t i = 0; i < ranges.size(); ++i) *doc->Selection->GetItem(static_cast<Integer>(i)) = ranges[i];
    }
    TDocRange Range(Integer sp, Integer so, Integer ep, Integer eo) const {
        TDocRange r;
        MakeDocRange(sp, so, ep, eo < 0 ? doc->GetParLength(ep) : eo, r);
        return r;
    }
};

// An operation or an undo that leaves the caret in a covered cell puts it
// into the merge's top cell, where the merged text is.
TEST_F(TableMerges, ACaretLeftInACoveredCellGoesToTheMergesTopCell) {
    BuildMerged();
    for (const Integer par : {7, 10}) {
        doc->PostActions->CaretTarget = TDocPosition{par, 0, 0, 0};
        doc->ApplyPostActions();
        EXPECT_EQ(doc->Caret.Par, 4) << par;
        EXPECT_EQ(doc->Caret.Offset, 0) << par;
    }
    doc->PostActions->CaretTarget = TDocPosition{8, 0, 0, 0};
    doc->ApplyPostActions();
    EXPECT_EQ(doc->Caret.Par, 8) << "a cell no merge covers keeps the caret";
}

TEST_F(TableMerges, CoveredCellsAndTheirOrigin) {
    BuildMerged();
    struct Case {
        Integer Par;
        bool Covered;
        Integer Origin;
    };
    const Case cases[] = {{7, true, 4}, {10, true, 4}, {4, false, 4}, {8, false, 8},
                          {1, false, 1}, {9, false, 9}, {13, false, 13}};
    for (const Case& c : cases) {
        EXPECT_EQ(doc->IsParInMergedCell(c.Par), c.Covered) << c.Par;
        EXPECT_EQ(doc->GetMergedCellOriginPar(c.Par), c.Origin) << c.Par;
        // The caret passes over a covered cell's text, which never shows.
        EXPECT_EQ(doc->IsParHidden(c.Par), c.Covered) << c.Par;
    }
    EXPECT_EQ(doc->GetMergedCellsBelow(4), (std::vector<Integer>{0, 0}));
    EXPECT_TRUE(doc->GetMergedCellsBelow(1).empty());
    EXPECT_TRUE(doc->GetMergedCellsBelow(7).empty());
    // A merge broken above a covered cell leads to the table's start.
    rows[2]->Record.Cells[0].Merged = false;
    EXPECT_EQ(doc->GetMergedCellsBelow(4), std::vector<Integer>{});
    EXPECT_EQ(doc->GetMergedCellOriginPar(10), 1);
}

// The Spotlight's block of a selection that reaches into a table takes in
// whole rows, or the whole table when the selection begins outside it; a
// Spotlight of paragraphs takes in the selection's whole paragraphs (it
// lit only the selected letters); without a selection it is the caret's
// paragraph.
TEST_F(TableMerges, TheFocusBlockWidensToRowsAndTables) {
    BuildMerged();
    const Word savedSpotlight = Options.View.Spotlight;
    struct {
        Word Spotlight;
        TDocRange Selected;
        TDocRange Block;
    } cases[] = {
        {0, Range(2, 0, 5, 1), Range(1, 0, 6, -1)},
        {0, Range(0, 2, 4, 1), Range(0, 2, 12, -1)},
        {0, Range(11, 0, 13, 3), Range(1, 0, 13, 3)},
        {0, Range(0, 1, 0, 3), Range(0, 1, 0, 3)},
        {sbParagraph, Range(0, 1, 0, 3), Range(0, 0, 0, -1)},
        {sbParagraph, Range(0, 2, 4, 1), Range(0, 0, 12, -1)},
        {sbParagraph, Range(11, 0, 13, 3), Range(1, 0, 13, -1)},
    };
    for (const auto& c : cases) {
        Options.View.Spotlight = c.Spotlight;
        Select({c.Selected});
        TDocRange block{};
        doc->GetFocusBlock(block);
        EXPECT_TRUE(SameDocRanges(block, c.Block))
            << c.Selected.Start.Par << " to " << c.Selected.End.Par << ": " << block.Start.Par << ","
            << block.Start.Offset << " to " << block.End.Par << "," << block.End.Offset;
    }
    Options.View.Spotlight = savedSpotlight;
    Select({Range(13, 2, 13, 2)});
    MakeDocPosition(13, 2, doc->Caret);
    TDocRange block{};
    doc->GetFocusBlock(block);
    EXPECT_TRUE(SameDocRanges(block, Range(13, 0, 13, -1)));
}

TEST_F(TableMerges, TheShapeOfATableSelection) {
    BuildMerged();
    struct Case {
        const char* Name;
        std::vector<TDocRange> Ranges;
        Byte Kind;
    };
    const Case cases[] = {
        {"the caret in a cell", {}, TDoc::tskCells},
        {"part of a cell", {Range(2, 0, 2, 1)}, TDoc::tskCells},
        {"one row", {Range(1, 0, 2, -1)}, TDoc::tskRows},
        {"a row beside a covered cell", {Range(8, 0, 8, -1)}, TDoc::tskRows},
        {"every row", {Range(1, 0, 12, -1)}, TDoc::tskTable},
        {"the second column", {Range(2, 0, 2, -1), Range(5, 0, 5, -1), Range(8, 0, 8, -1), Range(11, 0, 11, -1)},
         TDoc::tskColumns},
        {"two cells of a column", {Range(2, 0, 2, -1), Range(5, 0, 5, -1)}, TDoc::tskCells},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        doc->Selection->Clear();
        doc->Caret = TDocPosition{2, 0};
        if (!c.Ranges.empty()) Select(c.Ranges);
        EXPECT_EQ(doc->GetTableSelectionKind(), c.Kind);
    }
    // Outside a table the selection is never rows or columns.
    doc->CommonParFormat[psTableLevel] = 0;
    Select({Range(1, 0, 2, -1)});
    EXPECT_EQ(doc->GetTableSelectionKind(), TDoc::tskCells);
}

}  // namespace

namespace {

TEST_F(TableStructure, NormalisingDeletesRowsMadeOnlyOfCoveredCellsAsOneUndoableChange) {
    // Three rows of two cells; the middle row's cells are both covered by
    // merges from the row above.
    Build({"before", "a|", "b|", "#0:1000,2000", "|", "|", "#0:1000,2000", "e|", "f|", "#0:1000,2000", "after"});
    for (Integer c = 0; c < 2; ++c) {
        rows[0]->Record.Cells[c].Merged = rows[0]->Record.Cells[c].MergeFirst = true;
        rows[1]->Record.Cells[c].Merged = true;
    }
    const std::vector<std::string> before = Texts();
    bool deleted = false;
    RunOperation(*doc, 0, [&] { deleted = NormalizeTable(*doc, 1); });
    EXPECT_TRUE(deleted);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"before", "a|", "b|", "#", "e|", "f|", "#", "after"}));
    TDocRange table;
    std::vector<TTableRow*> list;
    ASSERT_TRUE(doc->GetTableRowList(1, table, list));
    EXPECT_EQ(list.size(), 2u);
    doc->Undo(true);
    EXPECT_EQ(Texts(), before);

    // A row with one cell of its own stays; a second run deletes nothing;
    // while normalisation is suspended nothing happens either.
    rows[1]->Record.Cells[1].Merged = false;
    doc->ClearTableCache();
    RunOperation(*doc, 0, [&] { deleted = NormalizeTable(*doc, 4); });
    EXPECT_FALSE(deleted);
    EXPECT_EQ(Texts(), before);
    rows[1]->Record.Cells[1].Merged = true;
    doc->SetFlag(TDoc::sfDeletionRunning, true);
    RunOperation(*doc, 0, [&] { deleted = NormalizeTable(*doc, 4); });
    doc->SetFlag(TDoc::sfDeletionRunning, false);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(Texts(), before);
    // Outside a table: nothing.
    EXPECT_FALSE(NormalizeTable(*doc, 0));
}

}  // namespace
