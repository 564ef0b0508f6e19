// Table editing through the operation dispatcher: inserting and deleting
// rows, columns and cells, merging and splitting cells, splitting tables,
// converting tables to text and back, distributing columns, Tab from cell
// to cell, and normalisation. Every edit is undone and redone and must
// give back exactly the text and row records before and after it.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/editing/DocMoveFragment.h"
#include "document/model/formatting/FormatBrush.h"
#include "document/model/Document.h"
#include "document/model/undo/PostActions.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "document/model/formatting/FormatRowsOperation.h"
#include "document/model/tables/TableConversion.h"
#include "document/model/tables/TableEditing.h"
#include "document/model/tables/TableMap.h"
#include "document/model/tables/TableNormalize.h"
#include "document/model/TableRow.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/TabManager.h"
#include "foundation/styles/TabTable.h"
#include "tests/document/model/UndoTestSupport.h"
#include "tests/document/structure/TableTestSupport.h"

namespace {

using qrv::test::RunOperation;

class TMessagesOff {
public:
    TMessagesOff() { MessageBoxesSuppressed = true; }
    ~TMessagesOff() { MessageBoxesSuppressed = false; }
};

// A row as text: "left:right,right,..." with "^" after a merge-first cell
// and "v" after a covered one, then "/height" when it has one and "H"
// for a header row.
std::string RowText(const TRowRecord& r) {
    std::string s = std::to_string(r.Left) + ":";
    for (Integer c = 0; c < r.UsedCells(); ++c) {
        const TTableCell& cell = r.Cells[c];
        s += (c ? "," : "") + (cell.Right == UnsetCellEdge ? std::string("?") : std::to_string(cell.Right));
        if (cell.MergeFirst) s += "^";
        else if (cell.Merged) s += "v";
    }
    if (r.Height != 0) s += "/" + std::to_string(r.Height);
    if (r.HeaderRow) s += "H";
    return s;
}

// The record without what layout keeps in it.
TRowRecord Proper(TRowRecord r) {
    r.LayoutWidth = r.PercentBaseWidth = 0;
    r.PreviousRow = r.NextRow = nullptr;
    r.LayoutDirty = false;
    const auto clear = [](TTableBorder& b) { b.Scratch[0] = b.Scratch[1] = b.Scratch[2] = 0; };
    for (TTableBorder& b : r.Borders) clear(b);
    for (TTableCell& c : r.Cells)
        for (TTableBorder& b : c.Borders) clear(b);
    return r;
}

class TableEditing : public qrv::test::TableFixture {
protected:
    // A table of one row of the most cells a row may have, between two
    // paragraphs.
    void BuildFullRow() {
        std::vector<std::string> pars{"before"};
        std::string row = "#0:";
        for (Integer c = 0; c < MaxTableCells; ++c) {
            pars.push_back("|");
            row += (c ? "," : "") + std::to_string(100 * (c + 1));
        }
        pars.push_back(row);
        pars.push_back("after");
        Build(pars);
    }
    struct TState {
        std::vector<std::string> Texts;
        std::vector<TRowRecord> Records;
        bool operator==(const TState&) const = default;
    };

    // The row records of every row end, in text order.
    std::vector<const TTableRow*> RowsInText() const {
        std::vector<const TTableRow*> out;
        for (Integer p = 0; p < doc->ParCount(); ++p)
            if (doc->IsRowEndPar(p))
                if (const TTableRow* row = doc->GetTableRow(p)) out.push_back(row);
        return out;
    }
    std::vector<std::string> Rows() const {
        std::vector<std::string> out;
        for (const TTableRow* row : RowsInText()) out.push_back(RowText(row->Record));
        return out;
    }
    TState State() const {
        TState s{Texts(), {}};
        for (const TTableRow* row : RowsInText()) s.Records.push_back(Proper(row->Record));
        return s;
    }

    void Caret(Integer par, Integer offset = 0) {
        doc->Deselect(0);
        doc->Caret = TDocPosition{par, offset};
    }
    void SelectRange(Integer sp, Integer so, Integer ep, Integer eo = -1) {
        doc->Select(sp, so, ep, eo < 0 ? doc->GetParLength(ep) : eo, 0);
        doc->Caret = TDocPosition{sp, so};
        doc->SelectionChanged();
    }
    void SelectRanges(const std::vector<TDocRange>& ranges) {
        doc->Selection->SetCount(static_cast<Integer>(ranges.size()));
        for (std::size_t i = 0; i < ranges.size(); ++i) *doc->Selection->GetItem(static_cast<Integer>(i)) = ranges[i];
        doc->Caret = ranges.front().Start;
        doc->SelectionChanged();
    }
    TDocRange Range(Integer sp, Integer so, Integer ep, Integer eo = -1) const {
        TDocRange r;
        MakeDocRange(sp, so, ep, eo < 0 ? doc->GetParLength(ep) : eo, r);
        return r;
    }

    // Runs the edit as one operation and checks that undo gives back the
    // state before it and redo the state after it.
    void Edit(const std::function<void()>& edit) {
        const TState before = State();
        const Integer undoBefore = doc->UndoIndex;
        edit();
        const TState after = State();
        if (doc->UndoIndex == undoBefore) {
            EXPECT_EQ(after, before) << "nothing recorded, yet something changed";
            return;
        }
        doc->Undo(true);
        EXPECT_EQ(State().Texts, before.Texts) << "undo";
        EXPECT_TRUE(State().Records == before.Records) << "undo of the records";
        doc->Redo();
        EXPECT_EQ(State().Texts, after.Texts) << "redo";
        EXPECT_TRUE(State().Records == after.Records) << "redo of the records";
    }
    void Perform(Byte type, std::initializer_list<void*> params = {}) {
        Edit([&] { doc->PerformOperation(type, params); });
    }
};

// before | a | b | row end | c | d | row end | after
const std::vector<std::string> TwoByTwo = {"before", "a|", "b|", "#0:1000,2000", "c|", "d|", "#0:1000,2000", "after"};

TEST_F(TableEditing, InsertingRows) {
    Build(TwoByTwo);  // for the ranges below
    struct Case {
        const char* Name;
        std::vector<TDocRange> Selection;  // empty: the caret in "a"
        Byte Type;
        std::vector<std::string> Texts;
    };
    const Case cases[] = {
        {"below the caret's row", {}, otInsertTableRowsBelow,
         {"before", "a|", "b|", "#", "|", "|", "#", "c|", "d|", "#", "after"}},
        {"above the caret's row", {}, otInsertTableRowsAbove,
         {"before", "|", "|", "#", "a|", "b|", "#", "c|", "d|", "#", "after"}},
        {"as many as selected, below the last", {Range(1, 0, 5)}, otInsertTableRowsBelow,
         {"before", "a|", "b|", "#", "c|", "d|", "#", "|", "|", "#", "|", "|", "#", "after"}},
        {"from a row end", {Range(3, 0, 3)}, otInsertTableRowsBelow,
         {"before", "a|", "b|", "#", "|", "|", "#", "c|", "d|", "#", "after"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Build(TwoByTwo);
        if (c.Selection.empty()) Caret(1);
        else SelectRanges(c.Selection);
        Perform(c.Type);
        EXPECT_EQ(Texts(), c.Texts);
        for (const std::string& row : Rows()) EXPECT_EQ(row, "0:1000,2000");
    }
}

TEST_F(TableEditing, ARowBelowTheLastDropsMergesAndOneAboveAMergeJoinsIt) {
    // The first cells of both rows are one merge.
    Build({"before", "a|", "b|", "#0:1000,2000", "|", "d|", "#0:1000,2000", "after"});
    rows[0]->Record.Cells[0].MergeFirst = rows[0]->Record.Cells[0].Merged = true;
    rows[1]->Record.Cells[0].Merged = true;
    Caret(5);
    Perform(otInsertTableRowsBelow);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"0:1000^,2000", "0:1000v,2000", "0:1000,2000"}));
    Caret(5);
    Perform(otInsertTableRowsAbove);
    // The copy of the covered row stays covered, so the merge grows.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"0:1000^,2000", "0:1000v,2000", "0:1000v,2000", "0:1000,2000"}));
    Caret(1);
    Perform(otInsertTableRowsBelow);
    // Below the top of a merge the new row is covered too.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"0:1000^,2000", "0:1000v,2000", "0:1000v,2000", "0:1000v,2000",
                                                "0:1000,2000"}));
}

