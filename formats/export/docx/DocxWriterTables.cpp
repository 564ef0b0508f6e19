// The DOCX writer's tables: the model's rows of cells with absolute edges
// become one "tbl" with a grid of every edge, rows that skip grid columns
// before and after them, and cells that span grid columns.

#include <algorithm>

#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/TableRow.h"
#include "formats/export/docx/DOCX.h"
#include "formats/export/docx/DocxWriter.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumberText.h"

namespace {

// The grid position of an edge: the nearest grid value.
Integer GridIndex(const std::vector<Integer>& grid, Integer x) {
    // Distances are compared strictly, so on a tie the lower index stays. In the grid 0, 1000,
    // 2500 an edge at 1010 gives 1, which lets rows whose edges are slightly off still land on a
    // column. A grid with no second value gives 0.
    Integer best = 0;
    for (Integer i = 1; i < static_cast<Integer>(grid.size()); ++i)
        if (std::abs(grid[static_cast<std::size_t>(i)] - x) < std::abs(grid[static_cast<std::size_t>(best)] - x)) best = i;
    return best;
}

void Width(TXML* parent, const char* tag, const char* type, Integer value) {
    TXML* node = parent->AddWordChild(tag);
    node->AddWordAttribute("w", IntToStr(value));
    node->AddWordAttribute("type", type);
}

// Zero counts as no shading here, together with the automatic and the undefined colour.
bool HasShading(Integer color) { return color != AutoColor && color != 0 && color != UndefinedAttr; }

}  // namespace

// The row's table properties; with a previous row only those that differ
// from it. tableLeft is given for the table's own properties, which also
// carry the indent and the fixed layout.
void TDocxWriter::TableProps(const TTableRow& row, const TTableRow* previous, TXML* parent, const Integer* tableLeft) {
    const TRowRecord& r = row.Record;
    // WriteTable passes the table's first row as the previous one, since the table's own
    // properties were taken from that row and the other rows are exceptions to it.
    const TRowRecord* p = previous != nullptr ? &previous->Record : nullptr;
    if (r.PreferredWidth != 0 && (p == nullptr || p->PreferredWidth != r.PreferredWidth))
        Width(parent, "tblW", "pct", r.PreferredWidth);
    if (p == nullptr || p->Alignment != r.Alignment) {
        static const char* const kAlignments[] = {"left", "center", "right"};
        // An alignment outside 0 to 2 falls back to "left" instead of reading past the array.
        parent->AddWordChild("jc")->AddWordAttribute("val", kAlignments[r.Alignment >= 0 && r.Alignment <= 2 ? r.Alignment : 0]);
    }
    if (tableLeft != nullptr) Width(parent, "tblInd", "dxa", *tableLeft);
    const bool shaded = HasShading(r.BackColor);
    // When the first row is shaded and this one is not, the automatic colour is written on
    // purpose: leaving the element out would let the table's shading show through.
    if ((p == nullptr && shaded) || (p != nullptr && HasShading(p->BackColor) != shaded) ||
        (p != nullptr && shaded && p->BackColor != r.BackColor))
        AddDocxShading(parent, shaded ? r.BackColor : AutoColor);
    if (tableLeft != nullptr) parent->AddWordChild("tblLayout")->AddWordAttribute("type", "fixed");
    TXML* margins = parent->AddWordChild("tblCellMar");
    static const struct {
        const char* Tag;
        int Side;
    } kSides[] = {{"top", tbTop}, {"left", tbLeft}, {"bottom", tbBottom}, {"right", tbRight}};
    for (const auto& side : kSides)
        if (p == nullptr || p->Margins[side.Side] != r.Margins[side.Side])
            Width(margins, side.Tag, "dxa", r.Margins[side.Side]);
}

