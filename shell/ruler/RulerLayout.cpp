// The geometry of a ruler for one state: areas, scale, markers, stops,
// cell borders, column gaps and hit testing.

#include "shell/ruler/RulerLayout.h"

#include <algorithm>
#include <cmath>

#include "document/model/PageParams.h"
#include "document/model/Document.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/styles/TabTable.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/MulDiv.h"

namespace {

// Per measurement unit: the major step in hundredths of the unit, the
// least label spacing in pixels, the subdivisions and the least tick
// spacing in pixels.
struct TUnitScale {
    Integer Step;
    int LabelSpacing;
    Integer Subdivisions;
    int TickSpacing;
};
// A step of 3600 is 36 points, so point labels read 36, 72, 108, and six subdivisions put a tick
// at each 6 points.
constexpr TUnitScale UnitScales[5] = {
    {100, 16, 4, 6},    // centimetres
    {100, 16, 8, 6},    // inches
    {3600, 20, 6, 6},   // points
    {600, 16, 6, 6},    // picas
    {2000, 16, 10, 6},  // millimetres
};

const TUnitScale& ScaleOf(Byte unit) {
    // A unit number past the table takes the millimetre row, matching the default case of
    // RulerUnitHundredthTwips. The two must agree, since ComputeScale multiplies the one's steps
    // by the other's size.
    return UnitScales[unit < 5 ? unit : 4];
}

int RoundUpEven(int n) {
    // Adds one to an odd width, so 7 becomes 8. An even width lets the centred hot spots, (width -
    // 2) / 2, divide without a remainder.
    return n + (n & 1);
}

RECT MakeRect(int left, int top, int right, int bottom) {
    // A right or bottom edge that falls short is pulled up to the left or top, so the result may
    // be empty but never inverted.
    return RECT{left, top, std::max(left, right), std::max(top, bottom)};
}

}  // namespace

// Built on 1440 twips to the inch: an inch is 254 hundredths of a centimetre, which makes one of
// them about 5.67 twips, and 2540 hundredths of a millimetre.
double RulerUnitHundredthTwips(Byte unit) {
    switch (unit) {
        case 0: return 1440.0 / 254.0;
        case 1: return 14.4;
        case 2: return 0.2;
        case 3: return 2.4;
        default: return 1440.0 / 2540.0;
    }
}

const TRulerMetrics& TRulerMetrics::Get() {
    // Scaled once, on the first call, and kept for the life of the program. A later change of the
    // screen scaling does not reach these values.
    static const TRulerMetrics metrics = [] {
        TRulerMetrics m{};
        m.BandOffset = ScaleToScreen(5);
        m.BandHeight = ScaleToScreen(13);
        m.BandWidth = ScaleToScreen(14);
        m.EdgeTolerance = ScaleToScreen(3);
        m.MajorTick = ScaleToScreen(5);
        m.MinorTick = ScaleToScreen(2);
        m.DefaultTabHeight = ScaleToScreen(3);
        m.DefaultTabSpacing = ScaleToScreen(10);
        m.GapStrip = ScaleToScreen(2);
        m.GapHandle = ScaleToScreen(7);
        // The lowest bit is forced on so that the width is odd and the marker has a middle pixel:
        // at 9, half is 4 and the marker covers x - 4 to x + 4.
        m.MarkerWidth = std::max(9, ScaleToScreen(7)) | 1;
        m.FirstLineHeight = std::max(8, (ScaleToScreen(5) + ScaleToScreen(13) - ScaleToScreen(3)) / 2);
        m.LeftBoxHeight = std::max(6, ScaleToScreen(5));
        m.HintPadding = ScaleToScreen(4);
        m.TabKindBox = ScaleByDpi(24);
        m.TabKindFrame = ScaleByDpi(17);
        m.Thickness = m.TabKindBox + ScaleToScreen(2);
        m.TabHeight = ScaleToScreen(6);
        const int widths[5] = {6, 8, 6, 8, 2};
        for (int k = 0; k < 5; ++k) m.TabWidths[k] = k == tkBar ? ScaleToScreen(widths[k]) : RoundUpEven(ScaleToScreen(widths[k]));
        // A hot spot is the distance from the left of a stop's picture to the column that marks
        // its position. With a centre width of 8 it is 3, with a right width of 6 it is 4.
        m.TabHotSpots[tkLeft] = 0;
        m.TabHotSpots[tkCentre] = (m.TabWidths[tkCentre] - 2) / 2;
        m.TabHotSpots[tkRight] = m.TabWidths[tkRight] - 2;
        m.TabHotSpots[tkDecimal] = (m.TabWidths[tkDecimal] - 2) / 2;
        m.TabHotSpots[tkBar] = 0;
        return m;
    }();
    return metrics;
}