TEST_F(TableEditing, InsertingColumns) {
    Build(TwoByTwo);  // for the ranges below
    struct Case {
        const char* Name;
        std::vector<TDocRange> Selection;
        Byte Type;
        std::vector<std::string> Texts;
        std::vector<std::string> Rows;
    };
    const Case cases[] = {
        {"right of the caret's cell", {Range(1, 0, 1, 0)}, otInsertTableColumnsRight,
         {"before", "a|", "|", "b|", "#", "c|", "|", "d|", "#", "after"},
         {"0:1000,2000,3000", "0:1000,2000,3000"}},
        {"left of the caret's cell", {Range(2, 0, 2, 0)}, otInsertTableColumnsLeft,
         {"before", "a|", "|", "b|", "#", "c|", "|", "d|", "#", "after"},
         {"0:1000,2000,3000", "0:1000,2000,3000"}},
        {"as many as the selected cells, left of them", {Range(1, 0, 2)}, otInsertTableColumnsLeft,
         {"before", "|", "|", "a|", "b|", "#", "|", "|", "c|", "d|", "#", "after"},
         {"0:1000,2000,3000,4000", "0:1000,2000,3000,4000"}},
        {"at a row end, after every row's last cell", {Range(3, 0, 3, 0)}, otInsertTableColumnsLeft,
         {"before", "a|", "b|", "|", "#", "c|", "d|", "|", "#", "after"},
         {"0:1000,2000,3000", "0:1000,2000,3000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Build(TwoByTwo);
        if (IsDocRangeEmpty(c.Selection.front())) Caret(c.Selection.front().Start.Par);
        else SelectRanges(c.Selection);
        Perform(c.Type);
        EXPECT_EQ(Texts(), c.Texts);
        EXPECT_EQ(Rows(), c.Rows);
    }
}

TEST_F(TableEditing, AColumnIntoARowOfSixtyThreeCellsIsRefused) {
    TMessagesOff quiet;
    BuildFullRow();
    Caret(1);
    const auto before = State();
    Perform(otInsertTableColumnsRight);
    EXPECT_TRUE(State() == before);
    EXPECT_FALSE(InsertColumns(*doc, false, true));
}

// A press on a table's insert marker: a row copied where the marker is,
// or a column at a grid line, which each row takes as a new cell where the
// line is one of its edges and as a wider cell where it runs through one.
TEST_F(TableEditing, InsertingAtTheInsertMarkers) {
    // before | a | b | row end 0:1000,2000 | c | d | row end 0:1500,2000 | after
    const std::vector<std::string> uneven = {"before", "a|", "b|", "#0:1000,2000", "c|", "d|", "#0:1500,2000", "after"};
    struct Case {
        const char* Name;
        Byte Kind;
        Integer Row;        // the row copied (row marks)
        bool AfterTable;    // the copy goes after the table
        Integer X;          // the grid line (column marks)
        std::vector<std::string> Texts;
        std::vector<std::string> Rows;
        Integer CaretPar;
    };
    const Case cases[] = {
        {"a row above the second", imkRow, 1, false, 0,
         {"before", "a|", "b|", "#", "|", "|", "#", "c|", "d|", "#", "after"},
         {"0:1000,2000", "0:1500,2000", "0:1500,2000"}, 4},
        {"a row after the table", imkRow, 1, true, 0,
         {"before", "a|", "b|", "#", "c|", "d|", "#", "|", "|", "#", "after"},
         {"0:1000,2000", "0:1500,2000", "0:1500,2000"}, 7},
        {"a column at the left edge, as wide as the narrowest first cell", imkColumn, 0, false, 0,
         {"before", "|", "a|", "b|", "#", "|", "c|", "d|", "#", "after"},
         {"0:1000,2000,3000", "0:1000,2500,3000"}, 1},
        {"a column at an inner edge of one row only", imkColumn, 0, false, 1000,
         {"before", "a|", "|", "b|", "#", "c|", "d|", "#", "after"},
         {"0:1000,2000,3000", "0:2500,3000"}, 2},
        {"a column at the right edge, as wide as the narrowest last cell", imkColumn, 0, false, 2000,
         {"before", "a|", "b|", "|", "#", "c|", "d|", "|", "#", "after"},
         {"0:1000,2000,2500", "0:1500,2000,2500"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Build(uneven);
        Caret(1);
        TInsertionMark mark;
        mark.Kind = c.Kind;
        mark.TablePar = 1;
        mark.Row = rows[static_cast<std::size_t>(c.Row)];
        mark.Following = c.AfterTable ? nullptr : mark.Row;
        mark.X = c.X;
        Perform(otResizeTableByMouse, {&mark});
        EXPECT_EQ(Texts(), c.Texts);
        EXPECT_EQ(Rows(), c.Rows);
        EXPECT_EQ(doc->Caret.Par, c.CaretPar);
    }
}

// A column inserted at a marker beside or inside selected whole columns
// (or a selected table) takes its room from them: n selected columns of
// total width T each keep n/(n+1) of their width and the new one is
// T/(n+1) wide, so the table keeps its width. Columns too narrow to give
// room leave the width to the narrowest cell beginning at the marker.
TEST_F(TableEditing, AColumnInsertedBesideSelectedColumnsTakesItsRoomFromThem) {
    // before | a | b | c | row end | d | e | f | row end | after
    const auto table = [](const std::string& edges) {
        return std::vector<std::string>{"before", "a|", "b|", "c|", "#" + edges, "d|", "e|", "f|", "#" + edges, "after"};
    };
    struct Case {
        const char* Name;
        std::string Edges;
        std::vector<std::pair<Integer, Integer>> Selection;  // whole paragraphs, first to last, a cell each
        Byte Kind;
        Integer X;
        std::vector<std::string> Texts;
        std::string Rows;  // both rows
    };
    const std::vector<std::string> afterThird = {"before", "a|", "b|", "c|", "|", "#", "d|", "e|", "f|", "|", "#", "after"};
    const std::vector<std::string> afterFirst = {"before", "a|", "|", "b|", "c|", "#", "d|", "|", "e|", "f|", "#", "after"};
    const std::vector<std::string> atStart = {"before", "|", "a|", "b|", "c|", "#", "|", "d|", "e|", "f|", "#", "after"};
    const Case cases[] = {
        {"at the right edge of the second and third columns", "0:1000,2000,3000", {{2, 2}, {3, 3}, {6, 6}, {7, 7}},
         TDoc::tskColumns, 3000, afterThird, "0:1000,1667,2334,3000"},
        {"at their left edge, the first column staying as it is", "0:1000,2000,3000", {{2, 2}, {3, 3}, {6, 6}, {7, 7}},
         TDoc::tskColumns, 1000, afterFirst, "0:1000,1666,2333,3000"},
        {"the whole table, at its left edge", "0:1000,2000,3000", {{1, 8}}, TDoc::tskTable, 0, atStart,
         "0:750,1500,2250,3000"},
        {"columns too narrow to give room", "0:200,400,3000", {{1, 1}, {2, 2}, {5, 5}, {6, 6}}, TDoc::tskColumns, 400,
         {"before", "a|", "b|", "|", "c|", "#", "d|", "e|", "|", "f|", "#", "after"}, "0:200,400,3000,5600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Build(table(c.Edges));
        std::vector<TDocRange> ranges;
        for (const auto& [first, last] : c.Selection) ranges.push_back(Range(first, 0, last));
        SelectRanges(ranges);
        ASSERT_EQ(doc->GetTableSelectionKind(), c.Kind);
        TInsertionMark mark;
        mark.Kind = imkColumn;
        mark.TablePar = 1;
        mark.X = c.X;
        Perform(otResizeTableByMouse, {&mark});
        EXPECT_EQ(Texts(), c.Texts);
        EXPECT_EQ(Rows(), (std::vector<std::string>{c.Rows, c.Rows}));
    }
}

TEST_F(TableEditing, TheInsertMarkersRowAfterATableDropsMergesAndAFullRowTakesNoColumn) {
    Build({"before", "a|", "b|", "#0:1000,2000", "|", "d|", "#0:1000,2000", "after"});
    rows[0]->Record.Cells[0].MergeFirst = rows[0]->Record.Cells[0].Merged = true;
    rows[1]->Record.Cells[0].Merged = true;
    TInsertionMark mark;
    mark.TablePar = 1;
    mark.Row = rows[1];
    Perform(otResizeTableByMouse, {&mark});
    EXPECT_EQ(Rows(), (std::vector<std::string>{"0:1000^,2000", "0:1000v,2000", "0:1000,2000"}));

    TMessagesOff quiet;
    BuildFullRow();
    const auto before = State();
    TInsertionMark column;
    column.Kind = imkColumn;
    column.TablePar = 1;
    column.X = 100;
    EXPECT_FALSE(InsertAtMark(*doc, column));
    EXPECT_TRUE(State() == before);
}

// Whole rows, columns or a table dragged elsewhere go in there as what
// they are, with their widths; moved, they leave their old place as a
// table edit would. A block of cells fills the cells from the one it is
// dropped on and, moved, leaves its cells empty. A drop among them changes
// nothing.
TEST_F(TableEditing, DraggedCellsRowsColumnsAndTablesGoInAsTableStructure) {
    // before | a | b | # | c | d | # | e | f | # | after
    const std::vector<std::string> three = {"before", "a|", "b|", "#0:1000,2000", "c|", "d|", "#0:1000,2000",
                                            "e|", "f|", "#0:1000,2000", "after"};
    const std::vector<std::string> rows(3, "0:1000,2000");
    struct Case {
        const char* Name;
        std::vector<TDocRange> Selection;
        Byte Kind;
        Integer DropPar, DropOffset;
        bool Move;
        std::vector<std::string> Texts;
        std::vector<std::string> Rows;
    };
    Build(three);  // for the ranges below
    const Case cases[] = {
        {"the first row moved before the last", {Range(1, 0, 3)}, TDoc::tskRows, 7, 0, true,
         {"before", "c|", "d|", "#", "a|", "b|", "#", "e|", "f|", "#", "after"}, rows},
        {"the last row copied before the first", {Range(7, 0, 9)}, TDoc::tskRows, 1, 0, false,
         {"before", "e|", "f|", "#", "a|", "b|", "#", "c|", "d|", "#", "e|", "f|", "#", "after"},
         std::vector<std::string>(4, "0:1000,2000")},
        {"a row dropped into itself", {Range(1, 0, 3)}, TDoc::tskRows, 2, 0, true,
         {"before", "a|", "b|", "#", "c|", "d|", "#", "e|", "f|", "#", "after"}, rows},
        {"the first column copied before the second", {Range(1, 0, 1), Range(4, 0, 4), Range(7, 0, 7)},
         TDoc::tskColumns, 2, 0, false,
         {"before", "a|", "a|", "b|", "#", "c|", "c|", "d|", "#", "e|", "e|", "f|", "#", "after"},
         std::vector<std::string>(3, "0:1000,2000,3000")},
        {"the table moved to the end", {Range(1, 0, 9)}, TDoc::tskTable, 10, 5, true,
         {"before", "after", "a|", "b|", "#", "c|", "d|", "#", "e|", "f|", "#", ""}, rows},
        {"the table moved to the start", {Range(1, 0, 9)}, TDoc::tskTable, 0, 0, true,
         {"a|", "b|", "#", "c|", "d|", "#", "e|", "f|", "#", "before", "after"}, rows},
        {"two cells of a column moved to the column beside them", {Range(1, 0, 1), Range(4, 0, 4)}, TDoc::tskCells,
         2, 0, true, {"before", "|", "a|", "#", "|", "c|", "#", "e|", "f|", "#", "after"}, rows},
        {"two cells of a column copied one row down", {Range(1, 0, 1), Range(4, 0, 4)}, TDoc::tskCells, 5, 0,
         false, {"before", "a|", "b|", "#", "c|", "a|", "#", "e|", "c|", "#", "after"}, rows},
        {"a block of cells dropped into itself", {Range(1, 0, 1), Range(4, 0, 4)}, TDoc::tskCells, 4, 0, true,
         {"before", "a|", "b|", "#", "c|", "d|", "#", "e|", "f|", "#", "after"}, rows},
        {"two cells of a column copied after the table: a table of their own", {Range(1, 0, 1), Range(4, 0, 4)},
         TDoc::tskCells, 10, 0, false,
         {"before", "a|", "b|", "#", "c|", "d|", "#", "e|", "f|", "#", "a|", "#", "c|", "#", "after"},
         {"0:1000,2000", "0:1000,2000", "0:1000,2000", "0:1000", "0:1000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Build(three);
        SelectRanges(c.Selection);
        ASSERT_EQ(doc->GetTableSelectionKind(), c.Kind);
        TDocPosition start = c.Selection.front().Start, end = c.Selection.back().End, drop{c.DropPar, c.DropOffset};
        Word flags = static_cast<Word>(2 | (c.Move ? mfMove : 0));
        Edit([&] {
            TCompoundFragment* ranges = AcquireCompoundFragment();
            ranges->Assign(*doc->Selection);
            doc->PerformOperation(otMoveOrCopyFragment, {ranges, &start, &end, &drop, &flags});
            ReleaseCompoundFragment(ranges);
        });
        EXPECT_EQ(Texts(), c.Texts);
        EXPECT_EQ(Rows(), c.Rows);
    }
}

TEST_F(TableEditing, DeletingCellsRowsAndTables) {
    const std::vector<std::string> threeCells = {"before", "a|", "b|", "c|", "#0:1000,2500,3000",
                                                 "d|",     "e|", "f|", "#0:1000,2500,3000", "after"};
    Build(threeCells);  // for the ranges below
    struct Case {
        const char* Name;
        std::vector<TDocRange> Selection;  // one empty range: the caret there
        Byte Mode;
        std::vector<std::string> Texts;
        std::vector<std::string> Rows;
    };
    const Case cases[] = {
        {"a cell, shifting left: the row gets narrower", {Range(2, 0, 2, 0)}, dtcShiftLeft,
         {"before", "a|", "c|", "#", "d|", "e|", "f|", "#", "after"}, {"0:1000,1500", "0:1000,2500,3000"}},
        {"a cell, shifting up", {Range(2, 0, 2, 0)}, dtcShiftUp,
         {"before", "a|", "e|", "c|", "#", "d|", "|", "f|", "#", "after"},
         {"0:1000,2500,3000", "0:1000,2500,3000"}},
        {"every cell of a row, shifting left, deletes the row", {Range(1, 0, 3)}, dtcShiftLeft,
         {"before", "d|", "e|", "f|", "#", "after"}, {"0:1000,2500,3000"}},
        {"every cell of a row, shifting up, deletes the row", {Range(5, 0, 7)}, dtcShiftUp,
         {"before", "a|", "b|", "c|", "#", "after"}, {"0:1000,2500,3000"}},
        {"the caret's row", {Range(6, 0, 6, 0)}, dtcRows, {"before", "a|", "b|", "c|", "#", "after"},
         {"0:1000,2500,3000"}},
        {"the table", {Range(6, 0, 6, 0)}, dtcTable, {"before", "after"}, {}},
        {"every row", {Range(1, 0, 7)}, dtcRows, {"before", "after"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Build(threeCells);
        if (IsDocRangeEmpty(c.Selection.front())) Caret(c.Selection.front().Start.Par);
        else SelectRanges(c.Selection);
        Byte mode = c.Mode;
        Perform(otDeleteTableCells, {&mode});
        EXPECT_EQ(Texts(), c.Texts);
        EXPECT_EQ(Rows(), c.Rows);
    }
}

TEST_F(TableEditing, MergingCellsOfARow) {
    struct Case {
        const char* Name;
        std::vector<std::string> Cells;  // the first row's three cells
        std::vector<std::string> Texts;  // the first row after merging its first two
    };
    const Case cases[] = {
        {"two empty cells leave one empty cell", {"|", "|", "x|"}, {"|", "x|"}},
        {"two texts run together", {"alpha|", "beta|", "x|"}, {"~alpha", "beta|", "x|"}},
        {"an empty first cell adds nothing", {"|", "beta|", "x|"}, {"beta|", "x|"}},
        {"an empty last cell adds nothing", {"alpha|", "|", "x|"}, {"alpha|", "x|"}},
        {"inner paragraphs stay", {"~one", "two|", "beta|", "x|"}, {"~one", "~two", "beta|", "x|"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::string> pars{"before"};
        pars.insert(pars.end(), c.Cells.begin(), c.Cells.end());
        pars.push_back("#0:1000,2000,3000");
        pars.push_back("after");
        Build(pars);
        const Integer secondEnd = static_cast<Integer>(c.Cells.size()) - 1;
        SelectRange(1, 0, secondEnd);
        ASSERT_TRUE(CanMergeCells(*doc).Ok);
        Perform(otMergeCells);
        std::vector<std::string> want{"before"};
        want.insert(want.end(), c.Texts.begin(), c.Texts.end());
        want.push_back("#");
        want.push_back("after");
        EXPECT_EQ(Texts(), want);
        EXPECT_EQ(Rows(), std::vector<std::string>{"0:2000,3000"});
    }
}

TEST_F(TableEditing, MergingCellsOfTwoRowsMakesAVerticalMerge) {
    Build({"before", "a|", "b|", "#0:1000,2000", "c|", "d|", "#0:1000,2000", "e|", "f|", "#0:1000,2000", "after"});
    SelectRanges({Range(1, 0, 1), Range(4, 0, 4)});
    ASSERT_TRUE(CanMergeCells(*doc).Ok);
    Perform(otMergeCells);
    // The lower content goes to the end of the top cell, the lower cell
    // keeps one empty paragraph.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"before", "~a", "c|", "b|", "#", "|", "d|", "#", "e|", "f|", "#",
                                                 "after"}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"0:1000^,2000", "0:1000v,2000", "0:1000,2000"}));

    // An empty top cell and the lower content change places.
    Build({"before", "|", "b|", "#0:1000,2000", "c|", "d|", "#0:1000,2000", "after"});
    SelectRanges({Range(1, 0, 1), Range(4, 0, 4)});
    Perform(otMergeCells);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"before", "c|", "b|", "#", "|", "d|", "#", "after"}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"0:1000^,2000", "0:1000v,2000"}));

    // A whole block of two by two.
    Build({"before", "a|", "b|", "#0:1000,2000", "c|", "d|", "#0:1000,2000", "after"});
    SelectRange(1, 0, 5);
    Perform(otMergeCells);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"before", "~a", "~b", "~c", "d|", "#", "after"}));
    EXPECT_EQ(Rows(), std::vector<std::string>{"0:2000"});
}

