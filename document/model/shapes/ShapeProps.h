#pragma once
// TShapeProps: the layout and drawing properties of one shape: its natural
// size, scale, wrapping, wrap polygon, stacking order, position rectangle
// and an open set of Office drawing properties.
//
// The drawing properties are (id, value) pairs kept flat and in ascending
// id order, each id at most once; ids are the Office drawing property
// numbers, 30 of which have names (FindShapePropId in
// foundation/CharClasses.h). UndefinedAttr as a value means "not set": such
// a pair is never stored. Readers fill a set, writers write it back, the
// layout reads it, dialogs edit copies and the shape sub-operations swap
// whole copies in and out.

#include <vector>

#include "foundation/system/Memory.h"
#include "platform/gui/WinTypes.h"
#include "platform/rtl/SysTypes.h"

class TShape;

// The named drawing properties.
enum : Integer {
    spShapeType = 1,  // 75: picture frame
    spLockAspectRatio = 120,
    spTextLeft = 129,  // a text box's inner margins in EMU (91440 and 45720 unless stored)
    spTextTop = 130,
    spTextRight = 131,
    spTextBottom = 132,
    spPib = 260,
    spFillColor = 385,
    spFilled = 443,
    spLineColor = 448,
    spLineWidth = 459,  // in EMU
    spLine = 508,
    spWrapPolygonVertices = 899,
    spWrapDistLeft = 900,  // wrap distances in EMU (635 per twip)
    spWrapDistTop = 901,
    spWrapDistRight = 902,
    spWrapDistBottom = 903,
    spPosH = 911,     // 0 absolute, 1 left, 2 centre, 3 right, 4 inside, 5 outside
    spPosRelH = 912,  // 0 margin, 1 page, 2 column, 3 character, 4-7 left, right, inside, outside margin
    spPosV = 913,     // 0 absolute, 1 top, 2 centre, 3 bottom, 4 inside, 5 outside
    spPosRelV = 914,  // 0 margin, 1 page, 2 paragraph, 3 line, 4-7 top, bottom, inside, outside margin
    spPctHR = 915,
    spAlignHR = 916,
    spHeightHR = 917,
    spWidthHR = 918,
    spLayoutInCell = 944,
    spStandardHR = 946,
    spNoShadeHR = 947,
    spHorizRule = 948,
    spBehindDocument = 954,
};

// Reference frames (posrelh, posrelv) and alignments (posh, posv).
enum : Integer {
    rfMargin = 0,
    rfPage = 1,
    rfColumn = 2,  // paragraph, vertically
    rfCharacter = 3,  // line, vertically
    rfFirstMargin = 4,  // left or top margin
    rfSecondMargin = 5,  // right or bottom margin
    rfInsideMargin = 6,
    rfOutsideMargin = 7,
};
enum : Integer {
    alAbsolute = 0,
    alStart = 1,  // left or top
    alCentre = 2,
    alEnd = 3,  // right or bottom
};

constexpr Integer PictureFrameShapeType = 75;
// The drawing shapes painted without a picture (any other type, the text
// box among them, is painted as its rectangle); a text box's text is laid
// out inside it.
constexpr Integer RectangleShapeType = 1;
constexpr Integer RoundRectangleShapeType = 2;
constexpr Integer EllipseShapeType = 3;
constexpr Integer LineShapeType = 20;
constexpr Integer TextBoxShapeType = 202;
// Wrap polygon coordinates run 0..21600 across the shape's rectangle.
constexpr Integer WrapPolygonExtent = 21600;
constexpr Integer EmuPerTwip = 635;

// Wrap types and sides.
enum : Integer {
    wtInline = 0,
    wtTopBottom = 1,
    wtSquare = 2,
    wtNone = 3,  // in front of or behind the text
    wtTight = 4,
    wtThrough = 5,
};
enum : Integer {
    wsBoth = 0,
    wsLeft = 1,
    wsRight = 2,
    wsLargest = 3,
};