int TRulerLayout::Px(Integer twips) const {
    // The product is taken in 64 bits so that it can't overflow, and halves round away from zero
    // on both sides. At a resolution of 96, 8 twips give 1 pixel, -8 give -1 and 7 give 0.
    const Int64 product = static_cast<Int64>(twips) * resolution_;
    return static_cast<int>(product >= 0 ? (product + 720) / 1440 : -((-product + 720) / 1440));
}

Integer TRulerLayout::Twips(int pixels) const {
    // A resolution of zero or less counts as 1, which keeps the divisor valid.
    return MulDiv(pixels, 1440, static_cast<Integer>(std::max<Integer>(1, resolution_)));
}

// Starts from an empty layout because the helpers append to Labels, Ticks, Tabs, Cells and Gaps;
// without the reset, a second call would add to the first one's marks.
void TRulerLayout::Compute(const TRulerState& state, bool horizontal, POINT rulerOrigin, SIZE size) {
    *this = TRulerLayout{};
    state_ = &state;
    Horizontal = horizontal;
    Size = size;
    resolution_ = horizontal ? state.ResolutionX : state.ResolutionY;
    // Copied because FirstLineX, LeftX, RightX and TabX need the cell offsets after state_ has
    // been cleared.
    cellLeft_ = state.CellLeft;
    cellRight_ = state.CellRight;
    MarkersShown = !state.AtRowEnd;
    PrintLayout = state.ViewMode == vmPrintLayout;
    if (horizontal) ComputeHorizontal(rulerOrigin);
    else ComputeVertical(rulerOrigin);
    // The state belongs to the caller and is only borrowed while computing. The Compute helpers
    // dereference state_, so they must not run outside this call.
    state_ = nullptr;
}

