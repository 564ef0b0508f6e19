#pragma once
// TObjectDrag: what the document window keeps while the mouse resizes a
// picture or a floating shape by a handle, moves a floating shape, its
// anchor mark or a vertex of its wrap polygon, or drags a table's cell
// border (DocFormObjectDrag.cpp). Points and rectangles are document
// pixels (the layout's pixel space at the zoom) unless a field says twips.
// The objects are observed; the drag ends before the document changes
// under them.

#include <vector>

#include "document/model/DocPosition.h"
#include "platform/gui/WinTypes.h"
#include "platform/rtl/SysTypes.h"
#include "shell/dragging/ObjectDragMath.h"

class TBox;
class TLine;
class TPage;
class TShape;
class TTableRow;

// Which handle of a table a drag holds.
enum class TTableHandle : Byte { None, Move, Size };

struct TObjectDrag {
    // An inline picture resized by its handle: the picture, the frame
    // being tracked (Resize.Start the picture at the press) and the grip
    // from the press to the grabbed edges.
    TShape* Picture = nullptr;
    TResizeTrack Resize;
    // The picture's shown proportion (width / height), and whether its
    // corners keep it without Shift.
    double Aspect = 0;
    bool KeepAspect = false;
    // The offset from the press to the grabbed edges or corner (every
    // drag).
    POINT Grip{};
    RECT Frame{};

    // A cell border: its kind (4 left, 5 right, 7 bottom), the rows it
    // changes, the table's first paragraph, the edge's x in twips (column
    // borders) or the row's top and laid-out height (bottom border), the
    // limits of the tracked point, the point at the press and where the
    // line stands now (x or y by the kind).
    Byte EdgeKind = 0;
    std::vector<TTableRow*> Rows;
    Integer TablePar = 0;
    Integer EdgeX = 0;
    TEdgeMode Mode = TEdgeMode::Plain;
    // The cells a proportional drag scales (a selected block's, or the
    // whole row's).
    TEdgeSpan Span;
    // The dragged row pressed in: while a Shift or proportional drag takes
    // its other borders along, each shows a guide where it goes; nullptr
    // when the press's row is not dragged.
    const TTableRow* PressedRow = nullptr;
    TEdgeLimits Limits;
    Integer RowTop = 0;
    Integer LaidOutHeight = 0;
    bool AllCellsMerged = false;
    POINT Min{};
    POINT Max{};
    POINT Press{};
    POINT Tracked{};
    // The snapped new edge (twips) or row height (twips).
    Integer Snapped = 0;
    // A table moved or resized by a handle (the rows, the table's first
    // paragraph, the limits and the tracked corner above): its cell bounds
    // at the press, and the frame where it goes.
    TTableHandle TableHandle = TTableHandle::None;
    RECT TableStart{};
    // In twips: a move's table left (x), a resize's width and height, at
    // the press and as tracked (snapped to the ruler's grid).
    POINT TableTwips{};
    POINT TableSnapped{};

    // A floating shape moved or resized: the grabbed shape, its rectangle
    // at the press and as tracked, its handle (0 for a move), and whether
    // the mouse went past the drag threshold yet.
    TShape* Shape = nullptr;
    Byte ShapeHandle = 0;
    RECT ShapeStart{};
    RECT ShapeRect{};
    // A resize's size as tracked, in twips.
    SIZE ShapeSize{};
    bool Started = false;
    // A move, or a drag of the selected shapes' anchor mark: the page
    // under the mouse, the grabbed shape's new top-left corner on it
    // (twips from the page's corner, snapped), and the anchor the shapes
    // get: the line chosen (observed), its paragraph (-1 until one is
    // chosen) and offset, and in the draft views their alignment (1 left,
    // 2 centred, 3 right).
    const TPage* ShapePage = nullptr;
    POINT Corner{};
    const TLine* AnchorLine = nullptr;
    Integer AnchorPar = -1;
    Integer AnchorOffset = 0;
    Byte Align = 1;

    // A vertex of the wrap polygon of the picture whose wrap points are
    // edited: the vertex moved, or when negative the position -WrapIndex
    // where a new one goes in, and where it stands in the picture's
    // 0..21600 geometry.
    Integer WrapIndex = 0;
    POINT WrapPoint{};
};
