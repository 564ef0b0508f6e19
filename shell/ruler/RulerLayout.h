#pragma once
// TRulerLayout: where everything of a ruler lies for one state, in the
// ruler's own pixels: the band with its margin and text areas, the scale
// (labels and ticks), the indent markers, tab stops, default-tab marks,
// table cell borders and column gaps, and which of them is under a point.
// Painting and the mouse work from the same layout, so what is drawn is
// what is hit.

#include <vector>

#include "platform/gui/WinTypes.h"
#include "platform/rtl/SysTypes.h"
#include "shell/ruler/RulerState.h"

// The ruler's pixel constants, designed at 96 pixels per inch and scaled
// to the screen once.
struct TRulerMetrics {
    int BandOffset;       // from the ruler's top (left) edge
    int BandHeight;       // horizontal ruler
    int BandWidth;        // vertical ruler
    int EdgeTolerance;    // margin edges
    int MajorTick;
    int MinorTick;
    int DefaultTabHeight;
    int DefaultTabSpacing;
    int GapStrip;
    int GapHandle;
    int MarkerWidth;      // odd
    int FirstLineHeight;
    int LeftBoxHeight;
    int HintPadding;
    int TabKindBox;
    int TabKindFrame;
    int Thickness;        // the ruler's height (width of the vertical one)
    int TabHeight;
    int TabWidths[5];     // left, centre, right, decimal, bar
    int TabHotSpots[5];

    static const TRulerMetrics& Get();
};

// What lies under a point of a ruler.
enum class TRulerZone : Byte {
    None,
    TabKindBox,
    LeftMarginArea,
    RightMarginArea,
    AboveText,
    TextBand,
    LeftMarginEdge,
    RightMarginEdge,
    CellBorder,
    GapLeftEdge,
    GapRightEdge,
    GapHandle,
    Gap,
    FirstLineMarker,
    HangingMarker,
    LeftIndentBox,
    RightIndentMarker,
    TabStop,
    TopArea,
    BottomArea,
    TopMarginEdge,
    BottomMarginEdge,
};

struct TRulerHit {
    TRulerZone Zone = TRulerZone::None;
    // The pointer's offset from the zone's hot spot (the marker's, stop's
    // or edge's pixel position).
    int Offset = 0;
    Integer Column = 0;  // gap zones
    Integer Tab = -1;    // tab stops
};

struct TRulerLabel {
    int Pos = 0;  // the centre, along the ruler
    AnsiString Text;
};

struct TRulerTick {
    int Pos = 0;
    int Length = 0;
};

struct TRulerTabMark {
    RECT Rect{};
    Integer Kind = 0;
    Integer Position = 0;  // twips
};

struct TRulerGap {
    RECT Whole{};
    RECT LeftEdge{};
    RECT RightEdge{};
    RECT Handle{};
    bool HasHandle = false;
};

class TRulerLayout {
public:
    // Lays the state out for a ruler of the size whose top-left corner lies
    // at rulerOrigin in the coordinates of the state's text area.
    void Compute(const TRulerState& state, bool horizontal, POINT rulerOrigin, SIZE size);

    // Twips along the ruler in pixels at the state's zoom, and back.
    int Px(Integer twips) const;
    Integer Twips(int pixels) const;

    TRulerHit HitTest(POINT pt) const;

    bool Horizontal = true;
    SIZE Size{};
    RECT Band{};
    RECT LeftMargin{};   // top area on the vertical ruler
    RECT RightMargin{};  // bottom area on the vertical ruler
    RECT Text{};
    RECT AboveText{};
    RECT TabArea{};
    RECT TabKindBox{};
    bool WhiteSpaceHidden = false;
    bool PrintLayout = true;
    // The text origin of the labels and the markers: the text area's left
    // plus the caret column's offset.
    int Origin = 0;
    // The caret column: offsets from the text area's edges in pixels and
    // its width in twips.
    int ColumnLeft = 0;
    int ColumnRight = 0;
    Integer ColumnWidth = 0;
    // The scale: major step in hundredths of the unit, subdivisions.
    Integer Step = 100;
    Integer Subdivisions = 1;
    std::vector<TRulerLabel> Labels;
    std::vector<TRulerTick> Ticks;
    bool MarkersShown = true;
    RECT FirstLine{};
    RECT Hanging{};
    RECT LeftBox{};
    RECT Right{};
    std::vector<TRulerTabMark> Tabs;
    std::vector<int> DefaultTabs;
    std::vector<RECT> Cells;
    std::vector<TRulerGap> Gaps;

    // The marker x of a left indent plus first-line indent, a left indent
    // and a right indent (twips), as the layout places them.
    int FirstLineX(Integer left, Integer first) const;
    int LeftX(Integer left) const;
    int RightX(Integer right) const;
    // The x of a tab stop's position (its hot spot).
    int TabX(Integer position) const;

private:
    void ComputeHorizontal(POINT rulerOrigin);
    void ComputeVertical(POINT rulerOrigin);
    void ComputeScale(int origin, int forward, int backward);
    void ComputeMarkers();
    void ComputeTables();
    void ComputeGaps();

    const TRulerState* state_ = nullptr;  // during Compute only
    Integer resolution_ = 96;
    Integer cellLeft_ = 0;
    Integer cellRight_ = 0;
};

// Hundredths of the unit in twips (floating, for exact scale positions).
double RulerUnitHundredthTwips(Byte unit);