TEST_F(TableEditing, CellsThatAreNoBlockCannotBeMerged) {
    Build({"before", "a|", "b|", "#0:1000,2000", "c|", "d|", "#0:1500,2000", "after"});
    struct Case {
        const char* Name;
        std::vector<TDocRange> Selection;
        Byte Reason;
    };
    const Case cases[] = {
        {"one cell", {Range(1, 0, 1)}, 49},
        {"only a row end", {Range(3, 0, 3)}, 8},
        {"cells of two rows with other edges", {Range(1, 0, 1), Range(4, 0, 4)}, 50},
        {"cells that do not meet", {Range(1, 0, 1), Range(5, 0, 5)}, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SelectRanges(c.Selection);
        const TMergeCheck check = CanMergeCells(*doc);
        EXPECT_FALSE(check.Ok);
        EXPECT_EQ(check.Reason, c.Reason);
    }
}

TEST_F(TableEditing, SplittingCells) {
    struct Case {
        const char* Name;
        std::vector<std::string> Cell;  // the paragraphs of the first cell
        Integer Width;
        Integer Columns, Rows;
        std::vector<std::string> Texts;
        std::vector<std::string> RowTexts;
    };
    const Case cases[] = {
        {"five paragraphs into two columns", {"~1", "~2", "~3", "~4", "5|"}, 3000, 2, 1,
         {"~1", "~2", "3|", "~4", "5|", "x|", "#"}, {"0:1500,3000,4000"}},
        {"one paragraph into three columns", {"1|"}, 3000, 3, 1, {"1|", "|", "|", "x|", "#"},
         {"0:1000,2000,3000,4000"}},
        {"3000 twips into four", {"1|"}, 3000, 4, 1, {"1|", "|", "|", "|", "x|", "#"},
         {"0:750,1500,2250,3000,4000"}},
        {"3001 twips into four", {"1|"}, 3001, 4, 1, {"1|", "|", "|", "|", "x|", "#"},
         {"0:751,1501,2251,3001,4000"}},
        {"three paragraphs into two rows", {"~1", "~2", "3|"}, 3000, 1, 2, {"~1", "2|", "x|", "#", "3|", "|", "#"},
         {"0:3000,4000^", "0:3000,4000v"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::string> pars{"before"};
        pars.insert(pars.end(), c.Cell.begin(), c.Cell.end());
        pars.push_back("x|");
        pars.push_back("#0:" + std::to_string(c.Width) + ",4000");
        pars.push_back("after");
        Build(pars);
        Caret(1);
        Integer columns = c.Columns, rowCount = c.Rows;
        Perform(otSplitCells, {&columns, &rowCount});
        std::vector<std::string> want{"before"};
        want.insert(want.end(), c.Texts.begin(), c.Texts.end());
        want.push_back("after");
        EXPECT_EQ(Texts(), want);
        EXPECT_EQ(Rows(), c.RowTexts);
    }
}

// A vertical merge split into rows: the merge's rows nearest to each
// piece's share take the next paragraphs as cells of their own; rows
// between stay covered by the piece above.
TEST_F(TableEditing, SplittingAVerticalMergeIntoRows) {
    struct Case {
        const char* Name;
        Integer Rows;
        std::vector<std::string> Texts;
        std::vector<std::string> RowTexts;
    };
    const Case cases[] = {
        {"three rows of three paragraphs", 3, {"1|", "x|", "#", "2|", "y|", "#", "3|", "z|", "#"},
         {"0:3000,4000", "0:3000,4000", "0:3000,4000"}},
        {"two pieces over three rows", 2, {"~1", "2|", "x|", "#", "|", "y|", "#", "3|", "z|", "#"},
         {"0:3000^,4000", "0:3000v,4000", "0:3000,4000"}},
        {"four pieces: a row more, after the merge's first row", 4,
         {"1|", "x|", "#", "2|", "|", "#", "3|", "y|", "#", "|", "z|", "#"},
         {"0:3000,4000^", "0:3000,4000v", "0:3000,4000", "0:3000,4000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Build({"before", "~1", "~2", "3|", "x|", "#0:3000,4000", "|", "y|", "#0:3000,4000", "|", "z|", "#0:3000,4000",
               "after"});
        rows[0]->Record.Cells[0].MergeFirst = rows[0]->Record.Cells[0].Merged = true;
        rows[1]->Record.Cells[0].Merged = rows[2]->Record.Cells[0].Merged = true;
        Caret(1);
        Integer one = 1, pieces = c.Rows;
        Perform(otSplitCells, {&one, &pieces});
        std::vector<std::string> want{"before"};
        want.insert(want.end(), c.Texts.begin(), c.Texts.end());
        want.push_back("after");
        EXPECT_EQ(Texts(), want);
        EXPECT_EQ(Rows(), c.RowTexts);
    }
}

TEST_F(TableEditing, SplittingATable) {
    Build({"before", "a|", "b|", "#0:1000,2000", "c|", "d|", "#0:1000,2000", "after"});
    Caret(5);
    Perform(otSplitTable);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"before", "a|", "b|", "#", "", "c|", "d|", "#", "after"}));
    TDocRange upper, lower;
    ASSERT_TRUE(doc->GetTableRange(1, upper));
    ASSERT_TRUE(doc->GetTableRange(5, lower));
    EXPECT_EQ(upper.End.Par, 3);
    EXPECT_EQ(lower.Start.Par, 5);

    // A covered cell of the row becomes the top of its own merge, which
    // normalisation then ends (nothing is covered below it).
    Build({"before", "a|", "b|", "#0:1000,2000", "|", "d|", "#0:1000,2000", "after"});
    rows[0]->Record.Cells[0].MergeFirst = rows[0]->Record.Cells[0].Merged = true;
    rows[1]->Record.Cells[0].Merged = true;
    rows[0]->Record.Cells[0].BackColor = 0x00FF00;
    Caret(5);
    Perform(otSplitTable);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"0:1000,2000", "0:1000,2000"}));
    EXPECT_EQ(rows[1]->Record.Cells[0].BackColor, 0x00FF00);
}

