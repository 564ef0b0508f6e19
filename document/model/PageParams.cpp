/*
 * Limits page settings to workable ranges, works out where text columns lie, and paints a small
 * picture of a page from both. Page measures are in twips; column positions count from the left
 * edge of the text, not of the page. The painter picks one whole number of twips per pixel, draws
 * one page or two facing ones into a bitmap, and asks the column code for each column's place. It
 * does not limit its parameters itself.
 */
#include "document/model/PageParams.h"

#include <algorithm>
#include <vector>

#include "foundation/styles/FormatRecords.h"
#include "foundation/graphics/ColorManager.h"
#include "foundation/settings/Options.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Canvas.h"
#include "platform/rtl/MulDiv.h"

namespace {

// Twips, 1440 to the inch, so a page side runs from 1 to 22 inches.
constexpr Integer MinPageSize = 1440;
constexpr Integer MaxPageSize = 31680;

// With low above high the result is low; std::clamp would be undefined there.
Integer Clamp(Integer value, Integer low, Integer high) {
    return std::max(low, std::min(value, high));
}

// The mixed count of a selection over several sections and counts below 2
// lay out as one column.
Integer ColumnCountOf(const TSectionFormat& columns) {
    return std::clamp(columns.ColumnCount, 1, MaxSectionColumns);
}

}  // namespace

// The order matters: the margin ranges come from the page size, and the right and bottom margins
// get what the already limited left and top ones leave. When two margins are too large together,
// the right or bottom one gives way first. TextWidth is not updated.
void ValidatePageParams(TPageParams& p) {
    p.PageWidth = Clamp(p.PageWidth, MinPageSize, MaxPageSize);
    p.PageHeight = Clamp(p.PageHeight, MinPageSize, MaxPageSize);
    p.LeftMargin = Clamp(p.LeftMargin, 0, p.PageWidth - MinTextExtent);
    p.RightMargin = Clamp(p.RightMargin, 0, p.PageWidth - p.LeftMargin - MinTextExtent);
    p.TopMargin = Clamp(p.TopMargin, 0, p.PageHeight - MinTextExtent);
    p.BottomMargin = Clamp(p.BottomMargin, 0, p.PageHeight - p.TopMargin - MinTextExtent);
    const Integer maxDistance = p.PageHeight * MaxHeaderFooterPercent / 100;
    p.HeaderDistance = Clamp(p.HeaderDistance, 0, maxDistance);
    p.FooterDistance = Clamp(p.FooterDistance, 0, maxDistance);
}

