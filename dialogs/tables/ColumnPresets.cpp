// Column layouts: comparison, expansion and the ready patterns.

#include "dialogs/tables/ColumnPresets.h"

#include "document/model/PageParams.h"

namespace {

constexpr Integer kPresetSpacing = 720;

TSectionFormat MakePreset(Integer count, Integer equal) {
    TSectionFormat f;
    f.ColumnCount = count;
    f.EqualColumns = equal;
    f.ColumnSpacing = kPresetSpacing;
    return f;
}

}  // namespace

bool SameColumnSettings(const TSectionFormat& a, const TSectionFormat& b) {
    if (a.ColumnCount != b.ColumnCount || a.EqualColumns != b.EqualColumns || a.ColumnSpacing != b.ColumnSpacing)
        return false;
    // Equal columns get their widths from the page, so differences left in the column records do
    // not count.
    if (a.EqualColumns != 0) return true;
    for (Integer i = 0; i < a.ColumnCount && i < MaxSectionColumns; ++i)
        if (a.Columns[i].Width != b.Columns[i].Width || a.Columns[i].SpaceAfter != b.Columns[i].SpaceAfter) return false;
    return true;
}

void ExpandEqualColumns(TSectionFormat& format, const TPageParams& params) {
    if (format.ColumnCount < 2 || format.ColumnCount > MaxSectionColumns) return;
    // Extents are computed from a copy forced to equal columns, so the widths written in the loop
    // cannot affect later ones. The caller's EqualColumns flag stays as it was, and a count below
    // 2 or above the limit changes nothing.
    TSectionFormat equal = format;
    equal.EqualColumns = 1;
    for (Integer i = 0; i < format.ColumnCount; ++i) {
        TColumnRecord extent;
        GetColumnExtent(equal, params, i, extent);
        format.Columns[i].Width = extent.Width;
        format.Columns[i].SpaceAfter = extent.SpaceAfter;
    }
}

std::array<TSectionFormat, ColumnPresetCount>& ColumnPresets() {
    // One array serves all callers, so the widths UpdateColumnPresets writes into the unequal
    // patterns hold until its next call.
    static std::array<TSectionFormat, ColumnPresetCount> presets = {MakePreset(1, 1), MakePreset(2, 1),
                                                                   MakePreset(3, 1), MakePreset(2, 0),
                                                                   MakePreset(2, 0)};
    return presets;
}

void UpdateColumnPresets(const TPageParams& params) {
    const Integer text = params.PageWidth - params.LeftMargin - params.RightMargin;
    for (int which : {cpLeft, cpRight}) {
        TSectionFormat& f = ColumnPresets()[static_cast<std::size_t>(which)];
        // A text width of 9360 less the spacing of 720 leaves 8640, split into 2880 and 5760. Each
        // part is rounded down separately, so 8641 gives the same two widths and leaves one unit
        // unused.
        const Integer narrow = (text - f.ColumnSpacing) / 3;
        const Integer wide = (text - f.ColumnSpacing) * 2 / 3;
        f.Columns[0].Width = which == cpLeft ? narrow : wide;
        f.Columns[1].Width = which == cpLeft ? wide : narrow;
        f.Columns[0].SpaceAfter = f.ColumnSpacing;
        f.Columns[1].SpaceAfter = 0;
    }
}
