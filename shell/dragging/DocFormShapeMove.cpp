// Moving floating shapes and their anchor with the mouse. While a shape is
// dragged its frame follows the mouse, its corner snapping to the edges of
// the page's boxes or to the ruler's grid, and the anchor mark moves to the
// line the shapes would be anchored to: the nearest line starting above
// the shape's top. The release turns the place on the page into distances
// from the shapes' reference frames at the new anchor, so that the shapes
// stand where they were let go once the page is laid out again (and after
// saving and opening the document). A drag of the anchor mark moves only
// the anchor; the shapes keep their place on the page.

#include <cstdlib>
#include <memory>
#include <vector>

#include "document/layout/Box.h"
#include "document/layout/lines/Line.h"
#include "document/layout/Page.h"
#include "document/model/Document.h"
#include "document/model/DocScopes.h"
#include "document/model/editing/EditingUtilities.h"
#include "document/model/Par.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeFormatting.h"
#include "document/model/undo/OperationTypes.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/MulDiv.h"
#include "shell/docwindow/DocForm.h"

namespace {

bool InDraftView(const TDoc& doc) { return doc.ViewMode == vmDraft || doc.ViewMode == vmDraftWrapped; }

// The page a floating shape is placed on; nullptr when none shows it.
const TPage* PlacedPage(const TDoc& doc, const TShape* shape) {
    for (const TPage* page : doc.Pages)
        if (page->Shapes.IndexOf(shape) >= 0) return page;
    return nullptr;
}

// The page under the document point that holds text; otherwise fallback.
const TPage* PageUnder(const TDoc& doc, POINT at, const TPage* fallback) {
    for (const TPage* page : doc.Pages) {
        const RECT& r = page->PixelRect;
        if (at.x >= r.left && at.x < r.right && at.y >= r.top && at.y < r.bottom && page->GetFirstLine(0) != nullptr)
            return page;
    }
    return fallback;
}

// A point of the document (pixels) as twips from the page's corner.
POINT OnPage(const TDoc& doc, const TPage& page, POINT at) {
    return POINT{MulDiv(at.x - page.PixelRect.left, 1440, doc.ZoomedResolutionX),
                 MulDiv(at.y - page.PixelRect.top, 1440, doc.ZoomedResolutionY)};
}

// The left and right (xs) and top and bottom (ys) edges of the box and of
// every box inside it, twips from the page's corner, each also less the
// shape's extent, so that either edge of the shape snaps to them.
void CollectEdges(const TBox& box, POINT origin, SIZE shape, std::vector<Integer>& xs, std::vector<Integer>& ys) {
    for (const Integer x : {origin.x, origin.x + box.Width()}) {
        xs.push_back(x);
        xs.push_back(x - shape.cx);
    }
    for (const Integer y : {origin.y, origin.y + box.Height()}) {
        ys.push_back(y);
        ys.push_back(y - shape.cy);
    }
    for (const TBox* child : box.Children)
        if (child != nullptr)
            CollectEdges(*child, POINT{origin.x + child->Rect.left, origin.y + child->Rect.top}, shape, xs, ys);
}

// Whether d, a line's reference point less the target on one axis, beats
// best: a line starting above the target wins over lines at or below it,
// the nearest such line first. With aboveBeatsLevel a line above also
// beats one level with the target.
bool Nearer(Integer d, Integer best, bool aboveBeatsLevel) {
    if (d < 0) return best > 0 || (aboveBeatsLevel && best == 0) || (best < 0 && d > best);
    return d < best;
}

// The line of the story on the page that an anchor at the target (twips
// from the page's corner) goes to: first among the lines of the box under
// the target, else among all; row ends never. Each line is measured at the
// right edge of its box (less the box's right inset) at the line's top.
const TLine* AnchorLineAt(const TPage& page, Byte story, POINT target, bool aboveBeatsLevel) {
    const std::unique_ptr<TLineList> lines = page.CollectLines(AreaSetOf(story));
    for (const bool underTarget : {true, false}) {
        const TLine* found = nullptr;
        Integer bestY = 0x3FFFFFFF, bestX = 0x3FFFFFFF;
        for (Integer i = lines->Count() - 1; i >= 0; --i) {
            const TLine* line = (*lines)[i];
            if (line == nullptr || line->Box == nullptr || (line->Box->Flags & bfRowEnd) != 0) continue;
            const TBox& box = *line->Box;
            const POINT o = box.OriginOnPage();
            if (underTarget && (target.x < o.x || target.x >= o.x + box.Width() || target.y < o.y ||
                                target.y >= o.y + box.Height()))
                continue;
            const Integer dy = o.y + box.Insets.top + line->Top - target.y;
            const Integer dx = o.x + box.Width() - box.Insets.right - target.x;
            if (Nearer(dy, bestY, aboveBeatsLevel) || (dy == bestY && Nearer(dx, bestX, aboveBeatsLevel))) {
                found = line;
                bestY = dy;
                bestX = dx;
            }
        }
        if (found != nullptr) return found;
    }
    return nullptr;
}

// The anchor a shape gets at the line: its paragraph, at the paragraph's
// start when the line lies in the paragraph's first box, else at the
// line's first character; in the draft views the shape's own offset when
// the paragraph stays, else its start.
void AnchorAtLine(const TDoc& doc, const TLine& line, const TShape& shape, Integer& par, Integer& offset) {
    par = line.Par->Index;
    if (InDraftView(doc)) {
        offset = shape.AnchorPar == line.Par ? shape.AnchorOffset : 0;
        return;
    }
    const TLine* first = line.Par->Lines != nullptr ? FirstPlacedLine(*line.Par->Lines) : nullptr;
    offset = first != nullptr && first->Box == line.Box ? 0 : line.FirstChar;
}

// The layout around the anchor chosen by the drag: the line holding the
// anchor's character gives the paragraph's top.
TShapeFrame FrameAtAnchor(const TPage& page, const TLine& line, Integer offset) {
    const TLine* holder = &line;
    if (offset == 0 && line.Par->Lines != nullptr)
        if (const TLine* first = FirstPlacedLine(*line.Par->Lines)) holder = first;
    return page.ShapeFrameAt(*line.Box, *line.Par, holder->Top);
}

// The story a shape is anchored in.
Byte StoryOfShape(const TDoc& doc, const TShape& shape) {
    return static_cast<Byte>(shape.AnchorPar != nullptr ? doc.GetStoryOfPar(shape.AnchorPar->Index) : stMain);
}

}  // namespace

