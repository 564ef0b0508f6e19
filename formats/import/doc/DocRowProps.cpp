// The table row of a Word DOC row end's paragraph properties.

#include "formats/import/doc/DocRowProps.h"

#include <algorithm>

#include "formats/import/doc/DocReader.h"

namespace {

// Style 255 tells a border that is expressly absent from the default TTableBorder, which the
// readers below return for a value of zero.
TTableBorder NoBorder() {
    TTableBorder b;
    b.Style = 255;
    b.Color = AutoColor;
    return b;
}

// A width in eighths of a point with its type, in twips and a type the
// model knows (an unknown type is a single line).
TTableBorder DrawnBorder(Integer eighths, Integer type, Integer color) {
    TTableBorder b;
    // Multiplying before dividing keeps the fraction until the end: 6 eighths give 120 / 8 = 15
    // twips, and 1 eighth gives 2, rounded down.
    b.Width = eighths * 20 / 8;
    b.Style = type > 27 ? 1 : type;
    b.Color = color;
    return b;
}

// The 16-bit border of Word 6/95 files: a width code (6 dotted, 7
// dashed, else multiples of 15 twips), a style and a colour number.
TTableBorder Border16(Integer value) {
    if (value == 0) return TTableBorder{};
    if (value == 0xFFFF) return NoBorder();
    TTableBorder b;
    const Integer w = value & 7;
    // For example 0x004A has width code 2, style 1 and colour number 1, so it is 30 twips wide.
    // Codes 6 and 7 are not widths: they fix 15 twips and replace the style bits.
    b.Width = w >= 6 ? 15 : 15 * w;
    b.Style = w == 6 ? 6 : w == 7 ? 22 : (value >> 3) & 3;
    b.Color = IcoColor((value >> 6) & 0x1F);
    return b;
}

// The 32-bit border of Word 97: eighths of a point, type, colour number.
TTableBorder Border32(LongWord value) {
    if (value == 0) return TTableBorder{};
    if (value == 0xFFFFFFFFu) return NoBorder();
    // 0x00020108 is 8 eighths (20 twips) of type 1 in colour number 2; the top byte is not used.
    return DrawnBorder(Integer(value & 0xFF), Integer((value >> 8) & 0xFF), IcoColor(Integer((value >> 16) & 0xFF)));
}

// The 64-bit border of Word 2000: a colour, then eighths and type.
TTableBorder Border64(const std::vector<Byte>& g, std::size_t at) {
    // The second word alone decides whether there is a border, so a colour beside a zero word
    // still gives the default border.
    const LongWord second = LongWord(Get32(g, Int64(at + 4)));
    if (second == 0) return TTableBorder{};
    if (second == 0xFFFFFFFFu) return NoBorder();
    return DrawnBorder(Integer(second & 0xFF), Integer((second >> 8) & 0xFF), FileColor(LongWord(Get32(g, Int64(at)))));
}

// The sides of a cell in the order the file lists them.
constexpr int FileCellSides[4] = {tbTop, tbLeft, tbBottom, tbRight};
// The sides of the table's borders in the file's order.
constexpr int FileTableSides[6] = {tbTop, tbLeft, tbBottom, tbRight, tbInsideHorizontal, tbInsideVertical};
// The sides of the bits of a padding property (1 top, 2 left, 4 bottom,
// 8 right).
constexpr int PaddingSides[4] = {tbTop, tbLeft, tbBottom, tbRight};

// Margins start as UndefinedAttr, not 0, so that Make can tell a cell without padding of its own
// from one whose padding is zero.
void ClearCell(TTableCell& cell) {
    cell = TTableCell{};
    std::fill(std::begin(cell.Margins), std::end(cell.Margins), UndefinedAttr);
    cell.BackColor = AutoColor;
}

}  // namespace