// The order matters: the margins give Text, Text and the caret column give Origin, and the scale,
// cells, gaps and markers are all placed from these.
void TRulerLayout::ComputeHorizontal(POINT rulerOrigin) {
    const TRulerMetrics& m = TRulerMetrics::Get();
    const TRulerState& s = *state_;
    const bool draft = s.ViewMode != vmPrintLayout;
    // Adds the page's place in the text area, then takes off the ruler's origin and the scroll
    // offset, which leaves a position in the ruler's own coordinates.
    const int left = s.TextArea.left + s.PageRect.left - rulerOrigin.x - s.Scroll.x;
    // Outside print layout there is no page to follow, so the band is made up of the text width
    // with one draft indent on either side.
    const int width = draft ? Px(2 * s.DraftIndent + s.DraftTextWidth) : s.PageRect.right - s.PageRect.left;
    Band = MakeRect(left, m.BandOffset, left + width, m.BandOffset + m.BandHeight);
    const int leftWidth = Px(draft ? s.DraftIndent : s.Page.LeftMargin);
    const int rightWidth = Px(draft ? s.DraftIndent : s.Page.RightMargin);
    LeftMargin = MakeRect(Band.left, Band.top, std::min<int>(Band.right, Band.left + leftWidth), Band.bottom);
    // Starts no further left than the left margin's end. Margins that together exceed the band
    // leave Text empty instead of letting the two overlap.
    RightMargin = MakeRect(std::max<int>(LeftMargin.right, Band.right - rightWidth), Band.top, Band.right, Band.bottom);
    Text = MakeRect(LeftMargin.right, Band.top, RightMargin.left, Band.bottom);
    // Done only after Text has been taken from the full margins. The strip cut off here,
    // EdgeTolerance wide, is where HitTest reports the margin edge instead of the margin area.
    if (LeftMargin.right > LeftMargin.left) LeftMargin.right = std::max<int>(LeftMargin.left, LeftMargin.right - m.EdgeTolerance);
    if (RightMargin.right > RightMargin.left) RightMargin.left = std::min<int>(RightMargin.right, RightMargin.left + m.EdgeTolerance);
    AboveText = MakeRect(Text.left, 0, Text.right, Size.cy);
    TabArea = MakeRect(Text.left, 0, RightMargin.right, Size.cy);
    TabKindBox = RECT{0, 0, m.TabKindBox, m.TabKindBox};

    // The caret column.
    const Integer textWidth = draft ? s.DraftTextWidth : s.Page.PageWidth - s.Page.LeftMargin - s.Page.RightMargin;
    ColumnWidth = textWidth;
    if (s.Column >= 0 && s.Section.ColumnCount >= 2 && !draft) {
        TPageParams params = s.Page;
        params.TextWidth = textWidth;
        TColumnRecord column;
        GetColumnExtent(s.Section, params, s.Column, column);
        ColumnLeft = Px(column.Start);
        // The distance from the text's right edge back to the column's. With a text width of 9000,
        // a column starting at 4000 and 3000 wide leaves 2000 twips. RightX subtracts it.
        ColumnRight = Px(std::max<Integer>(0, textWidth - column.Start - column.Width));
        ColumnWidth = column.Width;
    }
    Origin = Text.left + ColumnLeft;
    const Integer forward = draft ? textWidth : s.Page.PageWidth - s.Page.LeftMargin - (ColumnLeft > 0 ? Twips(ColumnLeft) : 0);
    // Zero lies at the caret column's left edge. Forward reaches to the page's right edge and
    // backward over the left margin and any columns before this one.
    ComputeScale(Origin, Px(forward), draft ? 0 : Px(s.Page.LeftMargin) + ColumnLeft);
    ComputeTables();
    if (!draft) ComputeGaps();
    if (MarkersShown) ComputeMarkers();
}

void TRulerLayout::ComputeVertical(POINT rulerOrigin) {
    const TRulerMetrics& m = TRulerMetrics::Get();
    const TRulerState& s = *state_;
    const TPageParams& p = s.Page;
    WhiteSpaceHidden = s.HideWhiteSpace && !s.Preview;
    int top = s.TextArea.top + s.PageRect.top - rulerOrigin.y - s.Scroll.y;
    int bottom = top + (s.PageRect.bottom - s.PageRect.top);
    if (WhiteSpaceHidden) {
        // The band skips the 100 twips the page shows of its top and
        // bottom edges.
        top += Px(100);
        bottom -= Px(100);
    }
    Band = MakeRect(m.BandOffset, top, m.BandOffset + m.BandWidth, bottom);
    int topEnd = Band.top + Px(p.TopMargin);
    int bottomStart = Band.top + Px(p.PageHeight - p.BottomMargin);
    if (WhiteSpaceHidden) {
        topEnd = Band.top;
        bottomStart = Band.bottom;
    } else if (s.EditedStory && s.EditingPageHeader) {
        // While the header is edited, the text part runs from the header distance to the top
        // margin, say 720 to 1440 twips. A header distance beyond the margin makes it empty, not
        // inverted.
        topEnd = Band.top + Px(p.HeaderDistance);
        bottomStart = Band.top + Px(std::max(p.TopMargin, p.HeaderDistance));
    } else if (s.EditedStory && !s.EditingPageHeader && !s.EditingPageFooter) {
        topEnd = Band.top + Px(p.PageHeight - std::max(p.BottomMargin, p.FooterDistance));
        bottomStart = Band.top + Px(p.PageHeight - p.FooterDistance);
    } else if (s.EditedStory) {
        bottomStart = Band.top + Px(p.PageHeight - p.FooterDistance);
    }
    // topEnd has to be clamped first, as it is the lower bound for bottomStart; std::clamp
    // requires its lower bound not to exceed the upper one.
    topEnd = std::clamp<int>(topEnd, Band.top, Band.bottom);
    bottomStart = std::clamp<int>(bottomStart, topEnd, Band.bottom);
    LeftMargin = MakeRect(Band.left, Band.top, Band.right, topEnd);
    RightMargin = MakeRect(Band.left, bottomStart, Band.right, Band.bottom);
    Text = MakeRect(Band.left, topEnd, Band.right, bottomStart);
    if (LeftMargin.bottom > LeftMargin.top) LeftMargin.bottom = std::max<int>(LeftMargin.top, LeftMargin.bottom - m.EdgeTolerance);
    if (RightMargin.bottom > RightMargin.top) RightMargin.top = std::min<int>(RightMargin.bottom, RightMargin.top + m.EdgeTolerance);
    Origin = Text.top;
    const int forward = Band.bottom - Band.top - (topEnd - Band.top);
    // With the white space hidden there is no top margin to measure, so no marks are made before
    // the origin.
    ComputeScale(Origin, forward, WhiteSpaceHidden ? 0 : topEnd - Band.top);
}