TEST_F(TableEditing, TableToTextAndBack) {
    Build({"before", "one|", "two|", "three|", "#0:1000,2000,3000", "after"});
    Caret(2);
    Integer comma = ',';
    Perform(otConvertTableToText, {&comma});
    EXPECT_EQ(Texts(), (std::vector<std::string>{"before", "one,two,three", "after"}));
    EXPECT_TRUE(Rows().empty());

    Build({"before", "one|", "two|", "#0:1000,2000", "three|", "four|", "#0:1000,2000", "after"});
    Caret(2);
    Integer paragraphs = 2;
    Perform(otConvertTableToText, {&paragraphs});
    EXPECT_EQ(Texts(), (std::vector<std::string>{"before", "one", "two", "three", "four", "after"}));

    Build({"before", "a\tb\tc", "after"});
    SelectRange(1, 0, 1);
    Integer columns = 2, rowCount = 1, tab = 9;
    Perform(otConvertTextToTable, {&columns, &rowCount, &tab});
    EXPECT_EQ(Texts(), (std::vector<std::string>{"before", "a|", "b\tc|", "#", "after"}));
    EXPECT_EQ(Rows().size(), 1u);

    Build({"before", "a", "b", "c", "after"});
    SelectRange(1, 0, 3);
    Integer zero = 0;
    Perform(otConvertTextToTable, {&columns, &zero, &paragraphs});
    EXPECT_EQ(Texts(), (std::vector<std::string>{"before", "a|", "b|", "#", "c|", "|", "#", "after"}));
}

// At tabs, every tab ends a cell, so empty cells come back where they
// were, and the text keeps the table's columns as tab stops at the cells'
// right edges; tabs opening the last cell's text go.
TEST_F(TableEditing, ConversionsAtTabsKeepEmptyCellsAndColumns) {
    struct TTabsInstalled {
        TTabManager Tabs;
        TTabManager* Saved = TabManager;
        TTabsInstalled() { TabManager = &Tabs; }
        ~TTabsInstalled() { TabManager = Saved; }
    } tabs;
    Build({"before", "|", "x|", "|", "#0:1000,2000,3000", "after"});
    Caret(2);
    Integer tab = 9;
    Perform(otConvertTableToText, {&tab});
    EXPECT_EQ(Texts(), (std::vector<std::string>{"before", "\tx\t", "after"}));
    const TTabTable* stops = TabManager->Table(doc->Par(1)->Format[psTabTable]);
    ASSERT_NE(stops, nullptr);
    std::vector<Integer> positions;
    for (Cardinal stop : stops->Stops()) positions.push_back(TabStopPosition(stop));
    EXPECT_EQ(positions, (std::vector<Integer>{1000, 2000, 3000}));

    SelectRange(1, 0, 1);
    Integer columns = 3, zero = 0;
    Perform(otConvertTextToTable, {&columns, &zero, &tab});
    EXPECT_EQ(Texts(), (std::vector<std::string>{"before", "|", "x|", "|", "#", "after"}));

    Build({"before", "\t\t\ta", "after"});
    SelectRange(1, 0, 1);
    columns = 2;
    Perform(otConvertTextToTable, {&columns, &zero, &tab});
    EXPECT_EQ(Texts(), (std::vector<std::string>{"before", "|", "a|", "#", "after"}));
}

TEST_F(TableEditing, TextAtTheStoryEndBecomesATableWithAParagraphAfterIt) {
    Build({"before", "x,y"});
    SelectRange(1, 0, 1);
    Integer columns = 2, rowCount = 1, comma = ',';
    Perform(otConvertTextToTable, {&columns, &rowCount, &comma});
    EXPECT_EQ(Texts(), (std::vector<std::string>{"before", "x|", "y|", "#", ""}));
}

TEST_F(TableEditing, CellsOfATableNotLaidOutYetAreSelectedAndMerged) {
    // New cells have no edges until layout: they count where layout will
    // put them, spread evenly.
    Build({"before", "after"});
    Caret(1);
    Integer one = 1, eight = 8;
    doc->PerformOperation(otInsertTable, {&one, &eight});
    SelectRange(4, 0, 5);
    ASSERT_TRUE(doc->HasSelection());
    EXPECT_EQ(doc->Selection->GetItem(0)->Start.Par, 4);
    EXPECT_EQ(doc->Selection->GetLast()->End.Par, 5);
    Perform(otMergeCells);
    EXPECT_EQ(Rows().front(), "0:1170,2340,3510,5850,7020,8190,9360");
}

TEST_F(TableEditing, RangesSplitIntoWholeCells) {
    // A range from the text before the table into its second row becomes
    // the text before, then each cell (a row end a cell of its own); a
    // second range inside a cell already listed adds nothing.
    Build(TwoByTwo);
    TPooledFragment fragment;
    fragment->SetSingleRange(0, 2, 4, 1);
    fragment->InsertItem(1, Range(1, 0, 1, 1));
    doc->SplitRangesIntoCells(*fragment);
    std::vector<std::string> got;
    for (Integer i = 0; i < fragment->GetCount(); ++i) {
        const TDocRange& r = *fragment->GetItem(i);
        got.push_back(std::to_string(r.Start.Par) + "." + std::to_string(r.Start.Offset) + "-" +
                      std::to_string(r.End.Par) + "." + std::to_string(r.End.Offset));
    }
    const std::string len0 = std::to_string(doc->GetParLength(0));
    const std::vector<std::string> want{"0.2-0." + len0,
                                        "1.0-1." + std::to_string(doc->GetParLength(1)),
                                        "2.0-2." + std::to_string(doc->GetParLength(2)),
                                        "3.0-3." + std::to_string(doc->GetParLength(3)),
                                        "4.0-4." + std::to_string(doc->GetParLength(4))};
    EXPECT_EQ(got, want);
}

TEST_F(TableEditing, ARowChangeLogsOnlyTheWordsItChanges) {
    Build(TwoByTwo);
    TTableRow* row = doc->GetTableRow(3);
    ASSERT_NE(row, nullptr);
    const TRowRecord before = row->Record;
    TRowRecord shaded = before;
    shaded.Cells[1].BackColor = 0x0000FF;
    TFormatRowsOperation change(doc.get(), 1);
    change.Entries.push_back({row->Handle(), shaded});
    change.Redo();
    EXPECT_EQ(row->Record.Cells[1].BackColor, 0x0000FF);
    ASSERT_EQ(change.Log().size(), 1u);
    EXPECT_EQ(change.Log()[0].Words.size(), 1u) << "one property, one word";
    EXPECT_TRUE(change.Entries.empty()) << "the records are freed";
    change.Undo();
    EXPECT_TRUE(Proper(row->Record) == Proper(before));
    change.Redo();
    EXPECT_EQ(row->Record.Cells[1].BackColor, 0x0000FF);
    EXPECT_EQ(row->Record.Cells[0], before.Cells[0]);
}

// A row change made with the mouse notes the point it was made at for the
// view: the point before when it is undone, the point after when it is
// made or redone, at the table's paragraph.
TEST_F(TableEditing, ARowChangeNotesItsScrollPointForUndoAndRedo) {
    Build(TwoByTwo);
    TTableRow* row = doc->GetTableRow(3);
    ASSERT_NE(row, nullptr);
    TRowRecord shaded = row->Record;
    shaded.Cells[1].BackColor = 0x0000FF;
    TFormatRowsOperation change(doc.get(), 1);
    change.Entries.push_back({row->Handle(), shaded});
    change.ScrollBefore = POINT{100, 200};
    change.ScrollAfter = POINT{300, 400};
    TPostActions& notes = *doc->PostActions;
    const struct {
        bool Undoing;
        POINT Point;
    } steps[] = {{false, {300, 400}}, {true, {100, 200}}, {false, {300, 400}}};
    for (const auto& step : steps) {
        notes.Reset();
        doc->SetFlag(sfUndoRunning, step.Undoing);
        change.Undo();
        EXPECT_EQ(notes.ScrollPointX, step.Point.x) << step.Undoing;
        EXPECT_EQ(notes.ScrollPointY, step.Point.y) << step.Undoing;
        EXPECT_EQ(notes.ScrollPar, 1);
    }
    doc->SetFlag(sfUndoRunning, false);
    // A change made otherwise notes none.
    TFormatRowsOperation keyed(doc.get(), 1);
    keyed.Entries.push_back({row->Handle(), row->Record});
    notes.Reset();
    keyed.Redo();
    EXPECT_EQ(notes.ScrollPointX, NoPostActionValue);
}