void TDocxWriter::CellProps(const TTableRow& row, Integer cell, const std::vector<Integer>& grid, TXML* tc) {
    const TRowRecord& r = row.Record;
    const TTableCell& c = r.Cells[cell];
    TXML* tcPr = tc->AddWordChild("tcPr");
    // The span is the number of grid columns between the cell's edges. With the grid 0, 1000,
    // 2000, 3000 a cell from 1000 to 3000 gives 3 - 1 = 2; a span of one is the format's default
    // and is not written.
    const Integer span = GridIndex(grid, c.Right) - GridIndex(grid, r.CellLeft(cell));
    if (span > 1) tcPr->AddWordChild("gridSpan")->AddWordAttribute("val", IntToStr(span));
    // The first cell of a vertical merge restarts it and the cells below continue it, so each row
    // still writes its own "tc" for the merged area.
    if (c.Merged) tcPr->AddWordChild("vMerge")->AddWordAttribute("val", c.MergeFirst ? "restart" : "continue");
    TXML* borders = tcPr->AddWordChild("tcBorders");
    static const struct {
        const char* Tag;
        int Side;
    } kSides[] = {{"top", tbTop}, {"left", tbLeft}, {"bottom", tbBottom}, {"right", tbRight}};
    for (const auto& side : kSides) {
        const TTableBorder& b = c.Borders[side.Side];
        const AnsiString name = DocxBorderTypeName(b.Style);
        // A style without a name in the format writes no border element for that side.
        if (name.empty()) continue;
        TXML* border = borders->AddWordChild(side.Tag);
        border->AddWordAttribute("val", name);
        // The format counts border widths in eighths of a point and the model in twentieths: a
        // width of 10 becomes 10 * 8 / 20 = 4. The division drops fractions.
        border->AddWordAttribute("sz", IntToStr(b.Width * 8 / 20));
        border->AddWordAttribute("color", DocxColorText(b.Color));
    }
    if (HasShading(c.BackColor)) AddDocxShading(tcPr, c.BackColor);
    TXML* margins = tcPr->AddWordChild("tcMar");
    // Only the sides the cell sets: the others take the table's.
    static const struct {
        const char* Tag;
        int Side;
    } kMargins[] = {{"top", tbTop}, {"left", tbLeft}, {"bottom", tbBottom}, {"right", tbRight}};
    for (const auto& side : kMargins)
        if (c.Margins[side.Side] != UndefinedAttr) Width(margins, side.Tag, "dxa", c.Margins[side.Side]);
    if (c.RelativeWidth) {
        TXML* mark = tcPr->AddChild("zqv:tcRelativeWidth");
        mark->IsComment = true;
    }
    static const char* const kAlignments[] = {"top", "center", "bottom"};
    tcPr->AddWordChild("vAlign")->AddWordAttribute("val", kAlignments[c.VerticalAlignment <= 2 ? c.VerticalAlignment : 0]);
}

