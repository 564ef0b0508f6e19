// The table row of a Word DOC row end's properties: the row definition
// with its cell descriptors, borders of the three widths, shading, merges,
// paddings, the table's width, column insertions, deletions and widths,
// and damaged operands; and a table written by the DOC writer reads back
// with the same row record.

#include <gtest/gtest.h>

#include <array>

#include "formats/import/doc/DocRowProps.h"
#include "foundation/styles/TabManager.h"
#include "tests/formats/export/DocTestSupport.h"
#include "tests/formats/export/RtfTestSupport.h"

using namespace qrv::test;

namespace {

// Properties in the order given, each applied as the reader applies it.
class TRowSprms {
public:
    // Lays one property out as it stands in a file: the opcode with its low byte first, then the
    // operand. The item is recorded before the bytes go in, because g_.size() + 2 is where the
    // operand is about to start. The first operand thus starts at 2 and, if it is two bytes long,
    // the next one at 6.
    TRowSprms& Add(Word opcode, std::vector<Byte> operand) {
        items_.push_back({opcode, g_.size() + 2, operand.size()});
        g_.push_back(Byte(opcode & 0xFF));
        g_.push_back(Byte(opcode >> 8));
        g_.insert(g_.end(), operand.begin(), operand.end());
        return *this;
    }
    // Replays the recorded properties in order on fresh row properties, so one builder can be used
    // several times. The cellsRead count matters where no row definition was applied, as the last
    // case of the damaged operands test shows.
    TRowRecord Make(bool word97 = true, Integer cellsRead = 0) const {
        TDocRowProps row;
        row.Reset(word97);
        // An operand that begins with its own length is passed with that length: i.Op points at
        // the length byte and i.Length counts it.
        for (const TItem& i : items_) row.Apply(i.Opcode, g_, i.Op, i.Length);
        TRowRecord record;
        row.Make(cellsRead, record);
        return record;
    }

private:
    // Holds offsets into g_ rather than pointers, because later Add calls may move the buffer.
    struct TItem {
        Word Opcode;
        std::size_t Op, Length;
    };
    std::vector<Byte> g_;
    std::vector<TItem> items_;
};

// A Word 97 border: eighths of a point, type, colour number.
LongWord Brc80(Integer eighths, Integer type, Integer ico) { return LongWord(eighths) | LongWord(type) << 8 | LongWord(ico) << 16; }

// A Word 97 row definition: the edges, then per cell its flags and four
// borders (top, left, bottom, right).
std::vector<Byte> DefTable(const std::vector<Integer>& edges, const std::vector<std::pair<Integer, std::array<LongWord, 4>>>& cells) {
    // The count byte is the number of edges less one, so edges must hold at least one value: {0,
    // 1000, 2500} writes a count of 2.
    std::vector<Byte> body;
    body.push_back(Byte(edges.size() - 1));
    for (const Integer e : edges) Put16(body, e);
    for (const auto& [flags, borders] : cells) {
        Put16(body, flags);
        // A second word that stays zero. Together with the flags and the four borders a cell takes
        // 2 + 2 + 16 = 20 bytes.
        Put16(body, 0);
        for (const LongWord b : borders) Put32(body, b);
    }
    std::vector<Byte> operand;
    // The stored length is one more than the bytes that follow it. Three edges and two cells give
    // a body of 1 + 6 + 40 = 47 bytes and a stored length of 48.
    Put16(operand, Integer(body.size()) + 1);
    operand.insert(operand.end(), body.begin(), body.end());
    return operand;
}

// Puts a one-byte length in front, so the body may hold at most 255 bytes. The parameter is a copy
// and the caller's list stays as it was.
std::vector<Byte> WithLength(std::vector<Byte> body) {
    body.insert(body.begin(), Byte(body.size()));
    return body;
}

// The left edge followed by the right edge of each cell, so a row of two cells gives three values
// and one comparison covers the whole geometry.
std::vector<Integer> Rights(const TRowRecord& r) {
    std::vector<Integer> rights{r.Left};
    for (Integer c = 0; c < r.CellCount; ++c) rights.push_back(r.Cells[c].Right);
    return rights;
}

// Four zero borders, which read as "not set" (style 0). That differs from 0xFFFFFFFF, which reads
// as an explicit "none" (style 255).
const std::array<LongWord, 4> NoBorders = {0, 0, 0, 0};

// The cell flags used here: 0x0020 is merged, 0x0040 the first cell of a merge, 0x4000 a relative
// width, and the bits from 7 up hold the vertical alignment, so 2 << 7 reads back as 2.
TEST(DocRowProps, RowDefinitionGivesEdgesBordersMergesAndAlignment) {
    // The first property carries 100 and comes back as both side margins, while the row's left
    // edge stays at the 0 of the definition.
    const TRowRecord r =
        TRowSprms()
            .Add(0x9602, {100, 0})
            .Add(0xD608, DefTable({0, 1000, 2500},
                                  {{0x0040 | 0x0020 | (1 << 7), {Brc80(8, 3, 6), 0xFFFFFFFF, 0, Brc80(16, 30, 0)}},
                                   {0x4000 | 0x0020 | (2 << 7), NoBorders}}))
            .Make();
    EXPECT_EQ(Rights(r), (std::vector<Integer>{0, 1000, 2500}));
    EXPECT_EQ(r.Margins[tbLeft], 100);
    EXPECT_EQ(r.Margins[tbRight], 100);
    const TTableCell& first = r.Cells[0];
    EXPECT_TRUE(first.MergeFirst && first.Merged);
    EXPECT_EQ(first.VerticalAlignment, 1);
    EXPECT_FALSE(first.RelativeWidth);
    // Widths arrive in eighths of a point and are kept in twips, 2.5 for an eighth: 8 gives 20 and
    // 16 gives 40. Colours keep red in the low byte, so red is 0x0000FF, and colour number 0 is
    // the automatic colour.
    const struct {
        int Side;
        Integer Width, Style, Color;
    } borders[] = {
        {tbTop, 20, 3, 0x0000FF},       // a double red line of one point
        {tbLeft, 0, 255, AutoColor},    // none
        {tbBottom, 0, 0, 0},            // not set: the table's border
        {tbRight, 40, 1, AutoColor},    // an unknown type is a single line
    };
    for (const auto& b : borders) {
        SCOPED_TRACE(b.Side);
        EXPECT_EQ(first.Borders[b.Side].Width, b.Width);
        EXPECT_EQ(first.Borders[b.Side].Style, b.Style);
        EXPECT_EQ(first.Borders[b.Side].Color, b.Color);
    }
    const TTableCell& second = r.Cells[1];
    EXPECT_TRUE(second.Merged && !second.MergeFirst);
    EXPECT_TRUE(second.RelativeWidth);
    EXPECT_EQ(second.VerticalAlignment, 2);
}

TEST(DocRowProps, TableBordersOfEachWidth) {
    std::vector<Byte> b80, b2000;
    // Six different widths, 4, 8, 12 and so on in eighths, show that no two sides are swapped:
    // they read back as 10, 20, 30 and so on.
    for (Integer i = 0; i < 6; ++i) Put32(b80, Brc80(4 * (i + 1), 1, 2));
    // The eight-byte border puts its full colour before the older four-byte word. That word has
    // colour number 0 here, so an expected 0x123456 can come from the first half only. The last
    // border has all bits set and must read as "none".
    for (Integer i = 0; i < 6; ++i) {
        Put32(b2000, 0x123456);
        Put32(b2000, i == 5 ? 0xFFFFFFFF : Brc80(8, 7, 0));
    }
    const TRowRecord r80 = TRowSprms().Add(0xD605, WithLength(b80)).Make();
    // Top, left, bottom, right, inside horizontal, inside vertical.
    const int order[6] = {tbTop, tbLeft, tbBottom, tbRight, tbInsideHorizontal, tbInsideVertical};
    for (Integer i = 0; i < 6; ++i) {
        EXPECT_EQ(r80.Borders[order[i]].Width, 10 * (i + 1));
        EXPECT_EQ(r80.Borders[order[i]].Style, 1);
        EXPECT_EQ(r80.Borders[order[i]].Color, 0xFF0000);
    }
    const TRowRecord r2000 = TRowSprms().Add(0xD613, WithLength(b2000)).Make();
    EXPECT_EQ(r2000.Borders[tbTop].Width, 20);
    EXPECT_EQ(r2000.Borders[tbTop].Style, 7);
    EXPECT_EQ(r2000.Borders[tbTop].Color, 0x123456);
    EXPECT_EQ(r2000.Borders[tbInsideVertical].Style, 255);

    // Word 6/95: 16-bit borders (width code, style, colour number).
    std::vector<Byte> b16;
    // The low three bits are the width code, the next three the style, and the colour number
    // starts at bit 6. Codes 1 and 2 give 15 and 30 twips, while 6 and 7 stand for a line of 15
    // twips with the styles 6 and 22.
    for (const Integer v : {6, 7, 2 | (1 << 3) | (6 << 6), 0xFFFF, 0, 1}) Put16(b16, v);
    // The opcode is the same as for the four-byte borders above; the false passed to Make is what
    // selects the 16-bit reading.
    const TRowRecord r16 = TRowSprms().Add(0xD605, WithLength(b16)).Make(false);
    const struct {
        int Side;
        Integer Width, Style, Color;
    } word6[] = {{tbTop, 15, 6, AutoColor}, {tbLeft, 15, 22, AutoColor}, {tbBottom, 30, 1, 0x0000FF},
                 {tbRight, 0, 255, AutoColor}, {tbInsideHorizontal, 0, 0, 0}, {tbInsideVertical, 15, 0, AutoColor}};
    for (const auto& b : word6) {
        SCOPED_TRACE(b.Side);
        EXPECT_EQ(r16.Borders[b.Side].Width, b.Width);
        EXPECT_EQ(r16.Borders[b.Side].Style, b.Style);
        EXPECT_EQ(r16.Borders[b.Side].Color, b.Color);
    }
}

TEST(DocRowProps, ShadingPaddingsWidthAndFlags) {
    std::vector<Byte> shd80, shd, table;
    // Five bits of foreground, five of background, then the pattern. Two entries for three cells
    // leave the last cell without shading.
    Put16(shd80, 2 | (1 << 10));   // solid: the foreground, blue
    Put16(shd80, 2 | (6 << 5));    // clear: the background, red
    // Ten bytes a cell: foreground, background, pattern. Pattern 0 takes the background, so the
    // second cell must read 0x445566.
    for (const LongWord back : {0x00FF00u, 0x445566u}) {
        Put32(shd, 0xFF000000u);
        Put32(shd, back);
        Put16(shd, 0);
    }
    Put32(table, 0x010203);
    Put32(table, 0x0A0B0C);
    Put16(table, 1);
    // Cell ranges are given as a first cell and the one after the last: 1, 3 means cells 1 and 2.
    // Side bits are 1 top, 2 left, 4 bottom and 8 right, so 2 | 8 sets both side margins. The row
    // definition comes first so that the later properties find their three cells.
    const TRowRecord r = TRowSprms()
                             .Add(0xD608, DefTable({0, 1000, 2000, 3000}, {{0, NoBorders}, {0, NoBorders}, {0, NoBorders}}))
                             .Add(0xD609, WithLength(shd80))
                             .Add(0xD660, WithLength(table))
                             .Add(0xD634, {6, 0, 1, 2 | 8, 3, 50, 0})
                             .Add(0xD632, {6, 1, 3, 1 | 4, 3, 70, 0})
                             .Add(0xD62B, {2, 2, 3})
                             .Add(0xD62C, {3, 0, 2, 2})
                             .Add(0xD61A, WithLength({0x11, 0x22, 0x33, 0, 0, 0, 0, 0xFF}))
                             .Add(0xD662, WithLength({0, 27, 0, 0, 0, 0, 26, 0}))
                             .Add(0xF614, {2, 0x88, 0x13})
                             .Add(0x9407, {0x10, 0xFF})
                             .Add(0x3403, {1})
                             .Add(0x3404, {1})
                             .Add(0x5400, {1, 0})
                             .Make();
    EXPECT_EQ(r.Cells[0].BackColor, 0xFF0000);
    EXPECT_EQ(r.Cells[1].BackColor, 0x0000FF);
    EXPECT_EQ(r.Cells[2].BackColor, AutoColor);
    EXPECT_EQ(r.BackColor, 0x010203);  // solid: the foreground
    EXPECT_EQ(TRowSprms().Add(0xD612, WithLength(shd)).Make().Cells[1].BackColor, 0x445566);
    EXPECT_EQ(r.Margins[tbLeft], 50);
    EXPECT_EQ(r.Margins[tbRight], 50);
    EXPECT_EQ(r.Cells[0].Margins[tbTop], UndefinedAttr);
    for (const Integer c : {1, 2}) {
        EXPECT_EQ(r.Cells[c].Margins[tbTop], 70);
        EXPECT_EQ(r.Cells[c].Margins[tbBottom], 70);
        EXPECT_EQ(r.Cells[c].Margins[tbLeft], UndefinedAttr);
    }
    EXPECT_TRUE(r.Cells[2].Merged && r.Cells[2].MergeFirst);
    EXPECT_EQ(r.Cells[0].VerticalAlignment, 2);
    EXPECT_EQ(r.Cells[1].VerticalAlignment, 2);
    EXPECT_EQ(r.Cells[2].VerticalAlignment, 0);
    EXPECT_EQ(r.Cells[0].Borders[tbTop].Color, 0x332211);
    EXPECT_EQ(r.Cells[1].Borders[tbTop].Color, AutoColor);
    EXPECT_EQ(r.Cells[0].Borders[tbLeft].Style, 27);
    EXPECT_EQ(r.Cells[1].Borders[tbBottom].Style, 26);
    EXPECT_EQ(r.PreferredWidth, 5000);
    EXPECT_EQ(TRowSprms().Make().PreferredWidth, 0);
    // The operand 0x10, 0xFF is 0xFF10, which has to be read as a signed 16-bit number.
    EXPECT_EQ(r.Height, -240);
    EXPECT_TRUE(r.KeepTogether && r.HeaderRow);
    EXPECT_EQ(r.Alignment, 1);
    // The justification of later Word versions (sprmTJc) as well as the
    // older one; a right-aligned table stays at the right.
    EXPECT_EQ(TRowSprms().Add(0x548A, {2, 0}).Make().Alignment, 2);
    EXPECT_EQ(TRowSprms().Add(0x5400, {2, 0}).Make().Alignment, 2);
    // A width in twips is no share of the page width.
    EXPECT_EQ(TRowSprms().Add(0xF614, {3, 0x88, 0x13}).Make().PreferredWidth, 0);
}

TEST(DocRowProps, ColumnEditsMoveTheEdgesAndCells) {
    // A fresh builder with the row definition already in it, since an edit needs edges to work on.
    // The second cell is marked as merged so that its move can be followed.
    const auto defined = [] {
        TRowSprms s;
        s.Add(0xD608, DefTable({0, 1000, 2500}, {{0, NoBorders}, {0x0020, NoBorders}}));
        return s;
    };
    // Inserting two columns of 0x012C = 300 at cell 1 puts edges at 1300 and 1600 and moves 2500
    // to 3100. Deleting the first column keeps the other's width of 1500 and closes up to the left
    // edge. A new width moves what lies to the right: 1000 to 400 takes 2500 to 1900.
    const struct {
        const char* Name;
        Word Opcode;
        std::vector<Byte> Operand;
        std::vector<Integer> Edges;
        Integer MergedCell;  // where the second cell's merge flag went
    } cases[] = {
        {"two columns inserted at 1", 0x7621, {1, 2, 0x2C, 0x01}, {0, 1000, 1300, 1600, 3100}, 3},
        {"the first column deleted", 0x5622, {0, 1}, {0, 1500}, 0},
        {"both columns 800 wide", 0x7623, {0, 2, 0x20, 0x03}, {0, 800, 1600}, 1},
        {"the first column 400 wide", 0x7623, {0, 1, 0x90, 0x01}, {0, 400, 1900}, 1},
        {"a left edge of 500 after no gap", 0x9601, {0xF4, 0x01}, {500, 1500, 3000}, 1},
        {"a deletion past the row", 0x5622, {2, 5}, {0, 1000, 2500}, 1},
        {"an insertion past the row", 0x7621, {3, 1, 0x2C, 0x01}, {0, 1000, 2500}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRowSprms s = defined();
        const TRowRecord r = s.Add(c.Opcode, c.Operand).Make();
        EXPECT_EQ(Rights(r), c.Edges);
        for (Integer cell = 0; cell < r.CellCount; ++cell) EXPECT_EQ(r.Cells[cell].Merged, cell == c.MergedCell) << cell;
    }
}

TEST(DocRowProps, DamagedOperandsReadOnlyWhatTheyHold) {
    // A definition of 40 cells whose operand holds three edges.
    std::vector<Byte> cut = {8, 0, 40, 0, 0, 0xE8, 0x03, 0xD0, 0x07};
    // The operand has edges 0, 1000 and 2000. The count of 40 is kept, but cells from the third on
    // have no edge of their own.
    TRowRecord r = TRowSprms().Add(0xD608, cut).Make();
    EXPECT_EQ(r.CellCount, 40);
    EXPECT_EQ(r.Cells[1].Right, 2000);
    EXPECT_EQ(r.Cells[2].Right, UnsetCellEdge);
    // More cells than a row holds.
    std::vector<Integer> edges;
    for (Integer i = 0; i <= 70; ++i) edges.push_back(100 * i);
    // 71 edges make 70 cells, more than MaxTableCells, and no cell descriptors follow. The count
    // is cut to the limit and the edges up to it are still read.
    r = TRowSprms().Add(0xD608, DefTable(edges, {})).Make();
    EXPECT_EQ(r.CellCount, MaxTableCells);
    EXPECT_EQ(r.Cells[MaxTableCells - 1].Right, 100 * MaxTableCells);
    // Cell ranges past the row, shading lists longer than it.
    std::vector<Byte> many;
    for (Integer i = 0; i < 100; ++i) Put16(many, 2 | (1 << 10));
    // The range 60 to 200 is cut at the end of the row, and the shading list claims 200 bytes
    // where one follows.
    r = TRowSprms().Add(0xD62C, {3, 60, 200, 1}).Add(0xD609, {200, 0}).Make();
    EXPECT_EQ(r.Cells[MaxTableCells - 1].VerticalAlignment, 1);
    // 200 bytes are shading for 100 cells, more than a row can hold; reading them must not fail.
    EXPECT_NO_THROW(TRowSprms().Add(0xD609, WithLength(std::vector<Byte>(many.begin(), many.begin() + 200))).Make());
    // Without a row definition the cells read give the count.
    r = TRowSprms().Make(true, 3);
    EXPECT_EQ(r.CellCount, 3);
    EXPECT_EQ(r.Cells[2].Right, UnsetCellEdge);
}

// TabManager is a global pointer to the tab tables. It is set for the length of one test and
// cleared in TearDown, before the fixture's own tabs_ goes away.
class DocRowRoundTrip : public testing::Test {
protected:
    void SetUp() override { TabManager = &tabs_; }
    void TearDown() override { TabManager = nullptr; }
    TTabManager tabs_;
    TSaveDoc d;
};

// A table written by the DOC writer reads back with its cell borders,
// shading, merges, paddings, height, keep flag and alignment.
TEST_F(DocRowRoundTrip, TableReadsBackWithItsRowRecord) {
    TTableRow* rows[2] = {d.Row({1500, 3000}), d.Row({1500, 3000})};
    for (TTableRow* row : rows) {
        TRowRecord& r = row->Record;
        // Fixed widths: the writer would stretch a relative one.
        r.PreferredWidth = 0;
        r.Margins[tbLeft] = r.Margins[tbRight] = 90;
        r.Cells[0].Borders[tbTop] = TTableBorder{20, 3, 0x0000FF};
        r.Cells[0].Borders[tbRight] = TTableBorder{0, 255, AutoColor};
        r.Cells[1].BackColor = 0x00FF00;
        r.Cells[1].VerticalAlignment = 2;
        r.Cells[1].Margins[tbTop] = 40;
        r.Height = -400;
        r.KeepTogether = true;
        r.Alignment = 1;
        r.BackColor = 0x00FFFF;
    }
    // A vertical merge: the first row starts it and carries both flags, the second row continues
    // it and carries Merged alone. The same difference is checked after reading back.
    rows[0]->Record.Cells[0].Merged = rows[0]->Record.Cells[0].MergeFirst = true;
    rows[1]->Record.Cells[0].Merged = true;
    // Text comes before its cell end, and the row end stands in a paragraph of its own after the
    // last cell. EndRow ties that paragraph to the row record.
    for (TTableRow* row : rows) {
        d.NewPar();
        d.Text("a").EndCell();
        d.NewPar();
        d.Text("b").EndCell();
        d.NewPar();
        d.EndRow(row);
    }
    d.NewPar();
    d.Text("after").End();
    TDoc read{true};
    ASSERT_TRUE(ReadBack(WriteDocToMemory(*d.doc), read));
    ASSERT_EQ(read.TableRows.Count(), 2);
    for (Integer i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const TRowRecord& r = read.TableRows[i]->Record;
        EXPECT_EQ(Rights(r), (std::vector<Integer>{0, 1500, 3000}));
        EXPECT_EQ(r.PreferredWidth, 0);
        EXPECT_EQ(r.Margins[tbLeft], 90);
        EXPECT_EQ(r.Cells[0].Borders[tbTop], (TTableBorder{20, 3, 0x0000FF}));
        EXPECT_EQ(r.Cells[0].Borders[tbRight].Style, 255);
        EXPECT_EQ(r.Cells[1].Borders[tbTop], (TTableBorder{10, 1, AutoColor}));
        EXPECT_EQ(r.Cells[1].BackColor, 0x00FF00);
        EXPECT_EQ(r.Cells[1].VerticalAlignment, 2);
        EXPECT_EQ(r.Cells[1].Margins[tbTop], 40);
        // The first cell was given no top margin, so it must come back undefined and not take the
        // 40 of its neighbour.
        EXPECT_EQ(r.Cells[0].Margins[tbTop], UndefinedAttr);
        EXPECT_EQ(r.Height, -400);
        EXPECT_TRUE(r.KeepTogether);
        EXPECT_EQ(r.Alignment, 1);
        EXPECT_EQ(r.BackColor, 0x00FFFF);
        EXPECT_TRUE(r.Cells[0].Merged);
        EXPECT_EQ(r.Cells[0].MergeFirst, i == 0);
        EXPECT_FALSE(r.Cells[1].Merged);
    }
}

}  // namespace