TEST_F(TableEditing, TheSelectionAsAColumnBlock) {
    const auto block = [&]() {
        TDocRange table;
        doc->GetTableRange(1, table);
        TPooledFragment f(doc->GetColumnBlockSelection(table));
        std::vector<std::string> out;
        if (f->IsEmpty()) return out;
        for (Integer i = 0; i < f->GetCount(); ++i) {
            const TDocRange& r = *f->GetItem(i);
            out.push_back(std::to_string(r.Start.Par) + "." + std::to_string(r.Start.Offset) + "-" +
                          std::to_string(r.End.Par) + (r.End.Offset == doc->GetParLength(r.End.Par) ? "" : "!"));
        }
        return out;
    };
    // Two whole cells of each of two rows: one range per row.
    Build(TwoByTwo);
    SelectRanges({Range(1, 0, 2), Range(4, 0, 5)});
    EXPECT_EQ(block(), (std::vector<std::string>{"1.0-2", "4.0-5"}));
    // Part of a cell, or no more than one cell per row: no block.
    SelectRanges({Range(1, 1, 2), Range(4, 0, 5)});
    EXPECT_TRUE(block().empty());
    SelectRanges({Range(1, 0, 1), Range(4, 0, 4)});
    EXPECT_TRUE(block().empty());

    // A vertical merge: the cell it covers joins the block, and the rows
    // must then hold the same cells.
    Build({"before", "a|", "b|", "#0:1000,2000", "c|", "d|", "#0:1000,2000", "e|", "f|", "#0:1000,2000", "after"});
    SelectRanges({Range(1, 0, 1), Range(4, 0, 4)});
    doc->PerformOperation(otMergeCells, {});
    ASSERT_EQ(Rows(), (std::vector<std::string>{"0:1000^,2000", "0:1000v,2000", "0:1000,2000"}));
    // before | ~a c | b | # | (covered) | d | # | e | f | # | after
    SelectRanges({Range(1, 0, 3), Range(6, 0, 6)});
    EXPECT_EQ(block(), (std::vector<std::string>{"1.0-3", "5.0-6"}));
    SelectRanges({Range(1, 0, 3)});
    EXPECT_TRUE(block().empty()) << "the row below lacks the second cell";
}

TEST_F(TableEditing, DistributingColumns) {
    Build({"before", "a|", "b|", "c|", "#0:500,2500,3000", "after"});
    Caret(1);
    Perform(otDistributeColumnsEvenly);
    EXPECT_EQ(Rows(), std::vector<std::string>{"0:1000,2000,3000"});

    // A selection: the cells of its column block, row by row; a selection
    // that is no block changes nothing.
    Build({"before", "a|", "b|", "c|", "#0:500,2500,3000", "d|", "e|", "f|", "#0:500,1500,3000", "after"});
    SelectRanges({Range(1, 0, 2), Range(5, 0, 6)});
    Perform(otDistributeColumnsEvenly);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"0:1250,2500,3000", "0:750,1500,3000"}));
    SelectRanges({Range(1, 1, 2)});
    Perform(otDistributeColumnsEvenly);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"0:1250,2500,3000", "0:750,1500,3000"}));
}

TEST_F(TableEditing, TabGoesFromCellToCellAndAddsARowAtTheEnd) {
    Build({"before", "a|", "|", "#0:1000,2000", "|", "d|", "#0:1000,2000", "after"});
    rows[0]->Record.Cells[0].MergeFirst = rows[0]->Record.Cells[0].Merged = true;
    rows[1]->Record.Cells[0].Merged = true;
    Caret(1);
    doc->PerformOperation(otTableEditAtCaret, {});
    // The empty cell gets the caret.
    EXPECT_FALSE(doc->HasSelection());
    EXPECT_EQ(doc->Caret.Par, 2);
    // From there the covered cell is passed over: "d" is selected.
    doc->PerformOperation(otTableEditAtCaret, {});
    ASSERT_TRUE(doc->HasSelection());
    EXPECT_EQ(doc->Selection->GetItem(0)->Start.Par, 5);
    EXPECT_EQ(doc->Selection->GetItem(0)->End.Offset, 1);
    GoToPreviousCell(*doc, 5);
    EXPECT_EQ(doc->Caret.Par, 2);
    // In the last cell a row is added, without the merge.
    Caret(5);
    Perform(otTableEditAtCaret);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"before", "a|", "|", "#", "|", "d|", "#", "|", "|", "#", "after"}));
    EXPECT_EQ(Rows().back(), "0:1000,2000");
    EXPECT_EQ(doc->Caret.Par, 7);
}