// Must run before the properties of each row, since Apply adds to whatever is there. A cell count
// of -1 means no row definition has been read: column insertion and deletion then do nothing, and
// Make falls back on the count it is given.
void TDocRowProps::Reset(bool word97) {
    word97_ = word97;
    cellCount_ = -1;
    edges_.clear();
    gapHalf_ = UndefinedAttr;
    std::fill(std::begin(defaultPadding_), std::end(defaultPadding_), UndefinedAttr);
    width_ = UndefinedAttr;
    record_ = TRowRecord{};
    record_.BackColor = AutoColor;
    for (TTableCell& cell : record_.Cells) ClearCell(cell);
}

// Applies one property whose operand starts at op. Properties must come in file order: later ones
// overwrite earlier ones, and those that move edges or columns work on what the row definition has
// already set.
void TDocRowProps::Apply(Integer opcode, const std::vector<Byte>& g, std::size_t op, std::size_t length) {
    TRowRecord& r = record_;
    std::vector<Integer>& edges = edges_;
    const std::size_t end = std::min(g.size(), op + length);
    if (op >= end) return;
    // The cells a property of a cell range [first, limit) reaches.
    const auto cells = [&](Integer first, Integer limit, auto each) {
        // Both ends are clamped to the cell array, so a range from the file cannot leave it and a
        // reversed range reaches no cell. The row's own cell count is not consulted.
        for (Integer c = std::max<Integer>(first, 0); c < std::min<Integer>(limit, MaxTableCells); ++c) each(r.Cells[c]);
    };
    switch (opcode) {
        case 0x5400:  // sprmTJc90
        case 0x548A:  // sprmTJc, of the later Word versions
            r.Alignment = std::clamp<Integer>(Get16(g, Int64(op)), 0, 2);
            break;
        case 0x9601: {
            const Integer gap = gapHalf_ == UndefinedAttr ? 0 : gapHalf_;
            if (edges.empty()) break;
            // Moves the whole row so that its first edge lands at the operand less the half gap,
            // keeping the cell widths. With operand 0, half gap 108 and edges -50 and 950, the
            // shift is -58 and the edges become -108 and 892.
            const Integer shift = Signed16(g, Int64(op)) - gap - edges[0];
            for (Integer& e : edges) e += shift;
            break;
        }
        case 0x9602: {
            const Integer gap = Signed16(g, Int64(op));
            // Keeps the first edge plus the half gap constant: going from 108 to 70 moves an edge
            // at -108 to -70. The other edges stay, so the first cell changes width.
            if (!edges.empty()) edges[0] += (gapHalf_ == UndefinedAttr ? 0 : gapHalf_) - gap;
            gapHalf_ = gap;
            break;
        }
        case 0x3403: r.KeepTogether = g[op] != 0; break;
        case 0x3404: r.HeaderRow = g[op] != 0; break;
        case 0x9407: r.Height = Signed16(g, Int64(op)); break;
        case 0xD605:
            // Word 6/95 borders are 16 bits wide, Word 97 ones 32.
            for (std::size_t i = 0; i < 6; ++i) {
                // The borders begin one byte into the operand. One that does not fit whole ends
                // the loop, and the remaining sides keep their earlier values.
                const std::size_t at = op + 1 + (word97_ ? 4 : 2) * i;
                if (at + (word97_ ? 4 : 2) > end) break;
                r.Borders[FileTableSides[i]] = word97_ ? Border32(LongWord(Get32(g, Int64(at)))) : Border16(Get16(g, Int64(at)));
            }
            break;
        case 0xD613:
            for (std::size_t i = 0; i < 6 && op + 1 + 8 * i + 8 <= end; ++i) r.Borders[FileTableSides[i]] = Border64(g, op + 1 + 8 * i);
            break;
        case 0xD608: DefineRow(g, op, end); break;
        case 0xD609:
            // One 16-bit shading per cell: the foreground colour for a
            // solid pattern, else the background.
            for (Integer c = 0; c < MaxTableCells && op + 1 + 2 * std::size_t(c) + 2 <= end; ++c) {
                r.Cells[c].BackColor = Shading16Color(Get16(g, Int64(op + 1 + 2 * std::size_t(c))));
            }
            break;
        case 0xD612:
            for (Integer c = 0; c < MaxTableCells && op + 1 + 10 * std::size_t(c) + 10 <= end; ++c) {
                r.Cells[c].BackColor = Shading10Color(g, Int64(op + 1 + 10 * std::size_t(c)));
            }
            break;
        case 0xD61A:
        case 0xD61B:
        case 0xD61C:
        case 0xD61D: {
            // The four opcodes are consecutive and follow FileCellSides, so 0xD61C gives index 2,
            // the bottom. Just the colour changes here; a whole border read later replaces it
            // again.
            const int side = FileCellSides[opcode - 0xD61A];
            for (Integer c = 0; c < MaxTableCells && op + 1 + 4 * std::size_t(c) + 4 <= end; ++c)
                r.Cells[c].Borders[side].Color = FileColor(LongWord(Get32(g, Int64(op + 1 + 4 * std::size_t(c)))));
            break;
        }
        case 0xD62B: {
            if (op + 3 > end) break;
            const Byte value = g[op + 2];
            // 3 starts a merge and 1 continues it, both counting as merged; 0 clears both flags.
            // Other values leave the cell as it was.
            if (value != 0 && value != 1 && value != 3) break;
            cells(g[op + 1], g[op + 1] + 1, [&](TTableCell& cell) {
                cell.Merged = value != 0;
                cell.MergeFirst = value == 3;
            });
            break;
        }
        case 0xD62C:
            if (op + 4 > end) break;
            cells(g[op + 1], g[op + 2], [&](TTableCell& cell) { cell.VerticalAlignment = Byte(std::min<Integer>(g[op + 3], 2)); });
            break;
        case 0xD660:
            if (op + 11 > end) break;
            r.BackColor = Shading10Color(g, Int64(op + 1));
            break;
        case 0xD662:
            for (Integer c = 0; c < MaxTableCells && op + 1 + 4 * std::size_t(c) + 4 <= end; ++c)
                for (std::size_t side = 0; side < 4; ++side) {
                    TTableBorder& border = r.Cells[c].Borders[FileCellSides[side]];
                    border.Style = g[op + 1 + 4 * std::size_t(c) + side];
                    // An unknown type becomes a single line, as in DrawnBorder, but 255 must
                    // survive because it means no border.
                    if (border.Style > 27 && border.Style != 255) border.Style = 1;
                }
            break;
        case 0xD632:
        case 0xD634: {
            // The range, the sides, the unit and the padding.
            if (op + 7 > end) break;
            // The sides are a bit mask: 0x0A has bits 1 and 3 set, so left and right get the
            // padding. 0xD634 sets the row's defaults and ignores the cell range.
            const Integer sides = g[op + 3], padding = Get16(g, Int64(op + 5));
            for (int bit = 0; bit < 4; ++bit) {
                if (!(sides & (1 << bit))) continue;
                if (opcode == 0xD634) defaultPadding_[PaddingSides[bit]] = padding;
                else cells(g[op + 1], g[op + 2], [&](TTableCell& cell) { cell.Margins[PaddingSides[bit]] = padding; });
            }
            break;
        }
        // A width whose first byte is not 2 is stored as 0, which Make treats like no width at
        // all.
        case 0xF614: width_ = g[op] == 2 ? Get16(g, Int64(op + 1)) : 0; break;
        // The second byte is a number of columns here, but the limit of a range (itself excluded)
        // in the next two properties.
        case 0x7621:
            if (op + 4 <= end) InsertColumns(g[op], g[op + 1], Signed16(g, Int64(op + 2)));
            break;
        case 0x5622:
            if (op + 2 <= end) DeleteColumns(g[op], g[op + 1]);
            break;
        case 0x7623:
            if (op + 4 <= end) SetColumnWidths(g[op], g[op + 1], Signed16(g, Int64(op + 2)));
            break;
        default: break;
    }
}

