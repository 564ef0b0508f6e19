// The tables pass of the repairs after reading: rows the layout can
// trust.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/fields/Field.h"
#include "document/model/TableRow.h"
#include "formats/import/LoadContext.h"
#include "formats/import/repairs/LoadRepairs.h"
#include "foundation/styles/FormatUtils.h"

namespace {

bool EndsRow(const TPar& par) {
    const Integer n = par.Codes.Size();
    return n > 0 && par.Codes.Data()[n - 1] == ccRowEnd;
}

// The close tags of note texts and header/footer stories in a row-end
// paragraph are the end of the story, which the row would otherwise
// carry: they, and the story's last paragraph end, go into a plain
// paragraph after the row, with the character format in force at the end
// of the row.
bool SplitRowEnd(TDoc& doc, Integer story, Integer p) {
    TPar* par = doc.Par(p);
    const bool lastOfStory = p == doc.GetStoryLastPar(story);
    TContentStream stream(par->Content);
    TMemory kept, moved;
    TCharFormat format = DefaultCharFormat;
    bool rowEndSeen = false;
    TContentItem item;
    for (Integer at = 0; stream.ItemAt(at, item); at += item.Length) {
        const Byte* bytes = par->Content.Data() + at;
        if (item.IsTag && item.Code == tcCloseObject) {
            const TField* object = doc.Objects.FindAs<TField>(item.Value);
            if (object != nullptr && (object->Kind == fkNoteText || object->Kind == fkHeaderFooter)) {
                moved.AppendData(bytes, item.Length);
                continue;
            }
        }
        if (item.IsTag && item.Code <= tcLastAttribute && !rowEndSeen) format[item.Code] = static_cast<Integer>(item.Value);
        if (item.IsTag && item.Code == tcRowEnd) rowEndSeen = true;
        kept.AppendData(bytes, item.Length);
    }
    if (!lastOfStory && moved.Size() == 0) return false;
    TPar* after = AcquirePar(&doc);
    after->Format = par->Format;
    after->Format[psTableLevel] = 0;
    for (Integer slot = 0; slot < CharFormatSlotCount; ++slot)
        if (format[slot] != UndefinedAttr) AppendContentTag(after->Content, static_cast<Word>(slot), static_cast<LongWord>(format[slot]));
    after->Content.AppendMemory(moved);
    AppendContentTag(after->Content, tcSpecialChar, ccParEnd);
    after->Codes.AppendByte(ccParEnd);
    par->Content.Assign(kept);
    par->Flags &= static_cast<Word>(~pfNormalized);
    doc.Pars.Insert(p + 1, after);
    ++doc.StoryCounts[story];
    doc.RenumberParsFrom(p);
    doc.SetFlag(sfFieldIndexStale, true);
    doc.ClearTableCache();
    return true;
}

// Each edge within the tolerance of an edge of the table's grid takes the
// grid's value, so that columns meant to line up do.
Integer SnapToGrid(Integer edge, const std::vector<Integer>& grid) {
    if (edge == UnsetCellEdge) return edge;
    for (const Integer x : grid)
        if (std::abs(x - edge) <= TableEdgeTolerance) return x;
    return edge;
}

// The cell of row that starts at left, or -1.
Integer CellAt(const TRowRecord& row, Integer left) {
    for (Integer c = 0; c < row.UsedCells(); ++c)
        if (std::abs(row.CellLeft(c) - left) <= TableEdgeTolerance) return c;
    return -1;
}

void NormalizeRowBorders(std::vector<TTableRow*>& rows) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
        TRowRecord& row = rows[r]->Record;
        for (TTableBorder& border : row.Borders) NormalizeBorder(border, nullptr);
        const Integer cells = row.UsedCells();
        for (Integer c = 0; c < cells; ++c) {
            TTableBorder* b = row.Cells[c].Borders;
            NormalizeBorder(b[tbLeft], &row.Borders[c == 0 ? tbLeft : tbInsideVertical]);
            NormalizeBorder(b[tbTop], &row.Borders[r == 0 ? tbTop : tbInsideHorizontal]);
            NormalizeBorder(b[tbRight], &row.Borders[c + 1 == cells ? tbRight : tbInsideVertical]);
            NormalizeBorder(b[tbBottom], &row.Borders[r + 1 == rows.size() ? tbBottom : tbInsideHorizontal]);
        }
    }
    // A vertical merge is drawn as its first cell: that cell's bottom is
    // the merge's bottom, and the continuing cells repeat its borders.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        TRowRecord& row = rows[r]->Record;
        for (Integer c = 0; c < row.UsedCells(); ++c) {
            TTableCell& first = row.Cells[c];
            if (!first.MergeFirst) continue;
            const Integer left = row.CellLeft(c);
            std::vector<TTableCell*> continuing;
            for (std::size_t k = r + 1; k < rows.size(); ++k) {
                const Integer at = CellAt(rows[k]->Record, left);
                if (at < 0 || !rows[k]->Record.Cells[at].IsContinuation()) break;
                continuing.push_back(&rows[k]->Record.Cells[at]);
            }
            if (continuing.empty()) continue;
            first.Borders[tbBottom] = continuing.back()->Borders[tbBottom];
            for (TTableCell* cell : continuing) std::copy(std::begin(first.Borders), std::end(first.Borders), cell->Borders);
        }
    }
}

}  // namespace

