// The wrap polygon of the picture whose wrap points are edited (Edit Wrap
// Points): a press on a vertex drags it, Ctrl+press deletes it (a polygon
// keeps at least three), and a press on an edge drags a new vertex in
// there. While the button is held the polygon is painted with the vertex
// where the mouse holds it; the release stores the new polygon as one
// undoable change of the picture's properties.

#include <cmath>
#include <cstdlib>
#include <vector>

#include "document/layout/Page.h"
#include "document/model/Document.h"
#include "document/model/shapes/Shape.h"
#include "platform/rtl/MulDiv.h"
#include "shell/docwindow/DocForm.h"

namespace {

// Vertices a polygon keeps when one is deleted.
constexpr std::size_t MinWrapVertices = 3;

// The distance from p to the segment from a to b, in pixels.
double SegmentDistance(POINT p, POINT a, POINT b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = dx * dx + dy * dy;
    double t = length > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length : 0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Stores the vertices as the shape's wrap polygon: one undoable change of
// its properties.
void StoreWrapPolygon(TDoc& doc, TShape* shape, const std::vector<POINT>& vertices) {
    TShapeProps props;
    props.Assign(*shape->Props);
    props.SetWrapVertices(vertices);
    doc.ChangeShapeProps({shape}, {&props});
}

}  // namespace

TShape* TDocForm::EditedWrapShape() const {
    if (Doc == nullptr || Doc->PrintPreview || Doc->SelectedShapes.Count() != 1) return nullptr;
    TShape* shape = Doc->WrapEditingShape;
    return shape != nullptr && Doc->SelectedShapes[0] == shape ? shape : nullptr;
}

POINT TDocForm::DocToShapeGeometry(const TPage& page, POINT point) const {
    const TDoc& doc = *Doc;
    const RECT& r = Doc->WrapEditingShape->PageRect;
    const Integer x = doc.PixelsToTwips(point.x - page.PixelRect.left);
    const Integer y = doc.PixelsToTwips(point.y - page.PixelRect.top);
    const Integer width = r.right - r.left, height = r.bottom - r.top;
    return POINT{width > 0 ? MulDiv(x - r.left, WrapPolygonExtent, width) : 0,
                 height > 0 ? MulDiv(y - r.top, WrapPolygonExtent, height) : 0};
}

void TDocForm::HitTestWrapPolygon(const TPage& page, POINT point, TDocHitInfo& info) const {
    TShape* shape = EditedWrapShape();
    if (shape == nullptr || page.Shapes.IndexOf(shape) < 0) return;
    RECT r{};
    shape->GetScreenRect(r);
    const Integer dx = page.PixelRect.left, dy = page.PixelRect.top;
    const std::unique_ptr<TMemory> outline =
        shape->GetScreenWrapPolygon(RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}, nullptr);
    const auto* data = reinterpret_cast<const std::int32_t*>(outline->Data());
    const Integer n = outline->Size() / 8 - 1;
    if (n < 1) return;
    const std::vector<POINT> stored = shape->Props->GetWrapVertices();
    const auto vertex = [&](Integer k) { return POINT{data[2 * k], data[2 * k + 1]}; };
    for (Integer k = n - 1; k >= 0; --k) {
        const POINT v = vertex(k);
        if (info.WrapVertex < 0 && std::abs(point.x - v.x) <= WrapVertexReach &&
            std::abs(point.y - v.y) <= WrapVertexReach) {
            info.WrapVertex = k;
            info.WrapPoint = stored[static_cast<std::size_t>(k)];
        }
        if (info.WrapSegment == 0 && SegmentDistance(point, v, vertex(k + 1)) <= WrapVertexReach) {
            info.WrapSegment = k + 1;
            info.WrapPoint = DocToShapeGeometry(page, point);
        }
    }
    // A vertex wins over the edges that meet there.
    if (info.WrapVertex >= 0) info.WrapPoint = stored[static_cast<std::size_t>(info.WrapVertex)];
}

bool TDocForm::CanDeleteWrapVertex() const {
    const TShape* shape = EditedWrapShape();
    return shape != nullptr && shape->Props->GetWrapVertices().size() > MinWrapVertices;
}

bool TDocForm::BeginWrapPointDrag(const TDocHitInfo& hit, UINT keys) {
    TShape* shape = EditedWrapShape();
    if (shape == nullptr || (hit.WrapVertex < 0 && hit.WrapSegment <= 0)) return false;
    if (hit.WrapVertex >= 0 && (keys & MK_CONTROL) != 0) {
        // The default square is stored first, less the vertex.
        std::vector<POINT> vertices = shape->Props->GetWrapVertices();
        if (vertices.size() > MinWrapVertices && hit.WrapVertex < static_cast<Integer>(vertices.size())) {
            vertices.erase(vertices.begin() + hit.WrapVertex);
            StoreWrapPolygon(*Doc, shape, vertices);
        }
        return true;
    }
    if (hit.Pos.Page < 0 || hit.Pos.Page >= Doc->Pages.Count()) return false;
    ObjectDrag = TObjectDrag{};
    ObjectDrag.Shape = shape;
    ObjectDrag.ShapePage = Doc->Pages[hit.Pos.Page];
    ObjectDrag.WrapIndex = hit.WrapVertex >= 0 ? hit.WrapVertex : -hit.WrapSegment;
    ObjectDrag.WrapPoint = hit.WrapPoint;
    State |= dsWrapPointDrag;
    CaptureMouse();
    Doc->ScheduleRepaint(0);
    return true;
}

void TDocForm::TrackWrapPointDrag(POINT client) {
    TObjectDrag& d = ObjectDrag;
    ApplyCursor(dcMoveWrapPoint);
    // A press let go without a move keeps the vertex as it is stored.
    if (!ObjectDragStarted(client)) return;
    const POINT at = DocToShapeGeometry(*d.ShapePage, ClientToDoc(client));
    if (at.x == d.WrapPoint.x && at.y == d.WrapPoint.y) return;
    d.WrapPoint = at;
    Doc->ScheduleRepaint(0);
}

void TDocForm::CommitWrapPointDrag() {
    TObjectDrag& d = ObjectDrag;
    TShape* shape = d.Shape;
    std::vector<POINT> vertices = shape->Props->GetWrapVertices();
    const Integer count = static_cast<Integer>(vertices.size());
    if (d.WrapIndex >= 0) {
        // A vertex let go where it was pressed changes nothing.
        if (d.WrapIndex >= count) return;
        POINT& vertex = vertices[static_cast<std::size_t>(d.WrapIndex)];
        if (vertex.x == d.WrapPoint.x && vertex.y == d.WrapPoint.y) return;
        vertex = d.WrapPoint;
    } else {
        if (-d.WrapIndex > count) return;
        vertices.insert(vertices.begin() - d.WrapIndex, d.WrapPoint);
    }
    StoreWrapPolygon(*Doc, shape, vertices);
    Doc->ScheduleRepaint(0);
}
