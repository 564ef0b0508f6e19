// The table modes of the paste on a 3x3 table: a 2x2 table pasted as new
// rows, as new columns, over the cells from the caret's on (adding a row
// where the table ends and cells where a row does), and as the caret
// cell's contents; the pasted cells' looks go with them; the paste
// command chooses the mode from the copied table selection's kind; a row
// that would get too many cells refuses; each is undone in one step.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/paste/DocPaste.h"
#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "document/model/paste/PasteData.h"
#include "document/model/TableRow.h"
#include "foundation/system/Memory.h"
#include "foundation/settings/Options.h"
#include "panels/ClipboardManager.h"
#include "platform/gui/TestHooks.h"
#include "tests/document/model/PictureTestSupport.h"
#include "tests/document/model/TextTestSupport.h"

using namespace qrv::test;

namespace {

using TCells = std::vector<std::vector<std::string>>;

// Writes one row definition a row, with cell edges 1000 twips apart, then the cells' texts. {{"X",
// "Y"}} gives edges at 1000 and 2000 and the text "X\cell Y\cell \row". Rows may differ in length,
// as each has its own definition. The \pard behind the last row leaves the table before "after" is
// written.
AnsiString TableRtf(const TCells& rows, const char* after) {
    AnsiString rtf = "{\\rtf1\\ansi ";
    for (const auto& row : rows) {
        rtf += "\\trowd";
        for (size_t c = 0; c < row.size(); ++c) rtf += "\\cellx" + std::to_string(1000 * (c + 1));
        rtf += "\\pard\\intbl ";
        for (const std::string& cell : row) rtf += cell + "\\cell ";
        rtf += "\\row ";
    }
    return rtf + "\\pard " + after + "\\par}";
}

// Keeps a document that starts with a 3x3 table and ends with the paragraph "after". Tests put
// something on the clipboard, place the caret or selection, run the paste and compare Cells with
// the expected grid. Reset brings the document back to the start, so a table of cases can run in
// one test.
class PasteTables : public ::testing::Test {
protected:
    void SetUp() override {
        // Just the edit flags are changed, so they alone are saved here and restored in TearDown.
        savedEditFlags = Options.Edit.Flags;
        Options.Edit.Flags &= ~0x20;
        Reset();
    }
    void TearDown() override { Options.Edit.Flags = savedEditFlags; }

    // A 3x3 table made as the table command makes it, before "after".
    void Reset() {
        doc = std::make_unique<TDoc>(false);
        SetStoryText(*doc, {"after"});
        doc->Select(0, 0, 0, 0, 0);
        Integer rows = 3, columns = 3;
        doc->PerformOperation(otInsertTable, {&rows, &columns, nullptr});
        const std::vector<TTableRowSpan> spans = GetTableRowSpans(*doc, 0);
        // An ASSERT macro returns from the function it stands in, so Reset has to stay a void
        // function.
        ASSERT_EQ(spans.size(), 3u);
        // Filled from the last cell back to the first, so the paragraph indices taken before the
        // loop hold for the cells still to come, whatever typing does to the paragraphs behind.
        for (Integer r = 2; r >= 0; --r) {
            for (Integer c = 2; c >= 0; --c) {
                const Integer par = spans[size_t(r)].Cells[size_t(c)].First;
                doc->Select(par, 0, par, 0, 0);
                MakeDocPosition(par, 0, doc->Caret);
                TMemory text;
                // The column gives the letter and the row the number: r = 1 and c = 2 make "c2".
                text.AppendString(std::string(1, char('a' + c)) + std::to_string(r + 1));
                Word flags = 0;
                doc->PerformOperation(otInsertTypedText, {&text, &flags});
            }
        }
        // Forgets the steps that made and filled the table. A test can then expect that nothing is
        // left to undo once the paste has been taken back.
        doc->ClearUndo();
        ASSERT_EQ(Cells(), Original());
    }
    // The grid after Reset, and also what the undo of a paste has to bring back.
    static TCells Original() { return {{"a1", "b1", "c1"}, {"a2", "b2", "c2"}, {"a3", "b3", "c3"}}; }