void TRulerLayout::ComputeScale(int origin, int forward, int backward) {
    const TRulerState& s = *state_;
    const TUnitScale& unit = ScaleOf(s.Unit);
    const double hundredth = RulerUnitHundredthTwips(s.Unit);
    // Stays in floating point; rounding waits until a mark is placed, so errors don't add up along
    // the ruler.
    auto pixelsOf = [&](double hundredths) {
        return static_cast<double>(resolution_) * hundredths * hundredth / 1440.0;
    };
    // Doubled below until labels have room. At a resolution of 24 a centimetre is about 9.4
    // pixels, under the 16 needed, so the step becomes 200 and the labels read 2, 4, 6.
    Step = unit.Step;
    // Doubling stops far below any zoom the document takes; the bound only
    // keeps a damaged resolution from looping.
    while (pixelsOf(static_cast<double>(Step)) < unit.LabelSpacing && Step < 0x10000000) Step *= 2;
    Subdivisions = unit.Subdivisions;
    // Thins the ticks through divisors that still fall on sensible places: 8, 4, 2, 1, or 6, 2, 1,
    // or 10, 5, 2, 1. At 1 only labels are left. The spacing is judged on the undoubled step.
    while (Subdivisions >= 2 && pixelsOf(static_cast<double>(unit.Step) / Subdivisions) < unit.TickSpacing) {
        if (Subdivisions == 4 || Subdivisions == 6) Subdivisions = 2;
        else if (Subdivisions == 8) Subdivisions = 4;
        else Subdivisions /= 2;
    }
    const TRulerMetrics& m = TRulerMetrics::Get();
    const bool middleLong = s.Unit == 0 || s.Unit == 1 || s.Unit == 3;
    const double stepPixels = pixelsOf(static_cast<double>(Step));
    const Integer subs = std::max<Integer>(1, Subdivisions);
    for (int direction : {1, -1}) {
        const int reach = direction > 0 ? forward : backward;
        // Starts one subdivision away from the origin, so zero itself gets neither label nor tick.
        for (Integer j = direction > 0 ? 1 : -1;; j += direction) {
            const double offset = stepPixels * static_cast<double>(j) / static_cast<double>(subs);
            // The half pixel admits a mark that still rounds onto the last pixel of the reach.
            if (std::fabs(offset) > reach + 0.5) break;
            const int pos = origin + static_cast<int>(std::lround(offset));
            if (j % subs == 0) {
                // The sign is dropped, so numbers grow in both directions from zero. With a Step
                // of 200 and 4 subdivisions, j = 8 and j = -8 both give 4.
                const Integer value = std::abs(j / subs) * Step / 100;
                Labels.push_back(TRulerLabel{pos, AnsiString(std::to_string(value))});
            } else {
                // The longer tick needs an even division: with 8 per inch it stands at j = 4, the
                // half inch.
                const bool middle = middleLong && subs % 2 == 0 && std::abs(j % subs) == subs / 2;
                Ticks.push_back(TRulerTick{pos, middle ? m.MajorTick : m.MinorTick});
            }
        }
    }
}