void TDocForm::TrackShapeMove(POINT client) {
    TObjectDrag& d = ObjectDrag;
    if (!ObjectDragStarted(client)) return;
    TDoc& doc = *Doc;
    const TShape& shape = *d.Shape;
    const POINT at = ClientToDoc(client);
    const TPage* home = PlacedPage(doc, &shape);
    const TPage* page = PageUnder(doc, at, d.ShapePage != nullptr ? d.ShapePage : home);
    if (page == nullptr) return;
    d.ShapePage = page;
    // The grabbed corner, snapped to the edges of the page's boxes (either
    // edge of the shape) or the ruler's grid; Alt places it as it is.
    const SIZE size{shape.PageRect.right - shape.PageRect.left, shape.PageRect.bottom - shape.PageRect.top};
    POINT corner = OnPage(doc, *page, POINT{at.x + d.Grip.x, at.y + d.Grip.y});
    std::vector<Integer> xs, ys;
    CollectEdges(*page, POINT{0, 0}, size, xs, ys);
    const bool atHome = page == home;
    corner.x = SnapRulerPosition(corner.x, atHome ? shape.PageRect.left : xs.front(), &xs, true);
    corner.y = SnapRulerPosition(corner.y, atHome ? shape.PageRect.top : ys.front(), &ys, true);
    // The anchor: the nearest line starting above the corner.
    if (const TLine* line = AnchorLineAt(*page, StoryOfShape(doc, shape), corner, false)) {
        d.AnchorLine = line;
        AnchorAtLine(doc, *line, shape, d.AnchorPar, d.AnchorOffset);
        if (InDraftView(doc)) {
            // Left, centred or right in the anchor's column, by the nearest
            // of the three; the corner goes to the aligned place.
            const POINT o = line->Box->OriginOnPage();
            const Integer left = o.x + line->Box->Insets.left;
            const Integer right = left + line->Box->GetTextWidth(line->Par);
            const Integer toLeft = std::abs(corner.x - left);
            const Integer toCentre = std::abs(corner.x + size.cx / 2 - (left + right) / 2);
            const Integer toRight = std::abs(corner.x + size.cx - right);
            d.Align = toRight < toLeft && toRight < toCentre ? 3 : toCentre < toLeft ? 2 : 1;
            corner.x = d.Align == 1 ? left : d.Align == 2 ? (left + right - size.cx) / 2 : right - size.cx;
        }
        if (doc.MovedAnchorPar != line->Par) {
            doc.MovedAnchorPar = line->Par;
            doc.InvalidateWindow();
        }
    }
    d.Corner = corner;
    const Integer left = page->PixelRect.left + doc.TwipsToPixelsX(corner.x);
    const Integer top = page->PixelRect.top + doc.TwipsToPixelsY(corner.y);
    const RECT& s = d.ShapeStart;
    d.ShapeRect = RECT{left, top, left + (s.right - s.left), top + (s.bottom - s.top)};
    if (HandleAllocated()) Feedback.Show(Handle(), TDragFeedback::TKind::Frame, DocToClientRect(d.ShapeRect));
    ApplyCursor(dcMovePicture);
}