    // Each cell's paragraphs' texts joined by "|".
    TCells Cells() const {
        TCells out;
        // Looks at the table at paragraph 0, where Reset puts it. The rows may have different
        // numbers of cells, so the result need not be a rectangle.
        for (const TTableRowSpan& row : GetTableRowSpans(*doc, 0)) {
            out.emplace_back();
            for (const TCellSpan& cell : row.Cells) {
                std::string text;
                // Last is the cell's last paragraph itself, not the one behind it, so a cell with
                // one paragraph has First equal to Last. A cell with "bX" and "Y" reads "bX|Y",
                // which shows a paste that put several paragraphs into one cell.
                for (Integer p = cell.First; p <= cell.Last; ++p) {
                    std::string codes = CodesOf(*doc, p);
                    codes.pop_back();
                    text += (p > cell.First ? "|" : "") + codes;
                }
                out.back().push_back(text);
            }
        }
        return out;
    }
    // Gives one letter a paragraph, so the whole structure of the story can be compared as a short
    // string. The table level decides first: on level 0 it is "p" whatever the last code is.
    // Inside a table the last code tells a cell's end and a row's end from an ordinary paragraph.
    std::string Roles() const {
        std::string out;
        for (Integer p = 0; p < doc->StoryCounts[stMain]; ++p) {
            const std::string codes = CodesOf(*doc, p);
            // Calling back on an empty string is undefined, so a paragraph without codes yields 0,
            // which matches neither end code.
            const char last = codes.empty() ? 0 : codes.back();
            if (doc->Par(p)->Format[psTableLevel] == 0) out += 'p';
            else out += last == ccCellEnd ? 'c' : last == ccRowEnd ? 'r' : 'i';
        }
        return out;
    }
    // Lists row ends as well. They have no text of their own, so an empty string in an expected
    // list can be a row end as well as an empty paragraph.
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (Integer p = 0; p < doc->StoryCounts[stMain]; ++p) {
            std::string codes = CodesOf(*doc, p);
            codes.pop_back();
            out.push_back(codes);
        }
        return out;
    }
    // The caret in row r, cell c, at offset.
    void CaretIn(size_t r, size_t c, Integer offset = 0) {
        // The cell is copied, not referenced, because the vector of spans is a temporary that is
        // gone when the statement ends. The offset counts within the cell's first paragraph.
        const TCellSpan cell = GetTableRowSpans(*doc, 0)[r].Cells[c];
        doc->Select(cell.First, offset, cell.First, offset, 0);
        doc->Caret.Par = cell.First;
        doc->Caret.Offset = offset;
    }
    // The command decides the mode. With pmPaste the paste picks it from the clipboard and the
    // selection; the other commands name a mode outright.
    void Run(Integer command) {
        TPasteData data;
        data.CommandId = command;
        doc->PerformOperation(otPaste, {&data});
    }
    // The kind says what was selected when the table was copied: 0 for cells, 1 for columns, 2 for
    // whole rows. It goes onto the clipboard as one byte with that value, not as a digit. A
    // negative kind leaves the entry out, as for a table copied elsewhere.
    void CopyTable(const TCells& rows, int kind) {
        TClipboardEntries entries{{MimeRtf, TableRtf(rows, "")}};
        if (kind >= 0) entries.push_back({"application/x-qrv-table-selection-type", AnsiString(1, char(kind))});
        WriteSystemClipboard(entries);
    }

    std::unique_ptr<TDoc> doc;
    Integer savedEditFlags = 0;
};

