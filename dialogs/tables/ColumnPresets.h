#pragma once
// The newspaper-column settings shared by the Columns dialog, the core's
// merging of section formats and the toolbar's columns menu: comparing two
// layouts, turning an equal layout into individual widths, and the five
// ready patterns (one, two, three columns, a narrow left or right one).

#include <array>

#include "document/model/Section.h"

// The column counts, equal-width words and spacings are equal and, with
// individual widths, each column's width and the space after it. The
// line between columns is not compared.
bool SameColumnSettings(const TSectionFormat& a, const TSectionFormat& b);
// With two or more columns each column entry takes the width and the
// space after it that the equal layout gives; the equal-width word stays.
void ExpandEqualColumns(TSectionFormat& format, const TPageParams& params);

// The patterns, in the dialog's order.
enum { cpOne, cpTwo, cpThree, cpLeft, cpRight, ColumnPresetCount };
// The patterns as kept for the program's run; "Left" and "Right" follow
// the text width last given to UpdateColumnPresets.
std::array<TSectionFormat, ColumnPresetCount>& ColumnPresets();
// Recomputes the widths of the "Left" and "Right" patterns from the
// page's text width.
void UpdateColumnPresets(const TPageParams& params);