void TDocForm::CommitShapeMove() {
    TDoc& doc = *Doc;
    TObjectDrag& d = ObjectDrag;
    doc.MovedAnchorPar = nullptr;
    if (!d.Started || d.ShapePage == nullptr) return;
    const TShape& grabbed = *d.Shape;
    const Integer dx = d.Corner.x - grabbed.PageRect.left, dy = d.Corner.y - grabbed.PageRect.top;
    const bool samePage = d.ShapePage == PlacedPage(doc, &grabbed);
    const bool newAnchor = d.AnchorPar >= 0 && (grabbed.AnchorPar == nullptr || grabbed.AnchorPar->Index != d.AnchorPar ||
                                                grabbed.AnchorOffset != d.AnchorOffset);
    const bool realigned = InDraftView(doc) && d.AnchorLine != nullptr && grabbed.DraftAlign != d.Align;
    if (samePage && dx == 0 && dy == 0 && !newAnchor && !realigned) {
        doc.InvalidateWindow();
        return;
    }
    const TShapeFrame frame =
        d.AnchorLine != nullptr ? FrameAtAnchor(*d.ShapePage, *d.AnchorLine, d.AnchorOffset) : grabbed.Frame;
    TList<TShape> shapes;
    TFormatShapesData data;
    std::vector<std::unique_ptr<TShapeProps>> frames;
    for (TShape* shape : doc.SelectedShapes) {
        if (shape->Props == nullptr || shape->Props->WrapType == wtInline) continue;
        // Where the shape goes on the page, as distances from its
        // reference frames at the new anchor.
        RECT page = shape->PageRect;
        OffsetRect(page, dx, dy);
        auto props = std::make_unique<TShapeProps>();
        props->Assign(*shape->Props);
        shape->PageToRelativeRect(frame, page, shape->PendingRect, *props);
        shapes.Add(shape);
        data.Props.push_back(props.get());
        frames.push_back(std::move(props));
    }
    if (shapes.Count() == 0) return;
    {
        // The caret goes to the start of the paragraph the shapes are
        // anchored to now; the shapes stay selected and the view stays.
        TStateFlagScope keepShapes(doc, sfKeepSelectedShapes);
        TStateFlagScope keepView(doc, sfNoScrollToCaret);
        const Integer par = d.AnchorPar >= 0 ? d.AnchorPar : grabbed.AnchorPar != nullptr ? grabbed.AnchorPar->Index : -1;
        if (par >= 0 && par < doc.ParCount()) doc.SetCaretAt(par, 0, -1, 0);
    }
    data.AnchorPar = d.AnchorPar;
    data.AnchorOffset = d.AnchorOffset;
    data.Alignment = d.Align;
    Byte mode = fsmMove;
    doc.PerformOperation(otFormatShapes, {&shapes, &mode, &data});
}