// Start and Width bound the text itself, while LeftEdge and RightEdge reach to the middle of the
// neighbouring gaps. Two equal columns with a gap of 720 in a text width of 9000 are (9000 - 720)
// / 2 = 4140 wide; the second starts at 4860, and the edges meet at 4500.
void GetColumnExtent(const TSectionFormat& columns, const TPageParams& params, Integer index, TColumnRecord& out) {
    const Integer n = ColumnCountOf(columns);
    index = std::clamp(index, 0, n - 1);
    // A single column takes this path even when EqualColumns is 0, so it fills the text width and
    // Columns[0] is not read.
    if (n == 1 || columns.EqualColumns != 0) {
        // Wide gaps give way so that the columns keep 30 % of the text.
        const Integer gap = n == 1 ? 0 : std::min(columns.ColumnSpacing, params.TextWidth * 7 / 10 / (n - 1));
        // Three columns in 9000 allow a gap of at most 9000 * 7 / 10 / 2 = 3150, which leaves
        // (9000 - 6300) / 3 = 900 for each.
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

// Only the widths change; the gaps keep their size. Widths of 3000 and 6000 with a gap of 720 in a
// text width of 8280 share 7560 and become 2520 and 5040. Equal columns are skipped because
// GetColumnExtent derives their width on each call.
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
    for (Integer i = 0; i < n; ++i)
        columns.Columns[i].Width = MulDiv(columns.Columns[i].Width, params.TextWidth - spaces, widths);
}

namespace {

// Interface palette entries the miniature page uses.
enum : int {
    ThumbInk = 0,
    ThumbPaper = 3,
    ThumbFrame = 6,
    ThumbGreyInk = 7,
};

// Pixels between two facing pages.
constexpr int FacingGap = 5;
// Space kept around the page inside the rectangle.
constexpr int ThumbBorder = 20;

COLORREF PaletteColor(int entry) {
    return ColorManager->ActivePalette()[entry].Color();
}

// An empty or reversed area draws nothing, so callers may pass ends that crossed, such as a short
// bar on a narrow page.
void Fill(TCanvas& canvas, int left, int top, int right, int bottom, COLORREF color) {
    if (right <= left || bottom <= top) return;
    canvas.Brush.Color = color;
    canvas.Brush.Style = BS_SOLID;
    canvas.FillRect(RECT{left, top, right, bottom});
}

int Scaled(Integer twips, Integer scale) {
    return static_cast<int>((twips + scale / 2) / scale);
}

// One band of bars: a bar on every second row; every third bar (4 rows
// after a multiple of 6) stops 6 pixels short unless full is set.
void PaintBars(TCanvas& canvas, int left, int right, int top, int height, COLORREF color, bool full) {
    for (int y = 0; y < height; y += 2) {
        const bool shortBar = !full && y % 6 == 4;
        Fill(canvas, left, top + y, shortBar ? right - 6 : right, top + y + 1, color);
    }
}

// One page as placed in the bitmap. It holds its own margins because a left facing page swaps
// them; Inside and Outside are alignment codes, 0 for left and 2 for right.
struct TThumbPage {
    RECT Page;
    Integer LeftMargin;
    Integer RightMargin;
    // The alignments inside and outside become these.
    Byte Inside;
    Byte Outside;
};

// Bars every `step` pixels over `height` from (x, y), `length` long, never
// past the page's right edge.
void PaintAddressBars(TCanvas& canvas, const RECT& page, int x, int y, int length, int height, int step) {
    const COLORREF ink = PaletteColor(ThumbInk);
    const int right = std::min<int>(x + length, page.right - 1);
    for (int bar = 0; bar < height && y + bar < page.bottom - 1; bar += step)
        if (right > x) Fill(canvas, x, y + bar, right, y + bar + 1, ink);
}

// The option positions are ten-thousandths of the page's size: 500 on a page 200 pixels wide gives
// 10, plus 1 to clear the edge.
void PaintEnvelopeThumbnail(TCanvas& canvas, const RECT& page) {
    const TEnvelopeOptions& options = Options.Internal.Envelopes;
    const int w = page.right - page.left, h = page.bottom - page.top;
    if (!options.OmitRetAddr)
        PaintAddressBars(canvas, page, page.left + 1 + static_cast<int>(MulDiv(w, options.ReturnLeft, 10000)),
                         page.top + 1 + static_cast<int>(MulDiv(h, options.ReturnTop, 10000)), w / 4, h / 7, 2);
    PaintAddressBars(canvas, page, page.left + 1 + static_cast<int>(MulDiv(w, options.DeliveryLeft, 10000)),
                     page.top + 1 + static_cast<int>(MulDiv(h, options.DeliveryTop, 10000)), w / 2, h / 3, 3);
    const int side = (w + h) / 16;
    const int right = page.right - w / 20, top = page.top + h / 20;
    Fill(canvas, right - side, top, right, top + side, PaletteColor(ThumbInk));
}

void PaintOnePage(TCanvas& canvas, const TThumbPage& t, const TPageParams& p, Integer scale, Byte flags,
                  Byte applyTo, const TPageNumberInfo* pageNumber, const TSectionFormat* columns) {
    const RECT& page = t.Page;
    Fill(canvas, page.left, page.top, page.right, page.bottom, PaletteColor(ThumbPaper));
    const int textLeft = page.left + static_cast<int>(t.LeftMargin / scale);
    const int textRight = page.right - static_cast<int>(t.RightMargin / scale);
    const int textTop = page.top + static_cast<int>(p.TopMargin / scale);
    const int textBottom = page.bottom - static_cast<int>(p.BottomMargin / scale);
    const int th = textBottom - textTop;
    // An envelope replaces the text bands, and an undefined column count leaves the text area
    // blank; the page number and frame are still drawn.
    if (flags & ptEnvelope) {
        PaintEnvelopeThumbnail(canvas, page);
    } else if (!columns || columns->ColumnCount != UndefinedAttr) {
        struct TBand {
            int Top;
            int Height;
            bool Affected;
        };
        std::vector<TBand> bands;
        // With th = 100, value 1 gives a grey band over rows 0 to 22 and an affected one over 24
        // to 100; values 2 to 4 give 0 to 22, 24 to 76 and 78 to 100, the middle one affected.
        if (applyTo == 1) {
            bands = {{0, th / 5 + 2, false}, {th / 5 + 4, 4 * th / 5 - 4, true}};
        } else if (applyTo >= 2 && applyTo <= 4) {
            bands = {{0, th / 5 + 2, false}, {th / 5 + 4, 3 * th / 5 - 8, true}, {4 * th / 5 - 2, th / 5 + 2, false}};
        } else {
            bands = {{0, th, true}};
        }
        for (const TBand& band : bands) {
            const int top = textTop + band.Top;
            if (!band.Affected) {
                PaintBars(canvas, textLeft, textRight, top, band.Height, PaletteColor(ThumbGreyInk), false);
                continue;
            }
            const COLORREF ink = PaletteColor(ThumbInk);
            const Integer count = columns ? std::clamp(columns->ColumnCount, 1, MaxSectionColumns) : 1;
            if (count == 1) {
                PaintBars(canvas, textLeft, textRight, top, band.Height, ink, columns != nullptr);
                continue;
            }
            TPageParams textParams = p;
            textParams.TextWidth = p.PageWidth - t.LeftMargin - t.RightMargin;
            Integer previousSpace = 0;
            for (Integer i = 0; i < count; ++i) {
                TColumnRecord c;
                GetColumnExtent(*columns, textParams, i, c);
                const int x = textLeft + Scaled(c.Start, scale);
                PaintBars(canvas, x, x + Scaled(c.Width, scale), top, band.Height, ink, true);
                if (i > 0 && columns->LineBetween == 1) {
                    const int lineX = textLeft + Scaled(c.Start - previousSpace / 2, scale);
                    // Bars stand on even rows, so in a band of even height the bottom row is
                    // blank; the line stops with the last bar.
                    const int lineHeight = band.Height % 2 == 0 ? band.Height - 1 : band.Height;
                    Fill(canvas, lineX, top, lineX + 1, top + lineHeight, ink);
                }
                // Taken from the computed extent, not the stored format, so the next line is
                // centred in the gap as actually laid out.
                previousSpace = c.SpaceAfter;
            }
        }
    }
    if (pageNumber) {
        Byte align = pageNumber->Alignment;
        // Inside and outside depend on the page: on a left facing page outside is 0, so the mark
        // stands at the left end of the text.
        if (align == 3) align = t.Inside;
        if (align == 4) align = t.Outside;
        const int x = align == 0 ? textLeft : align == 1 ? (textLeft + textRight) / 2 : textRight - 2;
        // Less 1 to centre the three-pixel mark: between a page top of 10 and a text top of 30 it
        // covers rows 19 to 21.
        const int y = pageNumber->Position == 0 ? (page.top + textTop) / 2 - 1 : (textBottom + page.bottom) / 2 - 1;
        Fill(canvas, x, y, x + 1, y + 3, PaletteColor(ThumbInk));
    }
    if (flags & ptFrame) {
        canvas.Brush.Color = PaletteColor(ThumbFrame);
        // One pixel outside the page on every side, so the frame covers no paper.
        canvas.FrameRect(RECT{page.left - 1, page.top - 1, page.right + 1, page.bottom + 1});
    }
}

}  // namespace

void PaintPageThumbnail(TCanvas& canvas, const RECT& rect, const TPageParams& params, Byte flags, Byte applyTo,
                        const TPageNumberInfo* pageNumber, const TSectionFormat* columns) {
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) return;
    const bool facing = !columns && params.MirrorMargins != 0;
    TBitmap bitmap;
    bitmap.SetSize(width, height);
    TCanvas& c = bitmap.Canvas();
    // The caller's brush supplies the background around the page; later brush changes touch only
    // the bitmap's canvas.
    c.Brush = canvas.Brush;
    c.FillRect(RECT{0, 0, width, height});

    // Twips per pixel; rectangles too small for the border still get a page.
    const Integer totalWidth = facing ? 2 * params.PageWidth : params.PageWidth;
    const Integer across = std::max(1, width - ThumbBorder - (facing ? FacingGap : 0));
    const Integer down = std::max(1, height - ThumbBorder);
    // The larger ratio wins so that both directions fit. A page of 12240 by 15840 in a rectangle
    // of 140 by 180 has 120 by 160 pixels to use, giving 102 and 99; at 102 it is drawn 120 by
    // 155.
    const Integer scale = std::max<Integer>(1, std::max(totalWidth / across, params.PageHeight / down));
    const int pageWidth = static_cast<int>(params.PageWidth / scale);
    const int pageHeight = static_cast<int>(params.PageHeight / scale);
    const int drawnWidth = facing ? 2 * pageWidth + FacingGap : pageWidth;
    const int left = (width - drawnWidth) / 2;
    const int top = (height - pageHeight) / 2;

    if (facing) {
        // The left page mirrors the margins: its inside is on the right.
        const TThumbPage leftPage{{left, top, left + pageWidth, top + pageHeight},
                                  params.RightMargin, params.LeftMargin, 2, 0};
        PaintOnePage(c, leftPage, params, scale, flags, applyTo, pageNumber, columns);
        const int x = left + pageWidth + FacingGap;
        const TThumbPage rightPage{{x, top, x + pageWidth, top + pageHeight}, params.LeftMargin, params.RightMargin, 0, 2};
        PaintOnePage(c, rightPage, params, scale, flags, applyTo, pageNumber, columns);
    } else {
        const TThumbPage page{{left, top, left + pageWidth, top + pageHeight}, params.LeftMargin, params.RightMargin, 0, 2};
        PaintOnePage(c, page, params, scale, flags, applyTo, pageNumber, columns);
    }
    canvas.CopyRect(rect, c, RECT{0, 0, width, height});
}