int TRulerLayout::FirstLineX(Integer left, Integer first) const {
    // The first-line indent counts from the left indent: 720 and -360 put the marker at 360 twips.
    // The twips are summed before converting, so rounding happens once.
    return Origin + Px(cellLeft_ + left + first);
}

int TRulerLayout::LeftX(Integer left) const {
    return Origin + Px(cellLeft_ + left);
}

int TRulerLayout::RightX(Integer right) const {
    // Right indents are measured leftwards from the caret column's right edge, so a larger value
    // gives a smaller x.
    return Text.right - ColumnRight - Px(cellRight_ + right);
}

int TRulerLayout::TabX(Integer position) const {
    // Stops count from the column or cell edge, not from the paragraph's left indent.
    return Origin + Px(cellLeft_ + position);
}

void TRulerLayout::ComputeMarkers() {
    const TRulerMetrics& m = TRulerMetrics::Get();
    const TRulerState& s = *state_;
    // Differing paragraphs show the first one's markers.
    const bool leftMixed = s.Common[psFirstIndent] == UndefinedAttr || s.Common[psLeftIndent] == UndefinedAttr;
    const bool rightMixed = s.Common[psRightIndent] == UndefinedAttr;
    // If either the first-line or the left indent differs, both come from Own. Mixing sources
    // would add a first-line indent to a left indent it doesn't belong to.
    const TParFormat& lf = leftMixed ? s.Own : s.Common;
    const TParFormat& rf = rightMixed ? s.Own : s.Common;
    const int half = m.MarkerWidth / 2;
    const int first = FirstLineX(lf[psLeftIndent], lf[psFirstIndent]);
    const int left = LeftX(lf[psLeftIndent]);
    const int right = RightX(rf[psRightIndent]);
    // The first-line marker hangs from above the band, its point 2 pixels
    // into it; between it and the hanging marker the margin edge shows.
    FirstLine = RECT{first - half, Band.top + 2 - m.FirstLineHeight, first + half + 1, Band.top + 2};
    // Shares its centre with LeftBox, as both stand for the left indent; LeftBox sits directly
    // below the band.
    Hanging = RECT{left - half, Band.bottom - m.FirstLineHeight, left + half + 1, Band.bottom};
    LeftBox = RECT{left - half, Band.bottom, left + half + 1, Band.bottom + m.LeftBoxHeight};
    Right = RECT{right - half, Band.bottom - m.FirstLineHeight, right + half + 1, Band.bottom};
    Integer last = 0;
    for (Integer i = 0; i < static_cast<Integer>(s.Tabs.size()); ++i) {
        const Cardinal stop = s.Tabs[static_cast<std::size_t>(i)];
        // Kept within 0 to 4 because it indexes TabHotSpots and TabWidths, here and again in
        // HitTest.
        const Integer kind = std::clamp<Integer>(TabStopKind(stop), 0, 4);
        const Integer position = TabStopPosition(stop);
        const int x = TabX(position) - m.TabHotSpots[kind];
        Tabs.push_back(TRulerTabMark{RECT{x, Band.bottom - m.TabHeight, x + m.TabWidths[kind], Band.bottom}, kind, position});
        // The furthest stop decides where the default stops begin, whatever order the stops come
        // in.
        last = std::max(last, position);
    }
    if (s.DefaultTab > 0 && Px(s.DefaultTab) >= m.DefaultTabSpacing) {
        // Begins at the first multiple beyond the last stop: with a default of 720, a last stop at
        // 1000 or at 720 both give 1440. The check above keeps the divisor positive and leaves out
        // stops too close to draw.
        for (Integer at = (last / s.DefaultTab + 1) * s.DefaultTab; at <= ColumnWidth; at += s.DefaultTab)
            DefaultTabs.push_back(TabX(at));
    }
}