// The cell count, its edges, then a descriptor per cell (Word 97: 20
// bytes, Word 6/95: 10) while they fit.
void TDocRowProps::DefineRow(const std::vector<Byte>& g, std::size_t op, std::size_t end) {
    const std::size_t at = op + 2;
    if (at >= end) return;
    const Integer count = g[at];
    edges_.clear();
    cellCount_ = std::min<Integer>(count, MaxTableCells);
    // A row of n cells has n + 1 edges. A short operand leaves fewer, which is why the column
    // methods check the size of edges_.
    for (Integer i = 0; i <= cellCount_ && at + 1 + 2 * std::size_t(i) + 2 <= end; ++i)
        edges_.push_back(Signed16(g, Int64(at + 1 + 2 * std::size_t(i))));
    const std::size_t size = word97_ ? 20 : 10;
    // Uses the count from the file, not the capped one, because the descriptors follow all the
    // edges listed there. With 3 cells, 4 edges take 8 bytes and the descriptors begin at at + 9.
    const std::size_t first = at + 1 + 2 * (std::size_t(count) + 1);
    for (Integer c = 0; c < cellCount_ && first + size * std::size_t(c + 1) <= end; ++c) {
        const std::size_t tc = first + size * std::size_t(c);
        TTableCell& cell = record_.Cells[c];
        const Integer flags = Get16(g, Int64(tc));
        for (std::size_t side = 0; side < 4; ++side)
            cell.Borders[FileCellSides[side]] =
                word97_ ? Border32(LongWord(Get32(g, Int64(tc + 4 + 4 * side)))) : Border16(Get16(g, Int64(tc + 2 + 2 * side)));
        if (!word97_) continue;
        // Flags of 0x40E0 give a cell that starts a merge, has vertical alignment 1 and a relative
        // width; 0x0020 alone makes it merged without starting the merge.
        cell.MergeFirst = (flags & 0x0040) != 0;
        cell.Merged = (flags & 0x0060) != 0;
        cell.VerticalAlignment = Byte(std::min((flags >> 7) & 3, 2));
        cell.RelativeWidth = ((flags >> 14) & 3) == 1;
    }
}