bool TDocForm::BeginAnchorDrag() {
    TDoc& doc = *Doc;
    if (doc.SelectedShapes.Empty()) return false;
    TShape* shape = doc.SelectedShapes.First();
    if (shape->Props == nullptr || shape->AnchorPar == nullptr || PlacedPage(doc, shape) == nullptr) return false;
    ObjectDrag = TObjectDrag{};
    ObjectDrag.Shape = shape;
    State |= dsAnchorMove;
    CaptureMouse();
    return true;
}

void TDocForm::TrackAnchorDrag(POINT client) {
    TObjectDrag& d = ObjectDrag;
    if (!ObjectDragStarted(client)) return;
    TDoc& doc = *Doc;
    const TShape& shape = *d.Shape;
    const POINT at = ClientToDoc(client);
    const TPage* page = PageUnder(doc, at, d.ShapePage != nullptr ? d.ShapePage : PlacedPage(doc, &shape));
    ApplyCursor(dcMoveAnchor);
    if (page == nullptr) return;
    const TLine* line = AnchorLineAt(*page, StoryOfShape(doc, shape), OnPage(doc, *page, at), true);
    if (line == nullptr) return;
    d.ShapePage = page;
    d.AnchorLine = line;
    AnchorAtLine(doc, *line, shape, d.AnchorPar, d.AnchorOffset);
    if (doc.MovedAnchorPar != line->Par) {
        doc.MovedAnchorPar = line->Par;
        doc.InvalidateWindow();
    }
}

void TDocForm::CommitAnchorDrag() {
    TDoc& doc = *Doc;
    TObjectDrag& d = ObjectDrag;
    doc.MovedAnchorPar = nullptr;
    doc.InvalidateWindow();
    const TShape& first = *d.Shape;
    if (!d.Started || d.AnchorLine == nullptr || first.AnchorPar == nullptr) return;
    if (first.AnchorPar->Index == d.AnchorPar && first.AnchorOffset == d.AnchorOffset) return;
    const bool draft = InDraftView(doc);
    const TShapeFrame frame = FrameAtAnchor(*d.ShapePage, *d.AnchorLine, d.AnchorOffset);
    TList<TShape> shapes;
    TFormatShapesData data;
    std::vector<std::unique_ptr<TShapeProps>> frames;
    for (TShape* shape : doc.SelectedShapes) {
        if (shape->Props == nullptr || shape->Props->WrapType == wtInline) continue;
        auto props = std::make_unique<TShapeProps>();
        props->Assign(*shape->Props);
        if (!draft) {
            // In the page views the shape stays where it stands: the
            // distances of a position given by distances are taken again
            // from the new anchor's frames (an aligned side keeps its
            // alignment).
            shape->PendingRect = shape->PositionFromPage(frame, shape->PageRect, *props);
        }
        shapes.Add(shape);
        data.Props.push_back(props.get());
        frames.push_back(std::move(props));
    }
    if (shapes.Count() == 0) return;
    data.AnchorPar = d.AnchorPar;
    data.AnchorOffset = d.AnchorOffset;
    Byte mode = fsmMoveInText;
    doc.PerformOperation(otFormatShapes, {&shapes, &mode, &data});
}