void TRulerLayout::ComputeTables() {
    for (const TRulerBand& band : state_->Bands) {
        const int a = Text.left + ColumnLeft + Px(band.Start);
        // At least one pixel wide, because PtInRect excludes the right edge and an empty rectangle
        // could not be hit.
        const int b = std::max(a + 1, Text.left + ColumnLeft + Px(band.End));
        Cells.push_back(RECT{a, Band.top, b, Band.bottom});
    }
}

void TRulerLayout::ComputeGaps() {
    const TRulerMetrics& m = TRulerMetrics::Get();
    const TRulerState& s = *state_;
    const Integer n = std::min<Integer>(s.Section.ColumnCount, MaxSectionColumns);
    if (n < 2 || s.Column < 0) return;
    TPageParams params = s.Page;
    params.TextWidth = s.Page.PageWidth - s.Page.LeftMargin - s.Page.RightMargin;
    for (Integer i = 0; i + 1 < n; ++i) {
        TColumnRecord a;
        TColumnRecord b;
        GetColumnExtent(s.Section, params, i, a);
        GetColumnExtent(s.Section, params, i + 1, b);
        // Column extents count from the text's left edge, so ColumnLeft is not added here, unlike
        // for the cells.
        const int x1 = Text.left + Px(a.Start + a.Width);
        const int x2 = Text.left + Px(b.Start);
        TRulerGap gap;
        // Reaches one strip beyond both columns so that it encloses both edge rectangles; HitTest
        // skips a gap whose Whole misses the point.
        gap.Whole = RECT{x1 - m.GapStrip, Band.top, x2 + m.GapStrip, Band.bottom};
        gap.LeftEdge = RECT{x1 - m.GapStrip, Band.top, x1 + m.GapStrip, Band.bottom};
        gap.RightEdge = RECT{x2 - m.GapStrip, Band.top, x2 + m.GapStrip, Band.bottom};
        // Equal columns get no handle, nor does a gap no wider than the handle itself. Between 100
        // and 120 a handle of 7 covers 107 to 113.
        if (s.Section.EqualColumns == 0 && x2 - x1 > m.GapHandle) {
            const int mid = (x1 + x2) / 2 - m.GapHandle / 2;
            gap.HasHandle = true;
            gap.Handle = RECT{mid, Band.top + 2, mid + m.GapHandle, Band.bottom - 2};
        }
        Gaps.push_back(gap);
    }
}