class TShapeProps {
public:
    // No pairs, an empty polygon, everything else 0.
    TShapeProps() = default;
    TShapeProps(const TShapeProps&) = delete;
    TShapeProps& operator=(const TShapeProps&) = delete;

    // The stored pairs.
    Integer PairCount() const { return static_cast<Integer>(items_.size() / 2); }
    Integer PairId(Integer k) const { return items_[static_cast<std::size_t>(2 * k)]; }
    Integer PairValue(Integer k) const { return items_[static_cast<std::size_t>(2 * k + 1)]; }

    // The stored value, else the id's default (UndefinedAttr for ids
    // without one).
    Integer GetProp(Integer id) const;
    bool HasProp(Integer id) const;
    // Stores, replaces or removes the pair. A value equal to the id's
    // default counts as undefined and removes the pair, except for
    // fLockAspectRatio and fLayoutInCell, which stay stored at their
    // defaults.
    void SetProp(Integer id, Integer value);
    void RemoveProp(Integer id);

    // Equal sizes, scales, fitting, wrapping, polygon bytes, z-order,
    // position rectangle, flips and pairs; ShapeId does not count.
    bool SameAs(const TShapeProps& other) const;
    // Copies everything SameAs compares.
    void Assign(const TShapeProps& other);

    // The polygon holds at least three vertices and is not the default one
    // (the whole rectangle).
    bool HasWrapPolygon() const;
    // The vertices of the stored wrap polygon, or of the default square
    // when fewer than one vertex is stored; and the polygon set to these
    // vertices.
    std::vector<POINT> GetWrapVertices() const;
    void SetWrapVertices(const std::vector<POINT>& vertices);

    // Converts between inline (WrapType 0) and floating (any other wrap
    // type); nothing when the state does not change. A drawing shape keeps
    // its type, fill and line. The caller then stores the new WrapType.
    void SetFloating(TShape& shape, Integer newWrapType);

    // The named pairs as RTF shape-property groups
    // "{\sp{\sn name}{\sv value}}", in list order, then fFlipH and fFlipV
    // when set.
    void SaveToRtf(AnsiString& out) const;
    // Replaces all properties by those of a fresh shape with the groups of
    // the text applied: each group's value is read as a signed decimal
    // number (pWrapPolygonVertices as "(x,y)" vertices; fFlipH and fFlipV
    // set the flips when not 0); groups with an
    // unknown name or without a valid value are skipped.
    void LoadFromRtf(const AnsiString& text);

    // Scratch value of the Word writer while it writes; never compared or
    // copied.
    Cardinal ShapeId = 0;
    // Natural size in twips (raster pictures: pixels x 15).
    Integer Width = 0;
    Integer Height = 0;
    // Display scale in percent.
    Integer ScaleX = 0;
    Integer ScaleY = 0;
    bool ZoomToFit = false;
    // The common scale percent while ZoomToFit is set.
    Integer FitPercent = 0;
    Integer WrapType = wtInline;
    Integer WrapSide = wsBoth;
    // Vertices: pairs of signed 32-bit x, y in 0..21600.
    TMemory Polygon;
    // Stacking position among the floating shapes of the same layer.
    Integer ZOrder = 0;
    // The floating shape's rectangle in twips relative to its reference
    // frames; all four UndefinedAttr when not set.
    RECT PositionRect;
    // The shape is mirrored left to right, top to bottom (in the drawing
    // format these are flags of the shape record, not properties): a line
    // runs from its rectangle's top right or bottom left corner when
    // exactly one is set.
    bool FlipH = false;
    bool FlipV = false;

private:
    std::vector<Integer> items_;
};

// The four vertices of the whole rectangle: (21600, 0), (21600, 21600),
// (0, 21600), (0, 0).
extern const Integer DefaultWrapPolygon[8];
constexpr Integer DefaultWrapPolygonSize = 32;

namespace qrv {
// Makes props those of a new shape: the single pair (shapeType, 75), both
// scales 100, the position rectangle not set, everything else cleared.
void InitNewShapeProps(TShapeProps& props);
}  // namespace qrv
