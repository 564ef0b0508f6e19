/*
 * Forces page sizes and margins into ranges that leave room for text, and works out where each
 * text column stands across the text width. Column places count from the left edge of the text, so
 * the first column starts at 0. Equal columns are computed from TextWidth on every call, while
 * unequal ones come from stored widths, which FitColumnWidthsToText rescales in place when the
 * text width no longer matches them.
 */
#include "document/layout/PageParams.h"

#include <algorithm>

#include "platform/rtl/MulDiv.h"

namespace {

constexpr Integer MinPageSize = 1440;
constexpr Integer MaxPageSize = 31680;
// The text a page keeps between its margins.
constexpr Integer MinTextExtent = 180;

// The lower bound wins when low exceeds high, a case std::clamp does not allow.
Integer Clamp(Integer value, Integer low, Integer high) {
    return std::max(low, std::min(value, high));
}

// The mixed count of a selection over several sections and counts below 2
// lay out as one column.
Integer ColumnCountOf(const TSectionFormat& columns) {
    return std::clamp(columns.ColumnCount, 1, MaxSectionColumns);
}

}  // namespace

void ValidatePageParams(TPageParams& p) {
    p.PageWidth = Clamp(p.PageWidth, MinPageSize, MaxPageSize);
    p.PageHeight = Clamp(p.PageHeight, MinPageSize, MaxPageSize);
    p.LeftMargin = Clamp(p.LeftMargin, 0, p.PageWidth - MinTextExtent);
    // The left margin is settled first and the right one gets what remains: on a page 1440 wide
    // with both at 1000, the right becomes 260.
    p.RightMargin = Clamp(p.RightMargin, 0, p.PageWidth - p.LeftMargin - MinTextExtent);
    p.TopMargin = Clamp(p.TopMargin, 0, p.PageHeight - MinTextExtent);
    p.BottomMargin = Clamp(p.BottomMargin, 0, p.PageHeight - p.TopMargin - MinTextExtent);
    const Integer maxDistance = p.PageHeight * 40 / 100;
    p.HeaderDistance = Clamp(p.HeaderDistance, 0, maxDistance);
    p.FooterDistance = Clamp(p.FooterDistance, 0, maxDistance);
}

void GetColumnExtent(const TSectionFormat& columns, const TPageParams& params, Integer index, TColumnRecord& out) {
    const Integer n = ColumnCountOf(columns);
    index = std::clamp(index, 0, n - 1);
    if (n == 1 || columns.EqualColumns != 0) {
        // Wide gaps give way so that the columns keep 30 % of the text.
        const Integer gap = n == 1 ? 0 : std::min(columns.ColumnSpacing, params.TextWidth * 7 / 10 / (n - 1));
        // With TextWidth 9000, three columns and spacing 720, each is 2520 wide and they start at
        // 0, 3240 and 6480. The first one's right edge and the second's left edge meet mid-gap at
        // 2880.
        const Integer width = std::max(0, (params.TextWidth - gap * (n - 1)) / n);
        out = TColumnRecord{};
        out.Width = width;
        out.SpaceAfter = index < n - 1 ? gap : 0;
        out.Start = index * (gap + width);
        out.LeftEdge = out.Start;
        out.RightEdge = out.Start + width;
        if (index > 0) out.LeftEdge -= gap / 2;
    } else {
        out = columns.Columns[index];
        out.Start = 0;
        for (Integer i = 0; i < index; ++i) out.Start += columns.Columns[i].Width + columns.Columns[i].SpaceAfter;
        out.LeftEdge = out.Start;
        out.RightEdge = out.Start + out.Width;
        if (index > 0) out.LeftEdge -= columns.Columns[index - 1].SpaceAfter / 2;
    }
    // A negative space after widens nothing.
    if (index < n - 1) out.RightEdge += std::max(0, out.SpaceAfter) / 2;
}

void FitColumnWidthsToText(TSectionFormat& columns, const TPageParams& params) {
    if (columns.EqualColumns != 0 || columns.ColumnCount < 2) return;
    const Integer n = std::min(columns.ColumnCount, MaxSectionColumns);
    Integer widths = 0;
    Integer spaces = 0;
    for (Integer i = 0; i < n; ++i) {
        widths += columns.Columns[i].Width;
        if (i < n - 1) spaces += columns.Columns[i].SpaceAfter;
    }
    // Columns without width have no proportions to keep.
    if (widths <= 0 || widths + spaces == params.TextWidth) return;
    // Only widths scale; gaps stay. Widths 3000 and 5000 with a gap of 1000 become 3375 and 5625
    // for a text width of 10000.
    for (Integer i = 0; i < n; ++i)
        columns.Columns[i].Width = MulDiv(columns.Columns[i].Width, params.TextWidth - spaces, widths);
}
