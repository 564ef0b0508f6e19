#pragma once
// TDocRowProps: the table row that the paragraph properties of a Word DOC
// row end define, property by property: the cell edges (the cell count
// plus one, the first the row's left edge, moved by the left-edge and gap
// properties and by column insertions, deletions and widths), the cells'
// borders, shading, vertical merges, vertical alignment, relative widths
// and paddings, and the table's borders, shading, width, justification,
// default paddings and the row's height, keep and header flags. What the
// file does not set keeps its default; `Make` turns it into the model's
// row record.
//
// Operands are outside input: each property reads only the bytes its
// length gives, and cell numbers beyond the row are left alone.

#include <vector>

#include "document/model/TableRow.h"
#include "platform/rtl/SysTypes.h"

class TDocRowProps {
public:
    // Starts a paragraph's row: nothing set. Word 6/95 rows have 16-bit
    // borders and 10-byte cell descriptors.
    void Reset(bool word97);
    // One property of a Word 97 property list (Word 6/95 ones arrive
    // under the Word 97 codes of the same layout): the operand at op,
    // length bytes long, inside g. Other codes are ignored.
    void Apply(Integer opcode, const std::vector<Byte>& g, std::size_t op, std::size_t length);
    // The row record: the cell count of the row definition, else
    // cellsRead (the cell ends read), with unset edges.
    void Make(Integer cellsRead, TRowRecord& record) const;

    // The cell count of the row definition; -1 without one.
    Integer CellCount() const { return cellCount_; }

private:
    bool word97_ = true;
    Integer cellCount_ = -1;
    std::vector<Integer> edges_;
    TRowRecord record_;
    Integer gapHalf_ = UndefinedAttr;
    Integer defaultPadding_[4] = {UndefinedAttr, UndefinedAttr, UndefinedAttr, UndefinedAttr};
    Integer width_ = UndefinedAttr;

    void DefineRow(const std::vector<Byte>& g, std::size_t op, std::size_t end);
    void InsertColumns(Integer at, Integer count, Integer width);
    void DeleteColumns(Integer first, Integer limit);
    void SetColumnWidths(Integer first, Integer limit, Integer width);
};