Integer TDocxWriter::WriteTable(Integer first, const TDocRange& range, TXML* container) {
    struct TRowPart {
        TTableRow* Row;
        TDocRange Range;
    };
    std::vector<TRowPart> parts;
    std::vector<TTableRow*> rows;
    // Collects the run of consecutive rows that form the table. The walk stops at the first
    // paragraph outside a table or the range, or where a row does not begin exactly at p.
    Integer p = first;
    while (p <= range.End.Par && p < doc_.ParCount() && doc_.Par(p)->Format[psTableLevel] > 0) {
        TDocRange rowRange;
        TTableRow* row = doc_.GetTableRow(p);
        if (row == nullptr || !doc_.GetRowRange(p, rowRange) || rowRange.Start.Par != p) break;
        // A row only partly inside the range is cut to it, so the cell loop below writes just the
        // cells that the range touches.
        TDocRange clipped;
        if (!IntersectDocRanges(&clipped, rowRange, range)) break;
        parts.push_back({row, clipped});
        rows.push_back(row);
        p = rowRange.End.Par + 1;
    }
    // Returning first unchanged tells WriteParagraphs that no table was written, and it then
    // writes the paragraph as a plain one.
    if (parts.empty()) return first;

    // WriteParagraphs starts a table only at depth 0. Without this count the paragraphs of a cell,
    // which have a table level themselves, would lead back here without end.
    ++tableDepth_;
    TXML* tbl = container->AddWordChild("tbl");
    // The leftmost row sets the table's indent; rows that begin further right are moved in by
    // their skipped grid columns and "wBefore".
    Integer tableLeft = parts.front().Row->Record.Left;
    for (const TRowPart& part : parts) tableLeft = std::min(tableLeft, part.Row->Record.Left);
    TableProps(*parts.front().Row, nullptr, tbl->AddWordChild("tblPr"), &tableLeft);
    const std::vector<Integer> grid = doc_.GetTableColumnGrid(first, &rows, false);
    // The grid holds edges, the file wants widths: edges 0, 1000, 2500 give two columns of 1000
    // and 1500.
    TXML* tblGrid = tbl->AddWordChild("tblGrid");
    for (std::size_t i = 1; i < grid.size(); ++i)
        tblGrid->AddWordChild("gridCol")->AddWordAttribute("w", IntToStr(grid[i] - grid[i - 1]));

    for (std::size_t index = 0; index < parts.size(); ++index) {
        const TRowPart& part = parts[index];
        const TRowRecord& r = part.Row->Record;
        TXML* tr = tbl->AddWordChild("tr");
        if (index > 0) TableProps(*part.Row, parts.front().Row, tr->AddWordChild("tblPrEx"), nullptr);
        TXML* trPr = tr->AddWordChild("trPr");
        const Integer before = GridIndex(grid, r.Left);
        const Integer cells = r.UsedCells();
        if (before > 0) trPr->AddWordChild("gridBefore")->AddWordAttribute("val", IntToStr(before));
        if (cells > 0) {
            // Counts the grid columns to the right of the row's last cell. With four edges the
            // last index is 3, so a row that ends at index 2 skips one column.
            const Integer after = static_cast<Integer>(grid.size()) - 1 - GridIndex(grid, r.Cells[cells - 1].Right);
            if (after > 0) trPr->AddWordChild("gridAfter")->AddWordAttribute("val", IntToStr(after));
        }
        if (r.Left != tableLeft) Width(trPr, "wBefore", "dxa", r.Left - tableLeft);
        TXML* height = trPr->AddWordChild("trHeight");
        // The sign of the height carries the rule: -400 is written as 400 with "exact", 400 as
        // "atLeast", and 0 as "auto".
        height->AddWordAttribute("val", IntToStr(std::abs(r.Height)));
        height->AddWordAttribute("hRule", r.Height == 0 ? "auto" : r.Height < 0 ? "exact" : "atLeast");
        if (r.KeepTogether) trPr->AddWordChild("cantSplit");
        if (r.HeaderRow) trPr->AddWordChild("tblHeader");

        // Each pass writes one cell and moves q past its last paragraph. The row end paragraph
        // belongs to no cell and stops the loop.
        for (Integer q = part.Range.Start.Par; q <= part.Range.End.Par && !doc_.IsRowEndPar(q);) {
            const Integer cell = doc_.GetCellIndex(q);
            TDocRange cellRange;
            if (!doc_.GetCellRange(q, cellRange) || !IntersectDocRanges(&cellRange, cellRange, part.Range)) break;
            TXML* tc = tr->AddWordChild("tc");
            // A cell index outside the row's used cells has no record to read, so such a cell gets
            // its text but no properties.
            if (cell >= 0 && cell < cells) CellProps(*part.Row, cell, grid, tc);
            WriteParagraphs(cellRange, tc);
            // The format requires a cell to end with a paragraph, so an empty one is added when
            // the content is empty or ends with something else.
            if (tc->Count() == 0 || tc->Child(tc->Count() - 1)->Tag != "w:p") tc->AddWordChild("p");
            q = cellRange.End.Par + 1;
        }
    }
    --tableDepth_;
    // Past the last row, whose row end is the paragraph after its cells.
    const TDocRange& lastRange = parts.back().Range;
    // The result is at least first + 1, so the caller moves forward after a written table.
    return std::max(lastRange.End.Par + 1, first + 1);
}
