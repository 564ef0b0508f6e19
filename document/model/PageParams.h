#pragma once
// Page parameters and column geometry: clamping a section's page record to
// sane values, where each text column of a section lies, and fitting
// unequal column widths to the text width.

#include "document/model/Section.h"
#include "platform/gui/WinTypes.h"
#include "platform/rtl/SysTypes.h"

class TCanvas;

// The text a page keeps between opposite margins (twips), and the share of
// the page height a header or footer distance may take (percent).
constexpr Integer MinTextExtent = 180;
constexpr Integer MaxHeaderFooterPercent = 40;

// Clamps, in this order: width and height to 1440..31680; the left margin
// so that 180 twips of text remain, then the right margin within what is
// left; the top and bottom margins likewise in the height; header and
// footer distances to 0..40 % of the height. Derived fields stay.
void ValidatePageParams(TPageParams& params);

// The column record of column index: its start from the text area's left,
// width, space after and the edges that include half of the gaps beside
// it. A column count below 2 (also the mixed value) gives one column over
// the whole text width.
void GetColumnExtent(const TSectionFormat& columns, const TPageParams& params, Integer index, TColumnRecord& out);

// For two or more unequal columns whose widths and spaces (but the last's)
// do not add up to the text width, scales every width so that they do.
void FitColumnWidthsToText(TSectionFormat& columns, const TPageParams& params);

// Where the page-number dialogs put the number: position 0 header, 1
// footer; alignment 0 left, 1 centre, 2 right, 3 inside, 4 outside.
struct TPageNumberInfo {
    Byte Position = 0;
    Byte Alignment = 0;
};

// Flags of PaintPageThumbnail.
enum : Byte {
    ptFrame = 1,     // a frame around the page
    ptEnvelope = 2,  // an envelope: the two addresses where the envelope options put them, and a stamp
};

// Draws the miniature page of the page, column, page-number and section
// dialogs into rect: the text area in bars, the part the dialog's "Apply
// to" choice (applyTo) affects in black split into the columns when they
// are given, the others grey; facing pages side by side for mirrored
// margins (unless columns are shown); the page-number mark when given.
void PaintPageThumbnail(TCanvas& canvas, const RECT& rect, const TPageParams& params, Byte flags, Byte applyTo,
                        const TPageNumberInfo* pageNumber, const TSectionFormat* columns);