// Columns inserted before cell at: the cells from there move right with
// their edges, the new ones are empty and width apart.
void TDocRowProps::InsertColumns(Integer at, Integer count, Integer width) {
    // Needs a defined row with its full set of edges. An at equal to the cell count is allowed and
    // appends.
    if (cellCount_ < 0 || at > cellCount_ || edges_.size() != std::size_t(cellCount_) + 1) return;
    const Integer added = std::min<Integer>(count, MaxTableCells - cellCount_);
    if (added <= 0) return;
    TTableCell* cells = record_.Cells;
    const Integer base = edges_[std::size_t(at)];
    // Copies from the back because the ranges may overlap. The old cells remain in the gap until
    // the next loop clears them.
    std::copy_backward(cells + at, cells + cellCount_, cells + cellCount_ + added);
    for (Integer c = at; c < at + added; ++c) ClearCell(cells[c]);
    // The later edges must move before the new ones go in, or the new ones would be shifted too.
    // Inserting one column of 50 at 1 into edges 0, 100, 300 gives 0, 100, 350, then 0, 100, 150,
    // 350.
    for (std::size_t e = std::size_t(at) + 1; e < edges_.size(); ++e) edges_[e] += added * width;
    for (Integer k = 1; k <= added; ++k) edges_.insert(edges_.begin() + at + k, base + k * width);
    cellCount_ += added;
}