// Rows pasted as rows keep their own two cells beside rows of three. New columns go just into as
// many rows as were pasted, so the third row stays as it was. Pasting over cells adds what is
// lacking: at row 2, cell 0 the new last row gets "Z", "W" and an empty cell; at row 2, cell 2 it
// gets two empty cells in front.
TEST_F(PasteTables, EachModeOnAThreeByThreeTable) {
    const TCells pasted = {{"X", "Y"}, {"Z", "W"}};
    struct TCase {
        const char* Name;
        Integer Command;
        size_t Row, Cell;
        // Matters for the cell contents case, where offset 1 splits "b2": "X" joins the "b", each
        // further pasted cell becomes a paragraph, and the "2" ends up in one of its own.
        Integer Offset;
        TCells After;
    } cases[] = {
        {"as new rows before the caret's row", pmPasteAsNewRows, 1, 1, 0,
         {{"a1", "b1", "c1"}, {"X", "Y"}, {"Z", "W"}, {"a2", "b2", "c2"}, {"a3", "b3", "c3"}}},
        {"as new columns at the caret's cell", pmPasteAsNewColumns, 0, 1, 0,
         {{"a1", "X", "Y", "b1", "c1"}, {"a2", "Z", "W", "b2", "c2"}, {"a3", "b3", "c3"}}},
        {"over the cells from the caret's", pmPasteCells, 1, 1, 0,
         {{"a1", "b1", "c1"}, {"a2", "X", "Y"}, {"a3", "Z", "W"}}},
        {"over the cells, a row added", pmPasteCells, 2, 0, 0,
         {{"a1", "b1", "c1"}, {"a2", "b2", "c2"}, {"X", "Y", "c3"}, {"Z", "W", ""}}},
        {"over the cells, cells added at the rows' ends", pmPasteCells, 1, 2, 0,
         {{"a1", "b1", "c1"}, {"a2", "b2", "X", "Y"}, {"a3", "b3", "Z", "W"}}},
        {"over the cells, a row and cells added", pmPasteCells, 2, 2, 0,
         {{"a1", "b1", "c1"}, {"a2", "b2", "c2"}, {"a3", "b3", "X", "Y"}, {"", "", "Z", "W"}}},
        {"as the cell's contents", pmPasteAsCellContents, 1, 1, 1,
         {{"a1", "b1", "c1"}, {"a2", "bX|Y|Z|W|2", "c2"}, {"a3", "b3", "c3"}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Reset();
        // No kind is given, so the command alone decides what happens to the table.
        CopyTable(pasted, -1);
        CaretIn(c.Row, c.Cell, c.Offset);
        Run(c.Command);
        EXPECT_EQ(Cells(), c.After);
        // The paragraph behind the table must remain the story's last and must not be drawn into
        // the table.
        EXPECT_EQ(CodesOf(*doc, doc->StoryCounts[stMain] - 1).substr(0, 5), "after");
        // Every row's record has as many cells as its text.
        for (const TTableRowSpan& row : GetTableRowSpans(*doc, 0)) {
            // A row's record is found through the paragraph that ends the row. It is kept apart
            // from the text, so a paste that adds cells has to change both, and this checks that
            // the two agree.
            const TTableRow* record = doc->GetTableRow(row.EndPar);
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->Record.UsedCells(), static_cast<Integer>(row.Cells.size()));
            // Edges either all unset (spread evenly when laid out) or
            // growing from left to right.
            const TRowRecord& r = record->Record;
            // The first cell speaks for the row: if its edge is unset the others must be unset
            // too, otherwise each edge has to lie to the right of the one before. A mixture of
            // both fails.
            const bool unset = r.Cells[0].Right == UndefinedAttr;
            for (Integer k = 1; k < r.UsedCells(); ++k) {
                if (unset) EXPECT_EQ(r.Cells[k].Right, UndefinedAttr);
                else EXPECT_GT(r.Cells[k].Right, r.Cells[k - 1].Right);
            }
        }
        ASSERT_TRUE(doc->CanUndo());
        doc->Undo(true);
        EXPECT_EQ(Cells(), Original());
        for (const TTableRowSpan& row : GetTableRowSpans(*doc, 0))
            EXPECT_EQ(doc->GetTableRow(row.EndPar)->Record.UsedCells(), 3);
        // Nothing is left to undo after one Undo, so the whole paste, with its added rows and
        // cells, was a single step.
        EXPECT_FALSE(doc->CanUndo());
    }
}

// The same copied columns act differently by the caret's row: in the first row they are inserted
// as new columns, further down they replace cells. Cells go over cells wherever the caret is, and
// whole rows, or a table without a kind, become new rows before the caret's.
TEST_F(PasteTables, PasteChoosesTheModeFromTheCopiedSelection) {
    const TCells pasted = {{"X", "Y"}};
    struct TCase {
        const char* Name;
        int Kind;
        size_t Row, Cell;
        TCells After;
    } cases[] = {
        {"cells go over cells", 0, 1, 1, {{"a1", "b1", "c1"}, {"a2", "X", "Y"}, {"a3", "b3", "c3"}}},
        {"columns in the first row are new columns", 1, 0, 2,
         {{"a1", "b1", "X", "Y", "c1"}, {"a2", "b2", "c2"}, {"a3", "b3", "c3"}}},
        {"columns below it go over cells", 1, 1, 0, {{"a1", "b1", "c1"}, {"X", "Y", "c2"}, {"a3", "b3", "c3"}}},
        {"whole rows are new rows", 2, 2, 1, {{"a1", "b1", "c1"}, {"a2", "b2", "c2"}, {"X", "Y"}, {"a3", "b3", "c3"}}},
        {"a table from elsewhere is new rows", -1, 0, 0,
         {{"X", "Y"}, {"a1", "b1", "c1"}, {"a2", "b2", "c2"}, {"a3", "b3", "c3"}}},
    };
    // From the clipboard, and from a file a selection was saved to (a clip
    // of the clip library), which tells what the selection was.
    for (const TCase& c : cases) {
        for (const bool fromFile : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (fromFile ? ", from a file" : ", from the clipboard"));
            Reset();
            // CommandId is left at its default here, so the paste has to choose the mode by
            // itself.
            TPasteData data;
            if (fromFile) {
                AnsiString rtf = TableRtf(pasted, "");
                // A file has no clipboard entry for the kind, so it is written into the RTF as
                // \tblseltype with a decimal number. The insertion point is the length of the
                // header, directly behind "\ansi ".
                if (c.Kind >= 0) rtf.insert(std::strlen("{\\rtf1\\ansi "), "{\\info\\tblseltype" + std::to_string(c.Kind) + "}");
                data.Source = psFile;
                data.FileName = qrv::test::WriteSandboxFile("clip.rtf", std::vector<Byte>(rtf.begin(), rtf.end()));
            } else {
                CopyTable(pasted, c.Kind);
            }
            CaretIn(c.Row, c.Cell);
            // Called directly and not through Run, because Run makes its own paste data and could
            // not name a file.
            doc->PerformOperation(otPaste, {&data});
            EXPECT_EQ(Cells(), c.After);
        }
    }
    // Text pasted into a cell stays in the cell.
    Reset();
    WriteSystemClipboard({{MimeRtf, "{\\rtf1\\ansi one\\par two}"}});
    // Offset 2 is behind "a1", so "one" continues that paragraph and "two" becomes a second one in
    // the same cell.
    CaretIn(0, 0, 2);
    Run(pmPaste);
    EXPECT_EQ(Cells(), (TCells{{"a1one|two", "b1", "c1"}, {"a2", "b2", "c2"}, {"a3", "b3", "c3"}}));
}