// A run of table paragraphs with no row end in it (a damaged or cut
// table) becomes ordinary paragraphs; a row that ends a story (or a note
// or header) gets a plain paragraph after it; rows take the first row's
// cell paddings and alignment (when as wide), their edges line up on the
// table's grid, their borders are complete, a row of only continued
// merges gets a height, and header rows run only from the table's first
// row.
void RepairTables(TLoadContext& context) {
    TDoc& doc = context.Doc;
    if (!doc.Flag(sfTablesNeedRepair)) return;
    doc.SetFlag(sfTablesNeedRepair, false);
    const bool window = !doc.Flag(sfHeadless);
    for (Integer story = 0; story < StoryCount; ++story) {
        if (doc.StoryCounts[story] == 0) continue;
        for (Integer p = doc.GetStoryFirstPar(story); p <= doc.GetStoryLastPar(story);) {
            if (!doc.IsTablePar(p)) {
                ++p;
                continue;
            }
            const Integer last = doc.GetStoryLastPar(story);
            Integer end = p;
            while (end <= last && doc.IsTablePar(end) && !EndsRow(*doc.Par(end))) ++end;
            if (end > last || !doc.IsTablePar(end)) {
                for (Integer k = p; k < end; ++k) doc.Par(k)->Format[psTableLevel] = 0;
                doc.ClearTableCache();
            } else if (window && SplitRowEnd(doc, story, end)) {
                ++end;
            }
            p = end + 1;
        }
    }
    doc.ClearTableCache();
    for (Integer p = 0; p < doc.ParCount();) {
        TDocRange range;
        std::vector<TTableRow*> rows;
        if (!doc.IsTablePar(p) || !doc.GetTableRowList(p, range, rows) || rows.empty()) {
            ++p;
            continue;
        }
        const std::vector<Integer> grid = doc.GetTableColumnGrid(p, &rows, true);
        const TRowRecord& first = rows.front()->Record;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            TRowRecord& row = rows[r]->Record;
            row.Left = SnapToGrid(row.Left, grid);
            for (Integer c = 0; c < row.UsedCells(); ++c) row.Cells[c].Right = SnapToGrid(row.Cells[c].Right, grid);
            if (r > 0) {
                for (int k = 0; k < 4; ++k) row.Margins[k] = first.Margins[k];
                const TRowRecord& above = rows[r - 1]->Record;
                bool continues = false;
                for (Integer c = 0; c < row.UsedCells(); ++c) continues = continues || row.Cells[c].IsContinuation();
                row.HeaderRow = above.HeaderRow && (row.HeaderRow || continues);
                if (row.PreferredWidth == first.PreferredWidth && row.LayoutWidth == first.LayoutWidth)
                    row.Alignment = first.Alignment;
            }
            bool allContinued = row.UsedCells() > 0;
            for (Integer c = 0; c < row.UsedCells(); ++c) allContinued = allContinued && row.Cells[c].IsContinuation();
            if (row.Height == 0 && allContinued) row.Height = 180;
            row.LayoutDirty = true;
        }
        NormalizeRowBorders(rows);
        p = std::max(p + 1, range.End.Par + 1);
    }
}

// A border of style 0 takes the default border when one is given, else it
// is none; the kind of a drawn border (double, dotted, ...) stays, as the
// writers keep it; widths are kept in 10..120 twips.
void NormalizeBorder(TTableBorder& border, const TTableBorder* defaultBorder) {
    if (border.Style == 0 && defaultBorder) border = *defaultBorder;
    if (border.Style == 0) {
        border.Style = 255;
        border.Width = 0;
        return;
    }
    if (border.Style == 255) return;
    border.Width = std::clamp(border.Width, 10, 120);
}