TEST_F(TableEditing, NormalisingRepairsTheRowRecords) {
    struct Case {
        const char* Name;
        std::function<void()> Damage;
        std::vector<std::string> Rows;
    };
    const std::vector<std::string> threeRows = {"before", "a|", "b|", "#0:1000,2000", "|", "d|", "#0:1000,2000",
                                                "e|",     "f|", "#0:1000,2000", "after"};
    const Case cases[] = {
        {"a lone covered cell becomes an ordinary cell", [&] { rows[1]->Record.Cells[0].Merged = true; },
         {"0:1000,2000", "0:1000,2000", "0:1000,2000"}},
        {"covered cells that hold text are cells of their own",
         [&] {
             rows[1]->Record.Cells[1].Merged = rows[0]->Record.Cells[1].Merged = true;
             rows[0]->Record.Cells[1].MergeFirst = true;
             rows[2]->Record.Cells[1].Merged = true;
         },
         {"0:1000,2000", "0:1000,2000", "0:1000,2000"}},
        {"edges within 3 twips of the grid snap to it", [&] { rows[1]->Record.Cells[0].Right = 1002; },
         {"0:1000,2000", "0:1000,2000", "0:1000,2000"}},
        {"a merge-first cell with nothing covered below is ordinary",
         [&] { rows[2]->Record.Cells[0].MergeFirst = rows[2]->Record.Cells[0].Merged = true; },
         {"0:1000,2000", "0:1000,2000", "0:1000,2000"}},
        {"header rows only from the top", [&] { rows[1]->Record.HeaderRow = true; },
         {"0:1000,2000", "0:1000,2000", "0:1000,2000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Build(threeRows);
        c.Damage();
        // The damaged state is what undo must give back.
        Edit([&] { RunOperation(*doc, 0, [&] { NormalizeTable(*doc, 1); }); });
        EXPECT_EQ(Rows(), c.Rows);
    }
    // Default margins follow the first row.
    Build(threeRows);
    rows[0]->Record.Margins[tbLeft] = 108;
    rows[2]->Record.Margins[tbLeft] = 50;
    RunOperation(*doc, 0, [&] { NormalizeTable(*doc, 1); });
    EXPECT_EQ(rows[2]->Record.Margins[tbLeft], 108);
    // A covered cell that holds text starts a merge of its own.
    Build({"before", "a|", "b|", "#0:1000,2000", "c|", "d|", "#0:1000,2000", "e|", "|", "#0:1000,2000", "after"});
    rows[0]->Record.Cells[1].MergeFirst = rows[0]->Record.Cells[1].Merged = true;
    rows[1]->Record.Cells[1].Merged = true;
    rows[2]->Record.Cells[1].Merged = true;
    Edit([&] { RunOperation(*doc, 0, [&] { NormalizeTable(*doc, 1); }); });
    EXPECT_EQ(Rows(), (std::vector<std::string>{"0:1000,2000", "0:1000,2000^", "0:1000,2000v"}));
    // A row whose every cell takes part in a merge keeps a height.
    Build({"before", "a|", "b|", "#0:1000,2000", "|", "d|", "#0:1000,2000", "e|", "|", "#0:1000,2000", "after"});
    rows[0]->Record.Cells[0].MergeFirst = rows[0]->Record.Cells[0].Merged = true;
    rows[1]->Record.Cells[0].Merged = true;
    rows[1]->Record.Cells[1].MergeFirst = rows[1]->Record.Cells[1].Merged = true;
    rows[2]->Record.Cells[1].Merged = true;
    Edit([&] { RunOperation(*doc, 0, [&] { NormalizeTable(*doc, 1); }); });
    EXPECT_EQ(Rows(), (std::vector<std::string>{"0:1000^,2000", "0:1000v,2000^/360", "0:1000,2000v"}));
}

TEST_F(TableEditing, InsertingCells) {
    const std::vector<std::string> threeCells = {"before", "a|", "b|", "c|", "#0:1000,2500,3000",
                                                 "d|",     "e|", "f|", "#0:1000,2500,3000", "after"};
    Build(threeCells);  // for the ranges below
    struct Case {
        const char* Name;
        std::vector<TDocRange> Selection;  // one empty range: the caret there
        Byte ShiftDown;
        std::vector<std::string> Texts;
        std::vector<std::string> Rows;
    };
    const Case cases[] = {
        {"a cell shifting right widens only its row", {Range(2, 0, 2, 0)}, 0,
         {"before", "a|", "|", "b|", "c|", "#", "d|", "e|", "f|", "#", "after"},
         {"0:1000,2500,4000,4500", "0:1000,2500,3000"}},
        {"two cells of a row shifting right", {Range(1, 0, 2)}, 0,
         {"before", "|", "|", "a|", "b|", "c|", "#", "d|", "e|", "f|", "#", "after"},
         {"0:1000,2000,3000,4500,5000", "0:1000,2500,3000"}},
        {"cells of two rows shifting right", {Range(3, 0, 3, 1), Range(7, 0, 7, 1)}, 0,
         {"before", "a|", "b|", "|", "c|", "#", "d|", "e|", "|", "f|", "#", "after"},
         {"0:1000,2500,3000,3500", "0:1000,2500,3000,3500"}},
        {"at a row end, after the row's last cell", {Range(4, 0, 4, 0)}, 0,
         {"before", "a|", "b|", "c|", "|", "#", "d|", "e|", "f|", "#", "after"},
         {"0:1000,2500,3000,3500", "0:1000,2500,3000"}},
        {"a cell shifting down moves its column down into a new row", {Range(2, 0, 2, 0)}, 1,
         {"before", "a|", "|", "c|", "#", "d|", "b|", "f|", "#", "|", "e|", "|", "#", "after"},
         {"0:1000,2500,3000", "0:1000,2500,3000", "0:1000,2500,3000"}},
        {"two rows of a column shifting down", {Range(1, 0, 1, 1), Range(5, 0, 5, 1)}, 1,
         {"before", "|", "b|", "c|", "#", "|", "e|", "f|", "#", "a|", "|", "|", "#", "d|", "|", "|", "#", "after"},
         {"0:1000,2500,3000", "0:1000,2500,3000", "0:1000,2500,3000", "0:1000,2500,3000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Build(threeCells);
        if (IsDocRangeEmpty(c.Selection.front())) Caret(c.Selection.front().Start.Par);
        else SelectRanges(c.Selection);
        Byte down = c.ShiftDown;
        Perform(otInsertTableCells, {&down});
        EXPECT_EQ(Texts(), c.Texts);
        EXPECT_EQ(Rows(), c.Rows);
    }
}

TEST_F(TableEditing, InsertingCellsShiftingDownSelectsTheEmptiedCells) {
    Build({"before", "a|", "b|", "#0:1000,2000", "c|", "d|", "#0:1000,2000", "after"});
    Caret(1);
    Byte down = 1;
    doc->PerformOperation(otInsertTableCells, {&down});
    ASSERT_TRUE(doc->HasSelection());
    EXPECT_EQ(Spans(*doc->Selection), "1:0-1:1");
}

// The cells shifted down take their shading and borders with them; the
// emptied cell keeps its own, and every cell keeps its right edge.
TEST_F(TableEditing, CellsShiftedDownTakeTheirFormattingAlong) {
    Build({"before", "a|", "b|", "#0:1000,2000", "c|", "d|", "#0:1000,2000", "after"});
    rows[0]->Record.Cells[0].BackColor = 0x0000FF;
    rows[0]->Record.Cells[0].Borders[tbTop].Width = 45;
    rows[1]->Record.Cells[0].BackColor = 0x00FF00;
    Caret(1);
    Byte down = 1;
    Perform(otInsertTableCells, {&down});
    EXPECT_EQ(Texts(), (std::vector<std::string>{"before", "|", "b|", "#", "a|", "d|", "#", "c|", "|", "#", "after"}));
    TTableMap map;
    ASSERT_TRUE(map.Read(*doc, 1));
    ASSERT_EQ(map.Rows.size(), 3u);
    EXPECT_EQ(map.Rows[0].Row->Record.Cells[0].BackColor, 0x0000FF) << "the emptied cell keeps its own";
    EXPECT_EQ(map.Rows[1].Row->Record.Cells[0].BackColor, 0x0000FF) << "a's formatting went with it";
    EXPECT_EQ(map.Rows[1].Row->Record.Cells[0].Borders[tbTop].Width, 45);
    EXPECT_EQ(map.Rows[2].Row->Record.Cells[0].BackColor, 0x00FF00) << "c's formatting went with it";
    for (const TTableMapRow& row : map.Rows) EXPECT_EQ(row.Row->Record.Cells[0].Right, 1000);
}

TEST_F(TableEditing, InsertingCellsIsRefusedWhereTheyCannotGo) {
    TMessagesOff quiet;
    // A row of 63 cells takes no cell more.
    BuildFullRow();
    Caret(1);
    const TState full = State();
    Byte right = 0;
    Perform(otInsertTableCells, {&right});
    EXPECT_TRUE(State() == full);
    // Below the cell the column does not go on straight: contents would
    // have nowhere to go.
    Build({"before", "a|", "b|", "#0:1000,2000", "c|", "#0:2000", "after"});
    Caret(1);
    const TState uneven = State();
    Byte down = 1;
    Perform(otInsertTableCells, {&down});
    EXPECT_TRUE(State() == uneven);
}

TEST_F(TableEditing, DistributingRows) {
    struct Case {
        const char* Name;
        std::vector<Integer> Heights;  // of the three rows before
        std::vector<TDocRange> Selection;
        std::vector<Integer> Expected;
    };
    const std::vector<std::string> threeRows = {"before", "a|", "#0:1000", "b|", "#0:1000", "c|", "#0:1000", "after"};
    Build(threeRows);
    const Case cases[] = {
        {"every row of the table gets the mean height", {300, 600, 900}, {}, {600, 600, 600}},
        {"exact heights stay exact", {-300, 600, -900}, {}, {-600, 600, -600}},
        {"only the selected rows", {300, 900, 200}, {Range(1, 0, 3)}, {600, 600, 200}},
        {"rows without a height count as not measured", {0, 400, 800}, {}, {600, 600, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Build(threeRows);
        for (std::size_t r = 0; r < rows.size(); ++r) rows[r]->Record.Height = c.Heights[r];
        if (c.Selection.empty()) Caret(1);
        else SelectRanges(c.Selection);
        Perform(otDistributeRowsEvenly);
        std::vector<Integer> heights;
        for (const TTableRow* row : rows) heights.push_back(row->Record.Height);
        EXPECT_EQ(heights, c.Expected);
    }
}

// Cells split into rows: the rows then share the height evenly, and one
// undo takes back the split with the sharing.
TEST_F(TableEditing, RowsMadeBySplittingCellsShareTheHeightInTheSameStep) {
    Build({"before", "~1", "~2", "3|", "x|", "#0:3000,4000", "y|", "z|", "#0:3000,4000", "after"});
    rows[0]->Record.Height = 300;
    rows[1]->Record.Height = 900;
    Caret(1);
    Integer one = 1, two = 2;
    Perform(otSplitCells, {&one, &two});
    std::vector<TTableRow*> now;
    TDocRange table{};
    ASSERT_TRUE(doc->GetTableRowList(1, table, now));
    std::vector<Integer> heights;
    for (const TTableRow* row : now) heights.push_back(row->Record.Height);
    EXPECT_EQ(heights, (std::vector<Integer>{500, 500, 500})) << "300, 300 and 900 shared";
    ASSERT_GE(doc->UndoHistory.Count(), 2);
    const TOperation& sharing = *doc->UndoHistory[doc->UndoIndex];
    EXPECT_EQ(sharing.Chained, 1);
    EXPECT_EQ(sharing.Kind, 62);
}

TEST_F(TableEditing, AligningRowsWithTheRowAbove) {
    struct Case {
        const char* Name;
        std::string Upper;  // the upper row's row end
        std::vector<std::string> Lower;  // the lower rows' row ends (two cells each)
        std::vector<std::string> Expected;  // all rows afterwards
    };
    const Case cases[] = {
        {"equal cell counts take the edges above", "#100:3000,6000", {"#0:2900,5900", "#0:2900,5900"},
         {"100:3000,6000", "100:3000,6000", "100:3000,6000"}},
        {"other counts about as wide take the outer edges, inner ones scaled", "#0:3000,6000,9000",
         {"#0:4250,8500"}, {"0:3000,6000,9000", "0:4500,9000"}},
        {"other counts much narrower stay", "#0:3000,6000,9000", {"#0:4000,8000"},
         {"0:3000,6000,9000", "0:4000,8000"}},
        {"lower rows of different shapes stay", "#0:3000,6000", {"#0:2900,5900", "#0:2000,5900"},
         {"0:3000,6000", "0:2900,5900", "0:2000,5900"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::string> pars{"before"};
        const std::size_t upperCells = std::count(c.Upper.begin(), c.Upper.end(), ',') + 1;
        for (std::size_t i = 0; i < upperCells; ++i) pars.push_back("|");
        pars.push_back(c.Upper);
        const Integer lowerFirst = static_cast<Integer>(pars.size());
        for (const std::string& lower : c.Lower) {
            pars.push_back("|");
            pars.push_back("|");
            pars.push_back(lower);
        }
        pars.push_back("after");
        Build(pars);
        Caret(lowerFirst);
        Integer at = lowerFirst;
        Perform(otAdjustTableAt, {&at});
        EXPECT_EQ(Rows(), c.Expected);
    }
}

}  // namespace

namespace {

// Seeded runs of table edits (typing, rows, columns, cells inserted and
// deleted, merges and splits, conversions, distributing rows and columns,
// aligning rows with the row above, Tab, and what the table dialogs do:
// row heights, shading, borders, widths and indents set through the row
// records, a cell deleted shifting left, conversions at tabs) against a
// plain model of the cell texts: after every step (and every undo and
// redo) the table holds the model's texts, each row's record matches its
// cells, edges rise from left to right, and normalising again changes
// nothing; every step is undone and redone at once, giving back the rows'
// properties of before and after it.
class TableEditingRuns : public TableEditing {
protected:
    using TModel = std::vector<std::vector<std::string>>;  // rows of cell texts

    TModel ReadTable() {
        TModel model;
        TTableMap map;
        if (!map.Read(*doc, 1)) return model;
        for (const TTableMapRow& row : map.Rows) {
            std::vector<std::string> cells;
            for (Integer c = 0; c < row.Cells(); ++c) {
                std::string text;
                for (Integer p = row.CellFirst[c]; p <= row.CellLast[c]; ++p) {
                    std::string t = Text(p);
                    if (!t.empty() && t[0] == '~') t.erase(0, 1);
                    if (!t.empty() && t.back() == '|') t.pop_back();
                    text += (p > row.CellFirst[c] ? "/" : "") + t;
                }
                cells.push_back(text);
            }
            model.push_back(cells);
        }
        return model;
    }

    // The structural rules every edit must leave.
    void CheckStructure(const std::string& where) {
        TTableMap map;
        if (!map.Read(*doc, 1)) {
            EXPECT_EQ(Texts().front(), "before") << where;
            EXPECT_EQ(Texts().back(), "after") << where;
            return;
        }
        EXPECT_EQ(map.Range.Start.Par, 1) << where;
        ASSERT_LT(map.Range.End.Par + 1, doc->ParCount()) << where << ": a table ends the story";
        EXPECT_EQ(Text(map.Range.End.Par + 1), "after") << where;
        for (const TTableMapRow& row : map.Rows) {
            ASSERT_TRUE(row.Row) << where;
            const TRowRecord& r = row.Row->Record;
            EXPECT_EQ(r.CellCount, row.Cells()) << where << " row at " << row.First;
            Integer previous = r.Left;
            for (Integer c = 0; c < r.UsedCells(); ++c) {
                if (r.Cells[c].Right == UnsetCellEdge) continue;
                EXPECT_GT(r.Cells[c].Right, previous) << where << " cell " << c;
                previous = r.Cells[c].Right;
                EXPECT_FALSE(r.Cells[c].Merged) << where;
            }
        }
        const Integer undo = doc->UndoIndex;
        RunOperation(*doc, 0, [&] { NormalizeTable(*doc, 1); });
        EXPECT_EQ(doc->UndoIndex, undo) << where << ": normalising again changed the table";
    }

    // What the dialogs set in the rows: heights, flags, edges, shading,
    // borders and alignment, row by row.
    std::string RowProperties() {
        TTableMap map;
        if (!map.Read(*doc, 1)) return std::string();
        std::string out;
        for (const TTableMapRow& row : map.Rows) {
            if (!row.Row) continue;
            const TRowRecord& r = row.Row->Record;
            out += std::to_string(r.Left) + "/" + std::to_string(r.Height) + (r.HeaderRow ? "h" : "") +
                   (r.KeepTogether ? "k" : "");
            for (Integer c = 0; c < r.UsedCells(); ++c) {
                const TTableCell& cell = r.Cells[c];
                out += " " + std::to_string(cell.Right) + ":" + std::to_string(cell.BackColor) + ":" +
                       std::to_string(cell.VerticalAlignment);
                for (const TTableBorder& b : cell.Borders)
                    out += "," + std::to_string(b.Style) + "." + std::to_string(b.Width);
            }
            out += "\n";
        }
        return out;
    }

    // Places the caret at the start of the cell.
    void CaretInCell(Integer row, Integer cell) {
        TTableMap map;
        ASSERT_TRUE(map.Read(*doc, 1));
        Caret(map.Rows[row].CellFirst[cell]);
    }
};

TEST_F(TableEditingRuns, SeededEditsAgreeWithAPlainModel) {
    TMessagesOff quiet;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        Build({"before", "after"});
        Caret(1);
        Integer two = 2, three = 3;
        doc->PerformOperation(otInsertTable, {&two, &three});
        // Rows of their own heights, at least and exact, for distributing
        // rows; the rows inserted later copy them.
        for (Integer p = 0; p < doc->ParCount(); ++p)
            if (TTableRow* row = doc->IsRowEndPar(p) ? doc->GetTableRow(p) : nullptr) row->Record.Height = p % 2 ? 300 : -500;
        std::vector<TModel> history{ReadTable()};
        std::size_t at = 0;
        ASSERT_EQ(history[0], (TModel{{"", "", ""}, {"", "", ""}}));
        std::mt19937 random(seed);
        auto pick = [&](std::size_t n) { return static_cast<Integer>(random() % n); };
        for (int step = 0; step < 150; ++step) {
            const std::string where = "seed " + std::to_string(seed) + " step " + std::to_string(step);
            TModel model = history[at];
            const Integer undoBefore = doc->UndoIndex;
            const std::string propertiesBefore = RowProperties();
            int kind = pick(21);
            // Between a merge and its split the rows differ in their cells,
            // which the model's columns do not follow: on or back.
            bool rectangular = true;
            for (const auto& row : model) rectangular = rectangular && row.size() == model.front().size();
            if (!rectangular) kind = at + 1 < history.size() ? 11 : 10;
            if (model.empty() && doc->ParCount() > 2 && at + 1 < history.size()) {
                // The text between the two conversions: on to the table.
                doc->Redo();
                ++at;
                ASSERT_EQ(ReadTable(), history[at]) << where << " redo";
                CheckStructure(where);
                continue;
            } else if (model.empty()) {
                Caret(1);
                doc->PerformOperation(otInsertTable, {&two, &two});
                model = {{"", ""}, {"", ""}};
            } else if (kind == 10 || kind == 11) {
                if (kind == 10 && at > 0) {
                    doc->Undo(true);
                    --at;
                } else if (kind == 11 && at + 1 < history.size()) {
                    doc->Redo();
                    ++at;
                }
                ASSERT_EQ(ReadTable(), history[at]) << where << (kind == 10 ? " undo" : " redo");
                CheckStructure(where);
                continue;
            } else {
                const Integer r = pick(model.size());
                const Integer c = pick(model[r].size());
                const Integer columns = static_cast<Integer>(model[r].size());
                CaretInCell(r, c);
                switch (kind) {
                    case 0: {
                        TMemory text;
                        const std::string t = "t" + std::to_string(step);
                        text.AppendString(t);
                        Word flags = 0;
                        doc->PerformOperation(otInsertTypedText, {&text, &flags});
                        model[r][c] = t + model[r][c];
                        break;
                    }
                    case 1:
                    case 2:
                        doc->PerformOperation(kind == 1 ? otInsertTableRowsAbove : otInsertTableRowsBelow, {});
                        model.insert(model.begin() + r + (kind == 2 ? 1 : 0), std::vector<std::string>(columns));
                        break;
                    case 3:
                    case 4:
                        if (columns >= 8) continue;
                        doc->PerformOperation(kind == 3 ? otInsertTableColumnsLeft : otInsertTableColumnsRight, {});
                        for (auto& row : model) row.insert(row.begin() + c + (kind == 4 ? 1 : 0), "");
                        break;
                    case 5: {
                        Byte mode = dtcRows;
                        doc->PerformOperation(otDeleteTableCells, {&mode});
                        model.erase(model.begin() + r);
                        break;
                    }
                    case 6: {
                        // The whole column, shifting left.
                        TTableMap map;
                        ASSERT_TRUE(map.Read(*doc, 1));
                        std::vector<TDocRange> ranges;
                        for (const TTableMapRow& row : map.Rows) ranges.push_back(Range(row.CellFirst[c], 0, row.CellLast[c]));
                        SelectRanges(ranges);
                        Byte mode = dtcShiftLeft;
                        doc->PerformOperation(otDeleteTableCells, {&mode});
                        if (columns == 1) model.clear();
                        else
                            for (auto& row : model) row.erase(row.begin() + c);
                        break;
                    }
                    case 7: {
                        Byte mode = dtcShiftUp;
                        doc->PerformOperation(otDeleteTableCells, {&mode});
                        // The only cell of its row takes the row with it.
                        if (columns == 1) {
                            model.erase(model.begin() + r);
                            break;
                        }
                        for (std::size_t below = r; below + 1 < model.size(); ++below)
                            model[below][c] = model[below + 1][c];
                        model.back()[c] = "";
                        break;
                    }
                    case 8: {
                        // Cells of several paragraphs would come back as
                        // several cells.
                        bool single = true;
                        for (const auto& row : model)
                            for (const std::string& cell : row) single = single && cell.find('/') == std::string::npos;
                        if (!single) continue;
                        Integer paragraphs = 2;
                        doc->PerformOperation(otConvertTableToText, {&paragraphs});
                        ASSERT_TRUE(doc->HasSelection()) << where;
                        Integer zero = 0, width = columns;
                        doc->PerformOperation(otConvertTextToTable, {&width, &zero, &paragraphs});
                        // Two steps: the model's history gets the text too.
                        history.resize(at + 1);
                        history.push_back({});
                        ++at;
                        break;
                    }
                    case 9: doc->PerformOperation(otDistributeColumnsEvenly, {}); break;
                    case 14: doc->PerformOperation(otDistributeRowsEvenly, {}); break;
                    case 15: {
                        // A cell shifting right: the row has one cell more.
                        if (columns >= 8) continue;
                        Byte right = 0;
                        doc->PerformOperation(otInsertTableCells, {&right});
                        model[r].insert(model[r].begin() + c, "");
                        break;
                    }
                    case 16: {
                        // A cell shifting down: its column moves down into a
                        // new last row; nothing when the column is not straight.
                        Byte down = 1;
                        doc->PerformOperation(otInsertTableCells, {&down});
                        if (doc->UndoIndex == undoBefore) break;
                        model.push_back(std::vector<std::string>(columns));
                        for (std::size_t below = model.size() - 1; below > static_cast<std::size_t>(r); --below)
                            model[below][c] = model[below - 1][c];
                        model[r][c] = "";
                        break;
                    }
                    case 17: {
                        // The rows from here down take the edges of the row above.
                        if (r == 0) continue;
                        TTableMap map;
                        ASSERT_TRUE(map.Read(*doc, 1));
                        Integer first = map.Rows[r].First;
                        doc->PerformOperation(otAdjustTableAt, {&first});
                        break;
                    }
                    case 18: {
                        // Table Properties: the caret's row exactly or at
                        // least some height, its cell shaded and bordered,
                        // centred, the table wider or moved.
                        TTableMap map;
                        ASSERT_TRUE(map.Read(*doc, 1));
                        TFormatRowsRequest request;
                        request.TablePar = map.Range.Start.Par;
                        for (const TTableMapRow& row : map.Rows) {
                            request.Rows.push_back(row.Row);
                            request.Records.push_back(row.Record);
                        }
                        TRowRecord& record = request.Records[static_cast<std::size_t>(r)];
                        switch (pick(5)) {
                            case 0: record.Height = (pick(2) ? -1 : 1) * (200 + 20 * pick(50)); break;
                            case 1: record.Cells[c].BackColor = 0x101010 * (1 + pick(15)); break;
                            case 2:
                                for (TTableBorder& b : record.Cells[c].Borders) b = TTableBorder{5 * (1 + pick(24)), 1, 0};
                                break;
                            case 3: record.Cells[c].VerticalAlignment = static_cast<Byte>(1 + pick(2)); break;
                            default: {
                                const Integer shift = 100 * (1 + pick(5));
                                for (TRowRecord& each : request.Records) {
                                    each.Left += shift;
                                    for (Integer k = 0; k < each.UsedCells(); ++k) each.Cells[k].Right += shift;
                                }
                                break;
                            }
                        }
                        const std::vector<TRowRecord> asked = request.Records;
                        doc->PerformOperation(otSetTableProperties, {&request});
                        ASSERT_TRUE(map.Read(*doc, 1));
                        for (std::size_t i = 0; i < asked.size(); ++i) {
                            const TRowRecord& now = map.Rows[i].Row->Record;
                            EXPECT_EQ(now.Height, asked[i].Height) << where;
                            for (Integer k = 0; k < now.UsedCells(); ++k) {
                                EXPECT_EQ(now.Cells[k].BackColor, asked[i].Cells[k].BackColor) << where;
                                EXPECT_EQ(now.Cells[k].Borders[tbTop].Width, asked[i].Cells[k].Borders[tbTop].Width) << where;
                                EXPECT_EQ(now.Cells[k].VerticalAlignment, asked[i].Cells[k].VerticalAlignment) << where;
                            }
                        }
                        break;
                    }
                    case 19: {
                        // Delete Cells on one cell, shifting left: its row
                        // has one cell less.
                        if (columns < 2) continue;
                        TTableMap map;
                        ASSERT_TRUE(map.Read(*doc, 1));
                        SelectRange(map.Rows[r].CellFirst[c], 0, map.Rows[r].CellLast[c]);
                        Byte mode = dtcShiftLeft;
                        doc->PerformOperation(otDeleteTableCells, {&mode});
                        model[r].erase(model[r].begin() + c);
                        break;
                    }
                    case 20: {
                        // Convert Table to Text at tabs and back at tabs.
                        bool single = true;
                        for (const auto& row : model)
                            for (const std::string& cell : row) single = single && cell.find('/') == std::string::npos;
                        if (!single) continue;
                        Integer tab = 9;
                        doc->PerformOperation(otConvertTableToText, {&tab});
                        ASSERT_TRUE(doc->HasSelection()) << where;
                        Integer zero = 0, width = columns;
                        doc->PerformOperation(otConvertTextToTable, {&width, &zero, &tab});
                        history.resize(at + 1);
                        history.push_back({});
                        ++at;
                        kind = 8;
                        break;
                    }
                    case 13:
                        // Tab: in the last cell it adds a row.
                        doc->PerformOperation(otTableEditAtCaret, {});
                        if (r + 1 == static_cast<Integer>(model.size()) && c + 1 == columns)
                            model.push_back(std::vector<std::string>(columns));
                        break;
                    case 12: {
                        // Two cells of a row merged, then split in two again.
                        if (c + 1 >= columns) continue;
                        TTableMap map;
                        ASSERT_TRUE(map.Read(*doc, 1));
                        SelectRange(map.Rows[r].CellFirst[c], 0, map.Rows[r].CellLast[c + 1]);
                        doc->PerformOperation(otMergeCells, {});
                        std::vector<std::string> texts;
                        for (const std::string& text : {model[r][c], model[r][c + 1]}) {
                            std::size_t from = 0;
                            while (true) {
                                const std::size_t slash = text.find('/', from);
                                const std::string piece = text.substr(from, slash - from);
                                if (!piece.empty() || text.empty() == false) texts.push_back(piece);
                                if (slash == std::string::npos) break;
                                from = slash + 1;
                            }
                        }
                        std::erase_if(texts, [](const std::string& t) { return t.empty(); });
                        std::string merged;
                        for (const std::string& t : texts) merged += (merged.empty() ? "" : "/") + t;
                        model[r][c] = merged;
                        model[r].erase(model[r].begin() + c + 1);
                        ASSERT_EQ(ReadTable(), model) << where << " merged";
                        CheckStructure(where);
                        history.resize(at + 1);
                        history.push_back(model);
                        ++at;
                        CaretInCell(r, c);
                        Integer two = 2, one = 1;
                        doc->PerformOperation(otSplitCells, {&two, &one});
                        // The paragraphs are shared out, the first piece
                        // taking the odd one.
                        const std::size_t n = std::max<std::size_t>(texts.size(), 1);
                        const std::size_t firstShare = (n + 1) / 2;
                        std::string a, b;
                        for (std::size_t i = 0; i < texts.size(); ++i)
                            (i < firstShare ? a : b) += ((i < firstShare ? a : b).empty() ? "" : "/") + texts[i];
                        model[r][c] = a;
                        model[r].insert(model[r].begin() + c + 1, b);
                        break;
                    }
                }
            }
            if (doc->UndoIndex != undoBefore || kind == 8) {
                history.resize(at + 1);
                history.push_back(model);
                ++at;
            }
            ASSERT_EQ(ReadTable(), model) << where << " kind " << kind;
            CheckStructure(where);
            // The step undone and redone at once; a step of one operation
            // gives back the rows' properties too.
            if (doc->UndoIndex != undoBefore && at > 0) {
                const std::string propertiesAfter = RowProperties();
                const bool oneOperation = kind != 8 && kind != 12;
                doc->Undo(true);
                ASSERT_EQ(ReadTable(), history[at - 1]) << where << " kind " << kind << " undone";
                if (oneOperation) {
                    EXPECT_EQ(RowProperties(), propertiesBefore) << where << " kind " << kind << " undone";
                }
                CheckStructure(where + " undone");
                doc->Redo();
                ASSERT_EQ(ReadTable(), model) << where << " kind " << kind << " redone";
                if (oneOperation) {
                    EXPECT_EQ(RowProperties(), propertiesAfter) << where << " kind " << kind << " redone";
                }
                CheckStructure(where + " redone");
            }
        }
        // Everything undone gives back the empty table.
        while (at > 0) {
            doc->Undo(true);
            --at;
        }
        EXPECT_EQ(ReadTable(), history[0]) << "seed " << seed;
    }
}

// The format brush picks up the records of the whole cells selected (one
// row record per row, holding those cells) and lays their looks on the
// cells it is applied to: row by row (the last brush row repeating), cell
// by cell (the last brush cell repeating), widths kept; the rows' own
// settings only from whole rows. A brush carrying a style, a selection
// outside the table or of row ends alone changes no row.
TEST_F(TableEditing, TheFormatBrushCarriesTheLooksOfTheCellsItPickedUp) {
    // before | a | b | row | c | d | row | e | f | row | after
    const std::vector<std::string> threeRows = {"before", "a|", "b|", "#0:1000,2000", "c|", "d|",
                                                "#0:1000,2000", "e|", "f|", "#0:1000,2000", "after"};
    constexpr Integer red = 0x0000FF, blue = 0xFF0000;
    const auto dress = [&] {
        Build(threeRows);
        TRowRecord& first = rows[0]->Record;
        first.Height = -500;
        first.Cells[0].BackColor = red;
        first.Cells[0].Shading = 2500;
        first.Cells[0].VerticalAlignment = 1;
        first.Cells[1].BackColor = blue;
    };
    const auto looks = [&](Integer row) {
        std::string out;
        const TRowRecord& r = rows[size_t(row)]->Record;
        for (Integer c = 0; c < r.UsedCells(); ++c) {
            const TTableCell& cell = r.Cells[c];
            out += cell.BackColor == red ? "R" : cell.BackColor == blue ? "B" : "-";
            out += std::to_string(cell.Right) + " ";
        }
        return out + "h" + std::to_string(r.Height);
    };

    dress();
    EXPECT_TRUE(CopySelectedCellRows(*doc).empty()) << "a caret picks up no cells";
    SelectRange(1, 0, 1, 1);
    EXPECT_TRUE(CopySelectedCellRows(*doc).empty()) << "nor does text within a cell";
    SelectRange(1, 0, 2);
    const std::vector<TRowRecord> both = CopySelectedCellRows(*doc);
    ASSERT_EQ(both.size(), 1u);
    EXPECT_EQ(both[0].CellCount, 2);
    EXPECT_EQ(both[0].Cells[0].BackColor, red);
    SelectRange(2, 0, 2);
    const std::vector<TRowRecord> blueOnly = CopySelectedCellRows(*doc);
    ASSERT_EQ(blueOnly.size(), 1u);
    EXPECT_EQ(blueOnly[0].CellCount, 1);
    EXPECT_EQ(blueOnly[0].Cells[0].BackColor, blue);

    struct TCase {
        const char* What;
        const std::vector<TRowRecord>* Rows;
        Byte Mode;
        const char* Style;
        TDocRange Target;
        std::string Second, Third;  // the looks of rows 2 and 3 afterwards
    } cases[] = {
        {"two cells on two rows", &both, 0, "", Range(4, 0, 8), "R1000 B2000 h0", "R1000 B2000 h0"},
        {"one cell on a row's cells", &blueOnly, 0, "", Range(4, 0, 5), "B1000 B2000 h0", "-1000 -2000 h0"},
        {"the caret's cell", &both, 0, "", Range(5, 0, 5, 0), "-1000 R2000 h0", "-1000 -2000 h0"},
        {"whole rows carry the height", &both, 2, "", Range(7, 0, 9), "-1000 -2000 h0", "R1000 B2000 h-500"},
        {"outside the table", &both, 0, "", Range(10, 0, 10), "-1000 -2000 h0", "-1000 -2000 h0"},
        {"row ends alone", &both, 0, "", Range(6, 0, 6), "-1000 -2000 h0", "-1000 -2000 h0"},
        {"a style", &both, 0, "Normal", Range(4, 0, 8), "-1000 -2000 h0", "-1000 -2000 h0"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        dress();
        SelectRanges({c.Target});
        if (c.Target.Start.Par == c.Target.End.Par && c.Target.Start.Offset == c.Target.End.Offset) doc->Deselect(0);
        TFormatBrush brush;
        brush.Rows = *c.Rows;
        brush.Mode = c.Mode;
        brush.StyleName = c.Style;
        Perform(otApplyFormatBrush, {&brush});
        EXPECT_EQ(looks(0), "R1000 B2000 h-500") << "the picked-up row stays";
        EXPECT_EQ(looks(1), c.Second);
        EXPECT_EQ(looks(2), c.Third);
    }
}

}  // namespace

