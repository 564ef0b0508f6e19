#pragma once
// TShape: a picture or drawing object of a document.
//
// An inline shape stands in the text as one character (content tag 28,
// whose value is the shape's handle); a floating shape is placed on the
// page relative to a reference frame (page, margins, column, character,
// paragraph or line), anchored to a place in the text by a marked object of
// kind 7 (TField) and wrapped by the text in one of five ways. The document
// owns all its shapes in TDoc::Shapes; normalising a paragraph stores in
// each shape the paragraph and character index it was found at.
//
// Geometry: wrap polygons are relative (0..21600 across the shape's
// rectangle), rectangles are in twips unless a member says pixels, wrap
// distances are in EMU.

#include <memory>

#include "document/model/DocObject.h"
#include "document/model/shapes/ShapeProps.h"
#include "foundation/system/Memory.h"
#include "platform/gui/WinTypes.h"
#include "platform/rtl/SysTypes.h"

class TBox;
class TLine;
class TDocGraphic;
class TDoc;
class TField;
class TPar;

// Shape flags; the other bits belong to layout and painting.
enum : Byte {
    shDeleted = 0x04,          // the shape's character or anchor is deleted (kept for undo)
    shWrapRegionValid = 0x08,  // WrapRegion is up to date
};

// The layer of shapes placed in a header or footer; they stack apart from
// the others.
constexpr Byte HeaderFooterLayer = 3;

// The sizing-handle size in pixels (8 at 96 dots per inch), scaled to the
// screen once at start-up (ScaleLayoutMetrics).
constexpr Integer DesignSizingHandleSize = 8;
extern Integer SizingHandleSize;

// The sizing handles of a selected shape: bit n-1 of Set for handle n
// (1-3 top left, middle, right; 4, 5 left and right middle; 6-8 bottom
// left, middle, right), and each handle's square in window pixels.
struct TSizingHandles {
    Cardinal Set = 0;
    RECT Rects[8];
};

// The wrap rectangles TShape::GetWrapRegion leaves (16 bytes each, in
// units of 8 twips relative to the shape's top-left corner); shared by all
// shapes.
extern TMemory* ShapeWrapScratch;

// What placing a floating shape needs of the layout around its anchor: the
// anchor box (the flow box holding the anchor paragraph), its page and the
// page's margins, all in twips.
struct TShapeFrame {
    Integer PageWidth = 0;
    Integer PageHeight = 0;
    Integer PageNumber = 1;  // 1-based
    // Left and right margins of the page (already exchanged on pages with
    // mirrored margins).
    Integer MarginLeft = 0;
    Integer MarginRight = 0;
    // The page's effective top and bottom margins (a header or footer area
    // reaching further moves them), and the section's own.
    Integer MarginTop = 0;
    Integer MarginBottom = 0;
    Integer SectionMarginTop = 0;
    Integer SectionMarginBottom = 0;
    // The anchor box's text width (in the draft views that of the view).
    Integer TextWidth = 0;
    // The anchor paragraph's left and right indents.
    Integer ParLeftIndent = 0;
    Integer ParRightIndent = 0;
    // The x and y offsets of the boxes from the anchor box up to (not
    // including) the page, summed (for a shape in a table cell, where the
    // page's layout put the cell's text box in the end); the anchor box's
    // own y offset; its left and top indents.
    Integer BoxOffsetX = 0;
    Integer BoxOffsetY = 0;
    Integer AnchorBoxOffsetY = 0;
    Integer BoxLeftIndent = 0;
    Integer BoxTopIndent = 0;
    // The top of the anchor paragraph's first line on the page within the
    // anchor box.
    Integer ParagraphTop = 0;
    bool InTable = false;
    // The layout area of the anchor box.
    Byte Area = 0;
};
enum : Byte {
    saBody = 0,
    saHeader = 1,
    saFooter = 2,  // a bottom-anchored area
};

// A wrap-polygon vertex the document window drags: Index names the vertex
// replaced, or when negative the position -Index where a new one goes in;
// X and Y run 0..21600.
// A wrap-polygon vertex shows and takes clicks in the square reaching this
// many pixels around it; an edge takes clicks as near.
constexpr Integer WrapVertexReach = 3;

struct TVertexDrag {
    Integer Index = 0;
    Integer X = 0;
    Integer Y = 0;
};

class TShape : public TDocObject {
public:
    static constexpr TDocObjectKind ClassKind = TDocObjectKind::Shape;

    // Props holds the single pair (shapeType, 75), both scales 100 and no
    // position rectangle.
    explicit TShape(TDoc* doc);
    TShape(const TShape&) = delete;
    TShape& operator=(const TShape&) = delete;
    ~TShape() override;