// Values fill the block in reading order and start again when they run out: "X", "Y" over two rows
// of three give X Y X and then Y X Y. The line end closing "p\r\nq\r\n" does not count as a third,
// empty value, so the third cell gets "p" again.
TEST_F(PasteTables, ASelectionOfCellsTakesTheContentCellByCell) {
    struct TCase {
        const char* Name;
        TClipboardEntries Clipboard;
        // Both ends are included, so rows 1 to 2 with cells 0 to 2 make a block of six cells.
        size_t FirstRow, LastRow, FirstCell, LastCell;
        TCells After;
    } cases[] = {
        {"a table over a block of cells", {{MimeRtf, TableRtf({{"X", "Y"}, {"Z", "W"}}, "")}}, 0, 1, 1, 2,
         {{"a1", "X", "Y"}, {"a2", "Z", "W"}, {"a3", "b3", "c3"}}},
        {"fewer pasted cells start again from the first", {{MimeRtf, TableRtf({{"X", "Y"}}, "")}}, 1, 2, 0, 2,
         {{"a1", "b1", "c1"}, {"X", "Y", "X"}, {"Y", "X", "Y"}}},
        {"tab-separated values one a cell", {{MimeText, "1\t2\t3"}}, 0, 1, 0, 2,
         {{"1", "2", "3"}, {"1", "2", "3"}, {"a3", "b3", "c3"}}},
        {"tab-separated values copied with their formats", {{MimeRtf, "{\\rtf1\\ansi 1\\tab 2\\tab 3\\par}"}}, 0, 1, 0, 2,
         {{"1", "2", "3"}, {"1", "2", "3"}, {"a3", "b3", "c3"}}},
        {"lines one a cell, cycling", {{MimeText, "p\r\nq\r\n"}}, 2, 2, 0, 2,
         {{"a1", "b1", "c1"}, {"a2", "b2", "c2"}, {"p", "q", "p"}}},
        {"a single cell", {{MimeText, "only"}}, 1, 1, 1, 1, {{"a1", "b1", "c1"}, {"a2", "only", "c2"}, {"a3", "b3", "c3"}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Reset();
        WriteSystemClipboard(c.Clipboard);
        const std::vector<TTableRowSpan> rows = GetTableRowSpans(*doc, 0);
        for (size_t r = c.FirstRow; r <= c.LastRow; ++r) {
            const TCellSpan& from = rows[r].Cells[c.FirstCell];
            const TCellSpan& to = rows[r].Cells[c.LastCell];
            TDocRange range;
            // Runs to the end of the last cell's last paragraph, so the cells are covered
            // completely.
            MakeDocRange(from.First, 0, to.Last, doc->GetParLength(to.Last), range);
            // Select replaces whatever was selected, so it can serve for the first row alone. The
            // rows below are appended, which gives one range a row.
            if (r == c.FirstRow) {
                doc->Select(range.Start.Par, range.Start.Offset, range.End.Par, range.End.Offset, 0);
                doc->Caret = range.End;
            } else {
                doc->Selection->InsertItem(doc->Selection->GetCount(), range);
            }
        }
        // The ranges have to be recognised as a block of cells first; otherwise the paste would
        // treat them as ordinary stretches of text and the case would test something else.
        ASSERT_TRUE(doc->IsCellSelection(*doc->Selection));
        Run(pmPaste);
        EXPECT_EQ(Cells(), c.After);
        EXPECT_EQ(CodesOf(*doc, doc->StoryCounts[stMain] - 1).substr(0, 5), "after");
        ASSERT_TRUE(doc->CanUndo());
        doc->Undo(true);
        EXPECT_EQ(Cells(), Original());
    }
}

// Values pasted into a block of cells that holds a vertical merge: the
// merge takes one value in its top cell, the cells it covers none.
TEST_F(PasteTables, AVerticalMergeAmongTheSelectedCellsTakesOneValue) {
    // Both cells of the merge are marked Merged and the upper one MergeFirst as well. The block is
    // a1, b1, a2, b2 with three values: "p" goes to the top cell, "q" to b1, a2 is covered and
    // passed over, and "r" goes to b2. The covered cell keeps its "a2".
    std::vector<TTableRowSpan> rows = GetTableRowSpans(*doc, 0);
    doc->GetTableRow(rows[0].EndPar)->Record.Cells[0].MergeFirst = true;
    doc->GetTableRow(rows[0].EndPar)->Record.Cells[0].Merged = true;
    doc->GetTableRow(rows[1].EndPar)->Record.Cells[0].Merged = true;
    TDocRange second;
    MakeDocRange(rows[1].Cells[0].First, 0, rows[1].Cells[1].Last, doc->GetParLength(rows[1].Cells[1].Last), second);
    doc->Select(rows[0].Cells[0].First, 0, rows[0].Cells[1].Last, doc->GetParLength(rows[0].Cells[1].Last), 0);
    doc->Selection->InsertItem(1, second);
    // The caret goes to the end of the last range, as if the block had been selected downwards.
    doc->Caret = second.End;
    ASSERT_TRUE(doc->IsCellSelection(*doc->Selection));
    WriteSystemClipboard({{MimeText, "p\r\nq\r\nr"}});
    Run(pmPaste);
    EXPECT_EQ(Cells(), (TCells{{"p", "q", "c1"}, {"a2", "r", "c2"}, {"a3", "b3", "c3"}}));
    doc->Undo(true);
    EXPECT_EQ(Cells(), Original());
}

// Copied whole rows pasted over whole selected rows take their place:
// the table gets the copied rows as they were, not their cells poured
// into the selected ones.
TEST_F(PasteTables, WholeRowsPastedOverWholeRowsReplaceThem) {
    // Both sides have to say "whole rows": the kind on the clipboard here, and the selection
    // checked below.
    CopyTable({{"X", "Y"}}, TDoc::tskRows);
    const std::vector<TTableRowSpan> rows = GetTableRowSpans(*doc, 0);
    // The range reaches through the row-end paragraph. Stopping at the last cell would select the
    // row's cells and not the row.
    doc->Select(rows[1].First, 0, rows[1].EndPar, doc->GetParLength(rows[1].EndPar), 0);
    doc->Caret = doc->Selection->GetItem(0)->End;
    ASSERT_EQ(doc->GetTableSelectionKind(), TDoc::tskRows);
    Run(pmPaste);
    // The new row has two cells, where filling the selected cells would have left three.
    EXPECT_EQ(Cells(), (TCells{{"a1", "b1", "c1"}, {"X", "Y"}, {"a3", "b3", "c3"}}));
    EXPECT_EQ(CodesOf(*doc, doc->StoryCounts[stMain] - 1).substr(0, 5), "after");
    doc->Undo(true);
    EXPECT_EQ(Cells(), Original());
}

TEST_F(PasteTables, PastedCellsGiveTheTargetCellsTheirLooks) {
    // Two cells aligned at the bottom, the second shaded red.
    const AnsiString rtf =
        "{\\rtf1\\ansi {\\colortbl;\\red255\\green0\\blue0;}\\trowd\\clvertalb\\cellx1000"
        "\\clvertalb\\clcbpat1\\cellx2000\\pard\\intbl X\\cell Y\\cell \\row \\pard \\par}";
    // Describes a row as one number a cell for the vertical alignment, with "r" added where the
    // background is red. Bottom alignment comes out as 2, and red is the low byte of the colour.
    // "0 2 2r" is thus an untouched cell followed by the two pasted ones.
    const auto looks = [&](size_t r) {
        std::string out;
        const TRowRecord& record = doc->GetTableRow(GetTableRowSpans(*doc, 0)[r].EndPar)->Record;
        for (Integer c = 0; c < record.UsedCells(); ++c)
            out += std::string(c ? " " : "") + std::to_string(record.Cells[c].VerticalAlignment) +
                   (record.Cells[c].BackColor == Integer(0x0000FF) ? "r" : "");
        return out;
    };
    struct TCase {
        const char* Name;
        bool Select;  // over the cells b2..c3, else at the caret in b2
        std::vector<std::string> Looks;
    } cases[] = {
        {"pasting cells", false, {"0 0 0", "0 2 2r", "0 0 0"}},
        {"a table over selected cells, again from the first", true, {"0 0 0", "0 2 2r", "0 2 2r"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Reset();
        // Edges of its own for every row (a new table has none until laid
        // out).
        std::vector<Integer> edges;
        for (const TTableRowSpan& row : GetTableRowSpans(*doc, 0))
            for (Integer k = 0; k < 3; ++k) {
                // Each row gets the edges 1500, 3000 and 4500. The pasted cells have 1000 and
                // 2000, so edges taken over from them would show in the comparison below.
                doc->GetTableRow(row.EndPar)->Record.Cells[k].Right = 1500 * (k + 1);
                edges.push_back(1500 * (k + 1));
            }
        WriteSystemClipboard({{MimeRtf, rtf}});
        if (c.Select) {
            // The block is b2, c2, b3 and c3, while the pasted table has a single row. The cells
            // start again for the second row, and their looks have to be repeated along with them.
            const std::vector<TTableRowSpan> rows = GetTableRowSpans(*doc, 0);
            TDocRange second, third;
            MakeDocRange(rows[1].Cells[1].First, 0, rows[1].Cells[2].Last, doc->GetParLength(rows[1].Cells[2].Last), second);
            MakeDocRange(rows[2].Cells[1].First, 0, rows[2].Cells[2].Last, doc->GetParLength(rows[2].Cells[2].Last), third);
            doc->Select(second.Start.Par, 0, second.End.Par, second.End.Offset, 0);
            doc->Selection->InsertItem(1, third);
            doc->Caret = third.End;
            ASSERT_TRUE(doc->IsCellSelection(*doc->Selection));
            Run(pmPaste);
        } else {
            CaretIn(1, 1);
            Run(pmPasteCells);
        }
        // The looks mean something only if the text arrived in the right cell, so this is checked
        // first and ends the test when it fails.
        ASSERT_EQ(Cells()[1][1], "X");
        EXPECT_EQ((std::vector<std::string>{looks(0), looks(1), looks(2)}), c.Looks);
        std::vector<Integer> after;
        for (const TTableRowSpan& row : GetTableRowSpans(*doc, 0))
            for (Integer k = 0; k < 3; ++k) after.push_back(doc->GetTableRow(row.EndPar)->Record.Cells[k].Right);
        EXPECT_EQ(after, edges) << "the target cells keep their edges";
        // One undo has to bring back the cell looks as well, though they are kept in the row
        // records and not in the text.
        doc->Undo(true);
        EXPECT_EQ(Cells(), Original());
        EXPECT_EQ((std::vector<std::string>{looks(0), looks(1), looks(2)}),
                  (std::vector<std::string>{"0 0 0", "0 0 0", "0 0 0"}));
    }
}

TEST_F(PasteTables, ARangeAcrossCellsOfAMultipleSelectionIsReplacedCellByCell) {
    // From "a1" after its "a" to "b1" before its "1", and "af" of "after".
    const std::vector<TTableRowSpan> rows = GetTableRowSpans(*doc, 0);
    const Integer last = doc->StoryCounts[stMain] - 1;
    // (Set as it is: selecting across cells would take whole cells.)
    TDocRange across, after;
    // Covers the "1" of "a1" and the "b" of "b1". Each cell loses its own part and gets the text
    // in its place: "a" and "X" in the first, "X" and "1" in the second. The boundary between the
    // cells stays.
    MakeDocRange(rows[0].Cells[0].First, 1, rows[0].Cells[1].First, 1, across);
    MakeDocRange(last, 0, last, 2, after);
    doc->Selection->SetCount(2);
    *doc->Selection->GetItem(0) = across;
    *doc->Selection->GetItem(1) = after;
    doc->Caret = after.End;
    // Makes sure that this is the route for ordinary ranges and not the one for a block of cells.
    ASSERT_FALSE(doc->IsCellSelection(*doc->Selection));
    WriteSystemClipboard({{MimeText, "X"}});
    Run(pmPaste);
    EXPECT_EQ(Cells(), (TCells{{"aX", "X1", "c1"}, {"a2", "b2", "c2"}, {"a3", "b3", "c3"}}));
    // The second range took "af" from "after", so "X" is followed by "ter".
    EXPECT_EQ(CodesOf(*doc, doc->StoryCounts[stMain] - 1).substr(0, 4), "Xter");
    doc->Undo(true);
    EXPECT_EQ(Cells(), Original());
}

TEST_F(PasteTables, TextPastedIntoSelectedCellsTakesTheCellsParagraphFormat) {
    std::vector<TTableRowSpan> rows = GetTableRowSpans(*doc, 0);
    // Alignment 1 differs from the default 0, and the plain text on the clipboard says nothing
    // about alignment. If the cells still have 1 afterwards, it can only have come from the cells
    // themselves.
    for (size_t c = 1; c <= 2; ++c)
        for (Integer p = rows[1].Cells[c].First; p <= rows[1].Cells[c].Last; ++p) doc->Par(p)->Format[psAlignment] = 1;
    // These refer into rows and become invalid when rows is read again after the paste; they are
    // not used beyond that point.
    const TCellSpan& from = rows[1].Cells[1];
    const TCellSpan& to = rows[1].Cells[2];
    doc->Select(from.First, 0, to.Last, doc->GetParLength(to.Last), 0);
    MakeDocPosition(to.Last, doc->GetParLength(to.Last), doc->Caret);
    ASSERT_TRUE(doc->IsCellSelection(*doc->Selection));
    WriteSystemClipboard({{MimeText, "p\r\nq\r\n"}});
    Run(pmPaste);
    EXPECT_EQ(Cells(), (TCells{{"a1", "b1", "c1"}, {"a2", "p", "q"}, {"a3", "b3", "c3"}}));
    rows = GetTableRowSpans(*doc, 0);
    for (size_t c = 1; c <= 2; ++c)
        for (Integer p = rows[1].Cells[c].First; p <= rows[1].Cells[c].Last; ++p)
            EXPECT_EQ(doc->Par(p)->Format[psAlignment], 1) << "cell " << c;
    // The cell beside the selection was never given the alignment and must not pick it up.
    EXPECT_EQ(doc->Par(rows[1].Cells[0].First)->Format[psAlignment], 0);
}

TEST_F(PasteTables, PastedCellsGoUnderTheCaretsCellInRowsOfOtherShapes) {
    // The second row's second cell ends where the caret's cell starts: the
    // pasted cell goes into its third.
    const std::vector<Integer> shapes[] = {{1500, 3000, 4500}, {1000, 1500, 4500}, {1500, 3000, 4500}};
    // The caret's cell reaches from 1500 to 3000. In the second row the cells reach to 1000, 1500
    // and 4500, so the one that starts at 1500 is the third and takes "Y". Going by the cell's
    // number would have put it over "b2".
    const std::vector<TTableRowSpan> rows = GetTableRowSpans(*doc, 0);
    for (size_t r = 0; r < 3; ++r)
        for (Integer k = 0; k < 3; ++k) doc->GetTableRow(rows[r].EndPar)->Record.Cells[k].Right = shapes[r][size_t(k)];
    CopyTable({{"X"}, {"Y"}}, -1);
    CaretIn(0, 1);
    Run(pmPasteCells);
    EXPECT_EQ(Cells(), (TCells{{"a1", "X", "c1"}, {"a2", "b2", "Y"}, {"a3", "b3", "c3"}}));
    doc->Undo(true);
    EXPECT_EQ(Cells(), Original());
}

// Body paragraphs pasted at a caret in a cell or over a selection in it
// become paragraphs of the cell: "p" a paragraph outside a table, "i" one
// inside a cell, "c" a cell's last, "r" a row end.
TEST_F(PasteTables, ParagraphsPastedIntoACellStayInTheCell) {
    // The table document has "ab", an empty paragraph, "xy", "zw", a row end and "after" as
    // paragraphs 0 to 5. The selection is given in these indices, so 2 and 1 is the place between
    // "x" and "y".
    struct TCase {
        const char* Name;
        Integer StartPar, StartOffset, EndPar, EndOffset;
        const char* Roles;
        std::vector<std::string> Texts;
    } cases[] = {
        {"at a caret", 2, 1, 2, 1, "ppiicrp", {"ab", "", "xab", "y", "zw", "", "after"}},
        {"over part of a paragraph", 2, 1, 2, 2, "ppiicrp", {"ab", "", "xab", "", "zw", "", "after"}},
        {"over a paragraph's end", 2, 1, 3, 0, "ppicrp", {"ab", "", "xab", "zw", "", "after"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // "ab" and an empty paragraph before a one-cell table holding "xy"
        // and "zw".
        doc = std::make_unique<TDoc>(false);
        SetStoryText(*doc, {"ab", "", "after"});
        doc->Select(2, 0, 2, 0, 0);
        MakeDocPosition(2, 0, doc->Caret);
        // One variable serves as both the row and the column count, which makes a table of a
        // single cell.
        Integer one = 1;
        doc->PerformOperation(otInsertTable, {&one, &one, nullptr});
        doc->Select(2, 0, 2, 0, 0);
        MakeDocPosition(2, 0, doc->Caret);
        TMemory typed;
        // The \r splits the typed text into two paragraphs of the same cell; "zw" then carries the
        // cell's end.
        typed.AppendString("xy\rzw");
        Word flags = 0;
        doc->PerformOperation(otInsertTypedText, {&typed, &flags});
        ASSERT_EQ(Roles(), "ppicrp");
        // Ends at the start of the empty paragraph, so the copy is "ab" with its paragraph end and
        // nothing more. Pasted behind the "x" it gives "xab", and whatever followed starts a new
        // paragraph.
        doc->Select(0, 0, 1, 0, 0);
        ASSERT_TRUE(GetClipboardManager().CopySelection(*doc));
        doc->Select(c.StartPar, c.StartOffset, c.EndPar, c.EndOffset, 0);
        MakeDocPosition(c.StartPar, c.StartOffset, doc->Caret);
        // Making the table and typing left steps of their own in the undo list, so it cannot be
        // expected to be empty after the Undo. Comparing the index shows that the paste added
        // exactly one step.
        const Integer steps = doc->UndoIndex;
        Run(pmPaste);
        EXPECT_EQ(Roles(), c.Roles);
        EXPECT_EQ(Texts(), c.Texts);
        doc->Undo(true);
        EXPECT_EQ(doc->UndoIndex, steps);
        EXPECT_EQ(Roles(), "ppicrp");
    }
}

// 62 new columns beside the existing three would make 65 cells in a row. Pasted over cells from
// the third on, they would still make 64, two in front and 62 pasted. Both are refused with a
// message, and the table stays as it was.
TEST_F(PasteTables, TooManyColumnsAreRefused) {
    TCells wide(1);
    for (int i = 0; i < 62; ++i) wide[0].push_back("w");
    CopyTable(wide, 1);
    CaretIn(0, 0);
    QueueModalAnswer(1);
    Run(pmPasteAsNewColumns);
    EXPECT_FALSE(HasModalAnswer()) << "the refusal was not shown";
    // Drops an answer that was not taken, so a missing message in the first half cannot affect the
    // second.
    ClearModalAnswers();
    EXPECT_EQ(Cells(), Original());
    CaretIn(0, 2);
    QueueModalAnswer(1);
    Run(pmPasteCells);
    EXPECT_FALSE(HasModalAnswer()) << "the refusal was not shown";
    ClearModalAnswers();
    EXPECT_EQ(Cells(), Original());
}

TEST_F(PasteTables, CopiedWholeColumnsKeepOnlyThoseColumns) {
    struct TCase {
        const char* Name;
        std::vector<size_t> Columns;
        TCells Copied;
    } cases[] = {
        {"the middle column", {1}, {{"b1"}, {"b2"}, {"b3"}}},
        {"the first and the last", {0, 2}, {{"a1", "c1"}, {"a2", "c2"}, {"a3", "c3"}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Reset();
        // One range a selected cell, row by row, as a column selection is.
        const std::vector<TTableRowSpan> spans = GetTableRowSpans(*doc, 0);
        TCompoundFragment cells;
        // One range for each chosen cell: three rows with two columns make six, in the order a1,
        // c1, a2, c2, a3, c3.
        cells.SetCount(static_cast<Integer>(spans.size() * c.Columns.size()));
        Integer n = 0;
        for (const TTableRowSpan& row : spans) {
            for (size_t column : c.Columns) {
                const TCellSpan& cell = row.Cells[column];
                MakeDocRange(cell.First, 0, cell.Last, doc->GetParLength(cell.Last), *cells.GetItem(n++));
            }
        }
        doc->Selection->Assign(cells);
        // Kind 1 is a selection of columns. The ranges have to be recognised as that, and the
        // clipboard must then report the same kind, or the copy would be taken for loose cells.
        ASSERT_EQ(doc->GetTableSelectionKind(), 1);
        ASSERT_TRUE(GetClipboardManager().CopySelection(*doc));
        EXPECT_EQ(GetClipboardManager().GetTableSelectionType(), 1);

        // Pasted into an empty document the copy is a table of those
        // columns alone.
        doc = std::make_unique<TDoc>(false);
        // The clipboard keeps the copy although the document it came from has just been replaced.
        Run(pmPaste);
        EXPECT_EQ(Cells(), c.Copied);
        for (const TTableRowSpan& row : GetTableRowSpans(*doc, 0))
            EXPECT_EQ(doc->GetTableRow(row.EndPar)->Record.UsedCells(), static_cast<Integer>(c.Columns.size()));
    }
}

// The RTF stops right behind the last \row, with no paragraph to follow the table. The final row
// has to arrive complete all the same.
TEST_F(PasteTables, ATableWithNothingAfterItKeepsItsLastRow) {
    // Replaces the table that SetUp made with an empty document, so the cells read below come from
    // the paste alone.
    doc = std::make_unique<TDoc>(false);
    WriteSystemClipboard({{MimeRtf, "{\\rtf1\\ansi \\trowd\\cellx1000\\cellx2000\\intbl x1\\cell y1\\cell\\row "
                                    "\\trowd\\cellx1000\\cellx2000\\intbl x2\\cell y2\\cell\\row}"}});
    Run(pmPaste);
    EXPECT_EQ(Cells(), (TCells{{"x1", "y1"}, {"x2", "y2"}}));
}

}  // namespace