// Cells [first, limit) deleted: the later ones move left into their
// place.
void TDocRowProps::DeleteColumns(Integer first, Integer limit) {
    limit = std::min(limit, cellCount_);
    if (cellCount_ < 0 || first >= limit || edges_.size() != std::size_t(cellCount_) + 1) return;
    // Taken before the edges are erased. Deleting cell 1 from edges 0, 100, 150, 350 removes 50:
    // 150 goes, and 350 becomes 300.
    const Integer removed = edges_[std::size_t(limit)] - edges_[std::size_t(first)];
    TTableCell* cells = record_.Cells;
    std::copy(cells + limit, cells + cellCount_, cells + first);
    for (Integer c = cellCount_ - (limit - first); c < cellCount_; ++c) ClearCell(cells[c]);
    edges_.erase(edges_.begin() + first + 1, edges_.begin() + limit + 1);
    for (std::size_t e = std::size_t(first) + 1; e < edges_.size(); ++e) edges_[e] -= removed;
    cellCount_ -= limit - first;
}

// Cells [first, limit) given one width; the edges after them follow.
void TDocRowProps::SetColumnWidths(Integer first, Integer limit, Integer width) {
    // Limits the range to columns that have a right edge; with no edges the limit is -1 and
    // nothing happens.
    limit = std::min<Integer>(limit, Integer(edges_.size()) - 1);
    if (first >= limit) return;
    const Integer before = edges_[std::size_t(limit)];
    for (Integer e = first + 1; e <= limit; ++e) edges_[std::size_t(e)] = edges_[std::size_t(e) - 1] + width;
    // Widths after the range are kept by moving their edges equally: setting cells 0 and 1 of 0,
    // 100, 300, 400 to 50 gives 0, 50, 100, and the last edge follows by -200 to 200.
    const Integer change = edges_[std::size_t(limit)] - before;
    for (std::size_t e = std::size_t(limit) + 1; e < edges_.size(); ++e) edges_[e] += change;
}

// Builds the finished row in a copy, leaving the collected properties unchanged. The clamping of
// sizes is done here, so Apply may store them raw.
void TDocRowProps::Make(Integer cellsRead, TRowRecord& record) const {
    record = record_;
    // cellsRead counts when no row definition was read; the result is at least one cell.
    const Integer cells = std::clamp<Integer>(cellCount_ >= 0 ? cellCount_ : cellsRead, 1, MaxTableCells);
    record.CellCount = cells;
    record.PreferredWidth = width_ == UndefinedAttr ? 0 : std::clamp<Integer>(width_, 0, 5000);
    const Integer gap = gapHalf_ == UndefinedAttr ? 0 : std::clamp<Integer>(gapHalf_, 0, 31680);
    // The half gap is set first so that a default padding can override it: gap 108 with a left
    // padding of 50 gives 50 left and 108 right.
    record.Margins[tbLeft] = record.Margins[tbRight] = gap;
    for (int side = 0; side < 4; ++side)
        if (defaultPadding_[side] != UndefinedAttr) record.Margins[side] = std::clamp<Integer>(defaultPadding_[side], 0, 31680);
    for (Integer c = 0; c < cells; ++c)
        for (Integer& m : record.Cells[c].Margins)
            if (m != UndefinedAttr) m = std::clamp<Integer>(m, 0, 31680);
    // Two edges are the least that bound a cell. Each right edge is kept at least 15 past the
    // cell's left, so equal or reversed edges still leave it a width; cells beyond the known edges
    // are marked unset.
    if (edges_.size() >= 2) {
        record.Left = edges_[0];
        for (Integer i = 0; i < cells; ++i)
            record.Cells[i].Right = std::size_t(i) + 1 < edges_.size() ? std::max<Integer>(edges_[std::size_t(i) + 1], record.CellLeft(i) + 15)
                                                                       : UnsetCellEdge;
    } else {
        for (Integer i = 0; i < cells; ++i) record.Cells[i].Right = UnsetCellEdge;
    }
}