    // True when pctHR, dxHeightHR or dxWidthHR is stored, or fHorizRule is
    // stored above 0.
    bool IsHorizontalRule() const;
    // A drawing shape: a stored shape type other than a picture frame and
    // no picture (text boxes included); painted from its fill and line
    // properties.
    bool IsDrawingShape() const;
    // The object enclosing the shape's text-box story, nullptr when it has
    // none (or the handle names no such object).
    TField* TextStoryObject() const;
    // (FitPercent, FitPercent) while ZoomToFit is set, else the scales.
    void GetScalePercent(Integer& x, Integer& y) const;
    // The stored wrap type; in the draft views every type but top and
    // bottom counts as square.
    Integer GetEffectiveWrapType() const;
    // Painted before the text: fBehindDocument, or tight or through
    // wrapping around a polygon of its own.
    bool IsBehindText() const;
    // PageRect in window pixels at the document's zoom.
    void GetScreenRect(RECT& out) const;
    // Moves PageRect down by dy when the shape is positioned relative to
    // its paragraph or line and the layout has not placed it in a box yet.
    void OffsetWithParagraph(Integer dy);
    // PageRect widened to take in the wrap polygon's vertices.
    void GetWrapBounds(RECT& out) const;
    // Widens rect by the wrap distances and extends it to the sides of a
    // box boxWidth twips wide where no text may flow.
    void GetWrapExclusionRect(RECT& rect, Integer boxWidth) const;
    // Builds (or takes from WrapRegion while it is valid) the rectangles
    // the wrap polygon covers, leaves them in ShapeWrapScratch and returns
    // their number.
    Integer GetWrapRegion();
    // The page rectangle of a shape whose position relative to its
    // reference frames (posh, posv, posrelh, posrelv of props) is relative.
    // In the draft views the shape stands at its paragraph's top with an
    // alignment chosen from its distances to the text's edges (kept in
    // DraftAlign).
    void RelativeToPageRect(const TShapeFrame& frame, const RECT& relative, RECT& page, const TShapeProps& props);
    // The inverse for absolute positions (posh and posv 0): the rectangle
    // relative to the reference frames; a character or line reference is
    // stored as column or paragraph, and in tables both are.
    void PageToRelativeRect(const TShapeFrame& frame, const RECT& page, RECT& relative, TShapeProps& props) const;
    // The position rectangle props keep for the shape standing at page when
    // its place is measured from frame again: sides given by distances take
    // the new distances, aligned sides keep their alignment.
    RECT PositionFromPage(const TShapeFrame& frame, const RECT& page, TShapeProps& props) const;
    // A new outline of the wrap polygon (or the default one) over rect, the
    // shape's window-pixel rectangle, closed by a copy of its first vertex;
    // a dragged vertex (drag may be nullptr) stands in its place. Empty
    // unless the shape wraps tightly or through.
    std::unique_ptr<TMemory> GetScreenWrapPolygon(const RECT& rect, const TVertexDrag* drag) const;
    // The handles of the pixel rectangle of the shape; none while the
    // document window runs a mouse operation.
    void GetSizingHandles(TSizingHandles& out) const;
    // The rectangle a mouse resize from handle (1-8) to the new size in
    // twips gives: corners keep the aspect ratio when fLockAspectRatio is
    // set, no side becomes smaller than 72 twips.
    void GetResizedRect(Integer handle, Integer newWidth, Integer newHeight, RECT& out) const;

    // The pixel size a metafile picture is rendered at: the natural size in
    // screen pixels, each side capped at 4000.
    void GetRenderSize(Integer& width, Integer& height) const;
    // Gives the shape a 1 x 1 PNG picture of its fill colour (black when
    // none is stored); horizontal rules carry such a picture.
    void MakeFillPixelPicture();

    // Built with the layout, which owns the lines:
    // True when the line that holds AnchorOffset in AnchorPar is placed in
    // a page box.
    bool IsAnchorPaginated() const;
    // Lays the pages out 8 at a time until IsAnchorPaginated (a document
    // without a window only looks at the lines it has), then the line that
    // holds AnchorOffset (at a line boundary the earlier one); nullptr when
    // the text ends first.
    TLine* GetAnchorLine();
    // The baseline at the shape's character in twips: x from the left of
    // its line's box, y from its paragraph's top in that box (the first
    // line there). False when the line is not laid out.
    bool GetAnchorBaseline(POINT& baseline);

    TDoc* Doc;
    // The picture (owned; created with the shape, kind none until set).
    std::unique_ptr<TDocGraphic> Graphic;
    // HeaderFooterLayer for a header or footer, 0 for the body.
    Byte Layer = 0;
    Byte Flags = 0;
    // The paragraph holding the shape's character (inline) or its anchor
    // (floating), and the character index there; set by normalising.
    TPar* AnchorPar = nullptr;
    Integer AnchorOffset = 0;
    // The layout box the shape was placed in (observed).
    TBox* Box = nullptr;
    // Floating shapes: the kind-7 marked object that anchors the shape.
    TField* AnchorField = nullptr;
    // A text box: the handle of the kind-8 object enclosing its text in
    // the header/footer story, 0 for none (see TextStoryObject).
    Cardinal TextStory = 0;
    std::unique_ptr<TShapeProps> Props;
    // The paragraph index noted when the shape joins a list of selected
    // shapes.
    Integer ListParIndex = 0;
    // The rectangle on its page in twips, and the layout around the anchor
    // it was placed in (both set by the layout).
    RECT PageRect;
    TShapeFrame Frame;
    // A rectangle proposed by a mouse move or resize; all zero for none.
    RECT PendingRect;
    // The horizontal alignment (1 left, 2 centre, 3 right) in the draft
    // views.
    Byte DraftAlign = 0;
    // Cached wrap rectangles, created on first use.
    std::unique_ptr<TMemory> WrapRegion;
};

// Stacking order: header and footer shapes first, then by ascending
// ZOrder.
bool CompareShapeZOrder(const TShape* a, const TShape* b);
