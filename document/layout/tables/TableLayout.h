#pragma once
// TTableLayout: lays out one table that the page flow meets outside a
// cell. The table's rows go one under another into a table box, each row's
// cells side by side (cell boxes) followed by the row's row-end box. Shared
// borders are resolved to the wider one, rows grow with their tallest cell
// (and to their set height), a row that does not fit breaks across the
// page or moves whole when it keeps together, vertically merged cells
// extend over the rows they cover (also onto the next page), and a table
// continued on a later page starts below the heading rows repeated from its
// first part. How far the table got is told in flow result flags.

#include <vector>

#include "document/model/DocPosition.h"
#include "platform/rtl/SysTypes.h"

class TBox;
class TCellBox;
class TDoc;
class TPage;
class TTableBox;
class TTableRow;
struct TTableCell;

namespace qrv {

class TPaginator;

class TTableLayout {
public:
    TTableLayout(TPaginator& flow, TDoc& doc, TPage* page);
    TTableLayout(const TTableLayout&) = delete;
    TTableLayout& operator=(const TTableLayout&) = delete;

    // Lays out the table that starts (or continues) at range.Start into
    // the container and advances range.Start past the rows placed; false
    // when the paragraphs there do not form a table with rows (they are
    // then flowed as text).
    bool Flow(TBox* container, TDocRange& range, Byte& result);

    // Fills the rows' unset cell edges for the width, and resolves the
    // widths of the borders cells share: the wider of two meeting borders
    // wins on a vertical grid line and on the line between two rows. Runs
    // only when a row's cached width or neighbours changed or it is dirty.
    static void ResolveBorders(const TDoc& doc, const std::vector<TTableRow*>& rows, Integer width);

    // The table's first part (the box holding its first paragraph's first
    // line) when that is another box than part; nullptr otherwise.
    static const TTableBox* FirstPartOf(const TDoc& doc, const TTableBox& part);

private:
    // The cell boxes of this table's last row on an earlier page (or
    // column), left to right; empty when the table starts here.
    std::vector<TCellBox*> FindPreviousPart() const;
    // Where the content of a cell continued from an earlier part goes on:
    // after its last placed line (past the cell when all is placed).
    TDocPosition ContinuationOf(const TDocRange& cellRange) const;
    // Every cell's content is placed to its cell end (here or on an
    // earlier part); with markComplete the cells get bfRowBottomShown, and
    // cells of a merge that goes on below the row count only once it ends.
    bool IsRowComplete(const std::vector<TCellBox*>& cells, bool markComplete) const;
    // Gives the cells that end with the row (stamp) a common bottom and
    // aligns their content; returns that bottom.
    Integer EqualizeRowBottoms(const std::vector<TCellBox*>& cells, Integer stamp);
    // A zero-height box for a cell covered by the merged cell above; its
    // content is laid out unseen.
    void CreateMergedCellBox(const TDocRange& cellRange, Integer cellIndex, const TTableCell* cell, TTableRow* row,
                             Integer left, Integer right, Integer top);
    // Ends the cell's range before the line of an anchor whose shape had
    // to go to the next page (TPage::ReflowShapes); false when such an
    // anchor stands at the range's start (the row stops there).
    bool LimitToDeferredAnchors(TDocRange& cellRange) const;
    // Horizontal alignment of the table, and its cell bounds.
    void AlignTable();
    TCellBox* NewCellBox(Word flags);
    // The rows below row whose cell with that right edge continues a merge.
    Integer CountMergedBelow(Integer row, Integer right) const;

    TPaginator& flow_;
    TDoc& doc_;
    TPage* page_;
    TTableBox* table_ = nullptr;
    TDocRange tableRange_{};
    std::vector<TTableRow*> rows_;
    // Per row: its first paragraph to its row-end paragraph.
    std::vector<TDocRange> rowRanges_;
};

}  // namespace qrv