// On the horizontal ruler later tests overwrite earlier ones, so cells beat margins and gaps beat
// cells. Markers and then tab stops return at once and beat them all. The offset is the pointer's
// distance from the item's hot spot.
TRulerHit TRulerLayout::HitTest(POINT pt) const {
    const TRulerMetrics& m = TRulerMetrics::Get();
    TRulerHit hit;
    if (!Horizontal) {
        if (WhiteSpaceHidden) return hit;
        const RECT topEdge{Band.left, Text.top - m.EdgeTolerance, Band.right, Text.top};
        const RECT bottomEdge{Band.left, Text.bottom, Band.right, Text.bottom + m.EdgeTolerance};
        if (PtInRect(LeftMargin, pt)) hit.Zone = TRulerZone::TopArea;
        else if (PtInRect(RightMargin, pt)) hit.Zone = TRulerZone::BottomArea;
        else if (PtInRect(Text, pt)) hit.Zone = TRulerZone::TextBand;
        else if (PtInRect(topEdge, pt)) hit = TRulerHit{TRulerZone::TopMarginEdge, pt.y - Text.top};
        else if (PtInRect(bottomEdge, pt)) hit = TRulerHit{TRulerZone::BottomMarginEdge, pt.y - Text.bottom};
        return hit;
    }
    // Comes first because the band may scroll underneath the box, which keeps its place at the
    // ruler's left end.
    if (PtInRect(TabKindBox, pt)) {
        hit.Zone = TRulerZone::TabKindBox;
        return hit;
    }
    if (PrintLayout && PtInRect(LeftMargin, pt)) hit.Zone = TRulerZone::LeftMarginArea;
    if (PrintLayout && PtInRect(RightMargin, pt)) hit.Zone = TRulerZone::RightMarginArea;
    if (PtInRect(AboveText, pt)) hit.Zone = TRulerZone::AboveText;
    const RECT band{Text.left, Band.top, Text.right, Band.bottom};
    if (PtInRect(band, pt)) hit.Zone = TRulerZone::TextBand;
    const bool inBand = PtInRect(band, pt);
    const RECT leftEdge{Text.left - m.EdgeTolerance, Band.top, Text.left, Band.bottom};
    const RECT rightEdge{Text.right, Band.top, Text.right + m.EdgeTolerance, Band.bottom};
    if (!inBand && PtInRect(leftEdge, pt)) hit = TRulerHit{TRulerZone::LeftMarginEdge, pt.x - Text.left};
    if (!inBand && PtInRect(rightEdge, pt)) hit = TRulerHit{TRulerZone::RightMarginEdge, pt.x - Text.right};
    for (const RECT& cell : Cells)
        if (PtInRect(cell, pt)) hit = TRulerHit{TRulerZone::CellBorder, pt.x - cell.left};
    for (Integer i = 0; i < static_cast<Integer>(Gaps.size()); ++i) {
        const TRulerGap& g = Gaps[static_cast<std::size_t>(i)];
        if (!PtInRect(g.Whole, pt)) continue;
        // A copy is widened by a pixel on each side to make grabbing easier; the stored rectangle
        // stays as it is.
        RECT handle = g.Handle;
        InflateRect(handle, 1, 0);
        // The left edge wins where the strips of a narrow gap overlap. A strip's middle is the
        // column edge itself, so the offset is measured from there.
        if (PtInRect(g.LeftEdge, pt)) hit = TRulerHit{TRulerZone::GapLeftEdge, pt.x - (g.LeftEdge.left + g.LeftEdge.right) / 2, i};
        else if (PtInRect(g.RightEdge, pt)) hit = TRulerHit{TRulerZone::GapRightEdge, pt.x - (g.RightEdge.left + g.RightEdge.right) / 2, i};
        else if (g.HasHandle && PtInRect(handle, pt)) hit = TRulerHit{TRulerZone::GapHandle, pt.x - (g.Handle.left + g.Handle.right) / 2, i};
        else hit = TRulerHit{TRulerZone::Gap, 0, i};
    }
    if (MarkersShown) {
        const int half = m.MarkerWidth / 2;
        const std::pair<const RECT*, TRulerZone> markers[] = {{&FirstLine, TRulerZone::FirstLineMarker},
                                                              {&Hanging, TRulerZone::HangingMarker},
                                                              {&LeftBox, TRulerZone::LeftIndentBox},
                                                              {&Right, TRulerZone::RightIndentMarker}};
        // Where markers overlap, the first in the list wins. Adding half to the left side gives
        // back the x from which ComputeMarkers built the rectangle.
        for (const auto& [rect, zone] : markers)
            if (PtInRect(*rect, pt)) return TRulerHit{zone, pt.x - (rect->left + half)};
        for (Integer i = 0; i < static_cast<Integer>(Tabs.size()); ++i) {
            const TRulerTabMark& tab = Tabs[static_cast<std::size_t>(i)];
            // The index also fits the state's Tabs, as ComputeMarkers adds one mark per stop in
            // the same order.
            if (PtInRect(tab.Rect, pt)) return TRulerHit{TRulerZone::TabStop, pt.x - (tab.Rect.left + m.TabHotSpots[tab.Kind]), 0, i};
        }
    }
    return hit;
}
