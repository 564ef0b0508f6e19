// The document window's object drags: a press on a handle of the selected
// inline picture resizes it, a press on a handle of a selected floating
// shape resizes that, a press on a selected floating shape moves it (the
// move itself is DocFormShapeMove.cpp), and a
// press on a cell border moves the column edge (Shift: with the cells to
// its right, Ctrl: rescaling both sides) or the row's bottom. While the
// button is held a frame or a dotted line shows where the object goes;
// the release makes the change one undoable operation.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "document/layout/Box.h"
#include "document/layout/tables/CellBox.h"
#include "document/layout/lines/Line.h"
#include "document/layout/Page.h"
#include "document/layout/tables/TableBox.h"
#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/editing/EditingUtilities.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeFormatting.h"
#include "document/model/tables/TableEditing.h"
#include "document/model/TableRow.h"
#include "foundation/graphics/ScreenScaling.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/User.h"
#include "platform/rtl/MulDiv.h"
#include "shell/docwindow/DocForm.h"
#include "shell/mainwindow/Main.h"

namespace {

// Gives the box in the document pixels that ClientToDoc also yields: OffsetToRoot turns o into the
// box's top left corner, and PixelRect is used only for its width and height.
RECT ObjectBoxRect(const TBox& box) {
    POINT o{0, 0};
    box.OffsetToRoot(o);
    return RECT{o.x, o.y, o.x + box.PixelRect.right - box.PixelRect.left, o.y + box.PixelRect.bottom - box.PixelRect.top};
}

// Pixel distances become twips at the current zoom, at 1440 twips to the inch. With a zoomed
// resolution of 96, 48 pixels are 720 twips; at 144 they are 480.
Integer DragTwipsX(const TDoc& doc, Integer pixels) { return MulDiv(pixels, 1440, doc.ZoomedResolutionX); }
Integer DragTwipsY(const TDoc& doc, Integer pixels) { return MulDiv(pixels, 1440, doc.ZoomedResolutionY); }

// A point of the document (pixels) as the scroll point of a table change:
// twips from the origin of the box holding the table paragraph's first
// line; none when that paragraph is not laid out.
POINT TableScrollPoint(const TDoc& doc, Integer tablePar, POINT at) {
    const TPar* par = doc.Par(tablePar);
    // The tests run in this order because First() needs a list that exists and holds a line.
    if (!par->Lines || par->Lines->Count() == 0 || !IsLinePlaced(par->Lines->First())) return {TFormatRowsRequest::NoScrollPoint, 0};
    const POINT origin = LineOrigin(*par->Lines->First());
    return POINT{DragTwipsX(doc, at.x - origin.x), DragTwipsY(doc, at.y - origin.y)};
}

// One axis of a table handle's drag: the value at the press (twips) moved
// by the tracked pixels and snapped to the ruler's grid. tracked follows
// the snapped value within the limits; a value a limit cuts stands at the
// limit. The value in twips.
Integer SnapTableAxis(Integer start, Integer& tracked, Integer press, Integer low, Integer high, Integer resolution) {
    // Example with start 1000, press 200, tracked 215 and resolution 96: 15 pixels are 225 twips,
    // so 1225 is offered to the grid. If that snaps to 1240, the pixel is 216, and with room up to
    // there tracked becomes 216 and the result is 1240. If high is 210, tracked stops at 210 and
    // the result is 1150.
    const Integer snapped = SnapRulerPosition(start + MulDiv(tracked - press, 1440, resolution), start, nullptr, true);
    const Integer pixel = press + MulDiv(snapped - start, resolution, 1440);
    tracked = std::clamp(pixel, low, high);
    // The snapped value is returned as it is where possible, since going back through whole pixels
    // would lose twips. Only a cut value is worked out again from its pixel.
    return tracked == pixel ? snapped : start + MulDiv(tracked - press, 1440, resolution);
}

// The page a floating shape is placed on; nullptr when none shows it.
const TPage* PageOfShape(const TDoc& doc, const TShape* shape) {
    for (const TPage* page : doc.Pages)
        for (const TShape* placed : page->Shapes)
            if (placed == shape) return page;
    return nullptr;
}


// The cells of the row whose end marks the selection holds, as the span
// of their edges; false when it holds none.
bool SelectedCellsOfRow(const TDoc& doc, const TTableRow& row, TEdgeSpan& span) {
    Integer first = -1, last = -1;
    // The loop goes from cell to cell, not from paragraph to paragraph, and stops at the row's end
    // mark or where no cell is found.
    for (Integer par = row.RowRange.Start.Par; par <= row.RowRange.End.Par;) {
        TDocRange cell{};
        if (doc.IsRowEndPar(par) || !doc.GetCellRange(par, cell)) break;
        if (IsPosInFragmentInclusive(cell.End, *doc.Selection)) {
            const Integer index = doc.GetCellIndex(par);
            if (first < 0) first = index;
            last = index;
        }
        // A cell end at offset 0 already stands at the start of the next cell's paragraph;
        // otherwise the next cell begins one paragraph later. Ends of {6, 0} and {5, 12} both lead
        // to paragraph 6. The maximum makes sure the loop moves on even for a cell that ends where
        // it began.
        par = std::max(par + 1, cell.End.Offset == 0 ? cell.End.Par : cell.End.Par + 1);
    }
    if (first < 0) return false;
    // The span is half open and counts edges: cells 1 to 3 give From 1 and To 4, the left edge of
    // the first and the right edge of the last.
    span = TEdgeSpan{first, last + 1};
    return true;
}

void ShowPictureSizeStatus(const AnsiString& text) {
    if (TMainForm* main = GetMainForm()) main->ShowStatusMessage(text);
}

// Picture size in the status bar: the frame's extent over the picture's own.
AnsiString PictureSizeText(const TDoc& doc, const RECT& frame, const TShapeProps& props) {
    // The percentage is of the unscaled size: a frame 300 pixels wide at 96 per inch is 4500
    // twips, which is 150% of a Width of 3000. A size that is not positive cannot divide and reads
    // as 100.
    const Integer w = props.Width > 0 ? MulDiv(DragTwipsX(doc, frame.right - frame.left), 100, props.Width) : 100;
    const Integer h = props.Height > 0 ? MulDiv(DragTwipsY(doc, frame.bottom - frame.top), 100, props.Height) : 100;
    char text[80];
    std::snprintf(text, sizeof text, "Picture size: %d%% on width, %d%% on height", static_cast<int>(w),
                  static_cast<int>(h));
    return text;
}

}  // namespace

// Tells a click from a drag. The answer is kept in ObjectDrag.Started, so moving back to the press
// point does not turn the drag into a click again; only a fresh ObjectDrag clears it. Distances
// are taken on the screen, so a document scrolling under a still mouse does not count as movement.
bool TDocForm::ObjectDragStarted(POINT client) {
    if (ObjectDrag.Started) return true;
    POINT screen = client;
    if (HandleAllocated()) ::ClientToScreen(Handle(), screen);
    // The threshold grows with the screen's resolution: 2 pixels at 96 per inch, 3 at 144 and 4 at
    // 192.
    const Integer threshold = 2 * ScreenPixelsPerInch() / 96;
    ObjectDrag.Started = std::abs(screen.x - MouseDownScreenPos.x) >= threshold ||
                         std::abs(screen.y - MouseDownScreenPos.y) >= threshold;
    return ObjectDrag.Started;
}

RECT TDocForm::DocToClientRect(const RECT& r) const {
    // The document point under the client origin is the scroll offset, so taking it away from each
    // side turns document pixels into client pixels.
    const POINT zero = ClientToDoc(POINT{0, 0});
    return RECT{r.left - zero.x, r.top - zero.y, r.right - zero.x, r.bottom - zero.y};
}

// Tries the kinds of object drag in a fixed order: inline picture, floating shape, table handle,
// cell border. False means that no drag began, and neither a State flag nor the mouse capture has
// been set.
bool TDocForm::BeginObjectDrag(const TDocHitInfo& hit, POINT client, UINT keys) {
    if (Doc == nullptr || (keys & MK_LBUTTON) == 0) return false;
    // Any key flag beyond the left button, Shift and Ctrl, such as a second mouse button, rules
    // out an object drag.
    const bool onlyModifiers = (keys & ~static_cast<UINT>(MK_LBUTTON | MK_SHIFT | MK_CONTROL)) == 0;
    if (!onlyModifiers) return false;
    if (hit.OnInlineShape && hit.InlineHandle != 0 && hit.InSelection && hit.InlineShape != nullptr)
        return BeginPictureResize(hit, client);
    if (hit.ShapeHandle != 0 && hit.HandleShape != nullptr) return BeginShapeDrag(hit.HandleShape, hit.ShapeHandle, client);
    if ((hit.OnTableMoveHandle || hit.OnTableSizeHandle) && hit.TableBox != nullptr)
        return BeginTableHandleDrag(hit, client);
    // A border under an insert marker is not dragged; that press is left to the caller.
    if (hit.BorderKind != bkNoBorder && hit.BorderBox != nullptr && hit.InsertMarker.Kind == imNone)
        return BeginBorderDrag(hit, client, keys);
    return false;
}

bool TDocForm::BeginPictureResize(const TDocHitInfo& hit, POINT client) {
    TDoc& doc = *Doc;
    TShape* shape = hit.InlineShape;
    // Both dimensions must be above zero: the height divides in the aspect below, and the commit
    // expresses the new size as a percentage of both.
    if (!shape->Props || shape->Props->Width <= 0 || shape->Props->Height <= 0) return false;
    const TShapeProps& props = *shape->Props;
    HideCaretIfShown();
    ObjectDrag = TObjectDrag{};
    TObjectDrag& d = ObjectDrag;
    d.Picture = shape;
    d.Resize.Handle = hit.InlineHandle;
    d.Resize.Start = hit.InlineShapeRect;
    // The limits come from the picture's own size, not from its present scale, so repeated drags
    // cannot creep past them. Raising each size to 1 pixel keeps a tiny picture at low zoom from
    // getting empty limits.
    const Integer ownWidth = std::max<Integer>(1, doc.TwipsToPixelsX(props.Width));
    const Integer ownHeight = std::max<Integer>(1, doc.TwipsToPixelsY(props.Height));
    d.Resize.Min = SIZE{std::max<Integer>(1, ownWidth * MinPictureScale / 100),
                        std::max<Integer>(1, ownHeight * MinPictureScale / 100)};
    d.Resize.Max = SIZE{ownWidth * MaxPictureScale / 100, ownHeight * MaxPictureScale / 100};
    Integer scaleX = 100, scaleY = 100;
    shape->GetScalePercent(scaleX, scaleY);
    // The proportion kept is the one on screen, scale included: a picture of 2000 by 1000 twips at
    // 50% by 100% shows as a square and gets an aspect of 1. The percent factors cancel, so they
    // are not divided out.
    if (scaleY > 0) d.Aspect = static_cast<double>(props.Width) * scaleX / (static_cast<double>(props.Height) * scaleY);
    d.KeepAspect = props.GetProp(spLockAspectRatio) > 0;
    // The grip is the distance from the pointer to what the handle moves. It is added to every
    // later pointer position, so a press slightly beside the handle's centre does not make the
    // frame jump.
    d.Grip = ResizeGrip(d.Resize.Handle, d.Resize.Start, ClientToDoc(client));
    d.Frame = d.Resize.Start;
    // Tracking overwrites the status bar with the size; CommitPictureResize brings the saved
    // message back.
    if (TMainForm* main = GetMainForm()) main->SaveStatusMessage();
    // TrackObjectDrag and CommitObjectDrag choose their branch by this flag, so it must be set for
    // the moves and the release to reach the picture.
    State |= dsResizing;
    CaptureMouse();
    return true;
}

void TDocForm::TrackPictureResize(POINT client, UINT keys) {
    TObjectDrag& d = ObjectDrag;
    const POINT at = ClientToDoc(client);
    // Works on a copy because Shift is read anew at each move: pressing or releasing it in
    // mid-drag switches the proportion on or off, and an aspect of 0 leaves the sides free.
    TResizeTrack track = d.Resize;
    // Corners keep the proportion when the picture asks for it or Shift is held.
    track.Aspect = d.KeepAspect || (keys & MK_SHIFT) != 0 ? d.Aspect : 0;
    d.Frame = TrackResizeRect(track, POINT{at.x + d.Grip.x, at.y + d.Grip.y});
    if (HandleAllocated()) Feedback.Show(Handle(), TDragFeedback::TKind::Frame, DocToClientRect(d.Frame));
    ShowPictureSizeStatus(PictureSizeText(*Doc, d.Frame, *d.Picture->Props));
}

void TDocForm::CommitPictureResize() {
    TDoc& doc = *Doc;
    TObjectDrag& d = ObjectDrag;
    // Comes before the early return, so that a release without a change also clears the size text.
    if (TMainForm* main = GetMainForm()) main->RestoreStatusMessage();
    const RECT& f = d.Frame;
    const RECT& s = d.Resize.Start;
    // Only the size counts. An unchanged one leaves the document alone and adds no undo step.
    if (f.right - f.left == s.right - s.left && f.bottom - f.top == s.bottom - s.top) return;
    TShape* shape = d.Picture;
    // The picture's own properties stay untouched here; a changed copy goes to ChangeShapeProps.
    // Width and Height keep the unscaled size and the resize is stored purely in ScaleX and
    // ScaleY.
    TShapeProps props;
    props.Assign(*shape->Props);
    props.ScaleX = PictureScalePercent(DragTwipsX(doc, f.right - f.left), props.Width);
    props.ScaleY = PictureScalePercent(DragTwipsY(doc, f.bottom - f.top), props.Height);
    doc.ChangeShapeProps({shape}, {&props});
}

// Handle 0 means the shape is moved, any other value names the handle that resizes it. The shape
// must be on a laid out page, as its rectangle is found through that page.
bool TDocForm::BeginShapeDrag(TShape* shape, Byte handle, POINT client) {
    const TPage* placed = PageOfShape(*Doc, shape);
    if (shape->Props == nullptr || placed == nullptr) return false;
    ObjectDrag = TObjectDrag{};
    TObjectDrag& d = ObjectDrag;
    d.Shape = shape;
    d.ShapeHandle = handle;
    const TPage& page = *placed;
    RECT r{};
    shape->GetScreenRect(r);
    // GetScreenRect counts from the page, while pointer positions count from the document, so the
    // page's corner is added.
    d.ShapeStart = RECT{r.left + page.PixelRect.left, r.top + page.PixelRect.top, r.right + page.PixelRect.left,
                        r.bottom + page.PixelRect.top};
    d.ShapeRect = d.ShapeStart;
    const POINT press = ClientToDoc(client);
    if (handle != 0) d.Grip = ResizeGrip(handle, d.ShapeStart, press);
    else d.Grip = POINT{d.ShapeStart.left - press.x, d.ShapeStart.top - press.y};
    State |= handle != 0 ? dsShapeResize : dsShapeMove;
    CaptureMouse();
    return true;
}

void TDocForm::TrackShapeDrag(POINT client) {
    TObjectDrag& d = ObjectDrag;
    if (d.ShapeHandle == 0) {
        TrackShapeMove(client);
        return;
    }
    // Until the pointer has passed the threshold nothing is tracked, and CommitShapeDrag then
    // finds Started unset and changes nothing.
    if (!ObjectDragStarted(client)) return;
    const TDoc& doc = *Doc;
    const POINT at = ClientToDoc(client);
    const POINT p{at.x + d.Grip.x, at.y + d.Grip.y};
    const RECT& s = d.ShapeStart;
    // The model's resize keeps the proportion at corners when the shape
    // asks for it and no side below its minimum.
    const Integer minimum = doc.TwipsToPixelsX(72);
    // Both start at the old size, so a handle in the middle of a side changes only its own
    // dimension. The moved side is measured from the opposite one, which stays where it is.
    Integer width = s.right - s.left, height = s.bottom - s.top;
    if (HandleMovesLeft(d.ShapeHandle)) width = s.right - p.x;
    if (HandleMovesRight(d.ShapeHandle)) width = p.x - s.left;
    if (HandleMovesTop(d.ShapeHandle)) height = s.bottom - p.y;
    if (HandleMovesBottom(d.ShapeHandle)) height = p.y - s.top;
    // A side the handle moves snaps to the ruler's grid (not with Alt).
    const auto snapped = [](Integer twips, Integer old, bool moves) {
        return moves ? SnapRulerPosition(twips, old, nullptr, true) : twips;
    };
    const bool sideways = HandleMovesLeft(d.ShapeHandle) || HandleMovesRight(d.ShapeHandle);
    const bool upright = HandleMovesTop(d.ShapeHandle) || HandleMovesBottom(d.ShapeHandle);
    RECT twips{};
    d.Shape->GetResizedRect(
        d.ShapeHandle,
        snapped(DragTwipsX(doc, std::max(width, minimum)), DragTwipsX(doc, s.right - s.left), sideways),
        snapped(DragTwipsY(doc, std::max(height, minimum)), DragTwipsY(doc, s.bottom - s.top), upright), twips);
    // The size is kept in twips for the commit; taking it from the pixel rectangle would lose the
    // snapped value to rounding.
    d.ShapeSize = SIZE{twips.right - twips.left, twips.bottom - twips.top};
    const Integer w = doc.TwipsToPixelsX(twips.right - twips.left);
    const Integer h = doc.TwipsToPixelsY(twips.bottom - twips.top);
    // The frame is rebuilt from the start rectangle with the opposite side fixed. With left 100
    // and right 300, a left handle and a new width of 150 pixels put the left side at 150.
    d.ShapeRect = s;
    if (HandleMovesLeft(d.ShapeHandle)) d.ShapeRect.left = s.right - w;
    else if (HandleMovesRight(d.ShapeHandle)) d.ShapeRect.right = s.left + w;
    if (HandleMovesTop(d.ShapeHandle)) d.ShapeRect.top = s.bottom - h;
    else if (HandleMovesBottom(d.ShapeHandle)) d.ShapeRect.bottom = s.top + h;
    if (HandleAllocated()) Feedback.Show(Handle(), TDragFeedback::TKind::Frame, DocToClientRect(d.ShapeRect));
}

void TDocForm::CommitShapeDrag() {
    TDoc& doc = *Doc;
    TObjectDrag& d = ObjectDrag;
    if (d.ShapeHandle == 0) {
        CommitShapeMove();
        return;
    }
    if (!d.Started) return;
    const RECT& s = d.ShapeStart;
    const RECT& r = d.ShapeRect;
    const Integer dl = DragTwipsX(doc, r.left - s.left), dr = DragTwipsX(doc, r.right - s.right);
    const Integer dt = DragTwipsY(doc, r.top - s.top), db = DragTwipsY(doc, r.bottom - s.bottom);
    // An edge that has not moved by a whole pixel gives 0 here, so a drag that returns to its
    // start makes no undo step.
    if (dl == 0 && dr == 0 && dt == 0 && db == 0) return;
    TList<TShape> shapes;
    for (TShape* shape : doc.SelectedShapes) {
        // Inline shapes are sized through their scale in CommitPictureResize, not through a
        // position rectangle.
        if (shape->Props == nullptr || shape->Props->WrapType == wtInline) continue;
        const TShapeProps& props = *shape->Props;
        // Only a shape placed by distances from its frames can take them.
        RECT pending = props.PositionRect;
        // The selection is searched for the dragged shape alone, so the list below holds at most
        // that one; other selected shapes keep their size.
        if (pending.left == UndefinedAttr || shape != d.Shape) continue;
        // The size as tracked, in twips (snapped), from the edges that stay.
        if (HandleMovesLeft(d.ShapeHandle)) pending.left = pending.right - d.ShapeSize.cx;
        else if (HandleMovesRight(d.ShapeHandle)) pending.right = pending.left + d.ShapeSize.cx;
        if (HandleMovesTop(d.ShapeHandle)) pending.top = pending.bottom - d.ShapeSize.cy;
        else if (HandleMovesBottom(d.ShapeHandle)) pending.bottom = pending.top + d.ShapeSize.cy;
        if (pending == props.PositionRect) continue;
        // The new rectangle travels on the shape itself: the operation's arguments are only the
        // list, the mode and a default data record.
        shape->PendingRect = pending;
        shapes.Add(shape);
    }
    if (shapes.Count() == 0) return;
    Byte mode = fsmResize;
    TFormatShapesData data;
    doc.PerformOperation(otFormatShapes, {&shapes, &mode, &data});
}

bool TDocForm::BeginBorderDrag(const TDocHitInfo& hit, POINT client, UINT keys) {
    TDoc& doc = *Doc;
    auto* cell = static_cast<TCellBox*>(hit.BorderBox);
    TBox* table = cell->GetTableBox();
    const TLine* first = table != nullptr ? table->GetFirstLine(0) : nullptr;
    // These are checked before ObjectDrag is reset, because the table's first line, the row and
    // the page are all used below.
    if (first == nullptr || cell->Row == nullptr || cell->Page == nullptr) return false;
    ObjectDrag = TObjectDrag{};
    TObjectDrag& d = ObjectDrag;
    d.EdgeKind = hit.BorderKind;
    d.TablePar = first->Par->Index;
    const RECT c = ObjectBoxRect(*cell);
    const RECT page = cell->Page->PixelRect;
    const POINT press = ClientToDoc(client);
    if (d.EdgeKind == bkBottomBorder) {
        d.Rows.push_back(cell->Row);
        d.RowTop = c.top;
        // The height is measured from the laid out cell, as the row's record may hold a different
        // value than the one on screen. It is both the starting value and the one later compared
        // with the snapped height.
        d.LaidOutHeight = DragTwipsY(doc, c.bottom - c.top);
        d.Snapped = d.LaidOutHeight;
        const TRowRecord& record = cell->Row->Record;
        // A row without used cells must not count as merged, which the loop alone would leave
        // true.
        d.AllCellsMerged = record.UsedCells() > 0;
        for (Integer i = 0; i < record.UsedCells(); ++i) d.AllCellsMerged = d.AllCellsMerged && record.Cells[i].Merged;
        d.Press = POINT{press.x, c.bottom};
        d.Grip = POINT{0, c.bottom - press.y};
        // The bottom can rise to one pixel below the row's top and sink to one page height below
        // it. With equal x in both limits, only vertical movement has an effect.
        d.Min = POINT{press.x, c.top + 1};
        d.Max = POINT{press.x, c.top + (page.bottom - page.top)};
    } else {
        Integer left = 0, right = 0;
        cell->GetCellEdges(left, right);
        // The same edge is held twice: EdgeX in the twips of the row records, edgePixel in
        // document pixels. All later conversions go by the distance from this pair.
        d.EdgeX = d.EdgeKind == bkRightBorder ? right : left;
        const Integer edgePixel = d.EdgeKind == bkRightBorder ? c.right : c.left;
        std::vector<TTableRow*> rows;
        TDocRange range{};
        doc.GetTableRowList(d.TablePar, range, rows);
        // With a block of the table's cells selected, the rows meeting it;
        // the selected cells of each (the same in every row, or none).
        const bool block = doc.HasSelection() && doc.IsCellSelection(*doc.Selection) && doc.IsSelectionInOneTable() &&
                           IsPosInRange(doc.Selection->GetItem(0)->Start, range);
        // From here to the end of this branch, table names the list of row records and hides the
        // table box above. It runs parallel to rows, so one index serves both.
        std::vector<const TRowRecord*> table;
        for (const TTableRow* row : rows) table.push_back(&row->Record);
        std::vector<std::size_t> picked;
        std::optional<TEdgeSpan> span;
        bool sameCells = true;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            Integer l = -1, r = -1;
            // Rows with no cell edge at the pressed position are not dragged, so the border moves
            // only where it lines up.
            if (!FindColumnEdge(*table[i], d.EdgeX, l, r)) continue;
            TEdgeSpan selected;
            if (block && !SelectedCellsOfRow(doc, *rows[i], selected)) continue;
            // Each row's span is compared with that of the row picked before it, and one
            // difference settles it. Spans {1,3} and {1,3} are passed on as d.Span; {1,3} and
            // {0,3} leave d.Span at its default.
            if (block && span && (span->From != selected.From || span->To != selected.To)) sameCells = false;
            if (block) span = selected;
            picked.push_back(i);
        }
        // Nothing has been captured and no State flag set yet, so giving up here leaves only a
        // reset ObjectDrag.
        if (picked.empty()) return false;
        // Cells merged down across the edge take their other rows along.
        const std::vector<std::size_t> dragged = RowsMergedAtEdge(table, picked, d.EdgeX);
        std::vector<const TRowRecord*> records;
        for (const std::size_t i : dragged) {
            d.Rows.push_back(rows[i]);
            records.push_back(table[i]);
        }
        // Ctrl wins when both keys are held. The keys are read only at the press, so changing them
        // during the drag does not change the mode.
        const TEdgeMode wanted = (keys & MK_CONTROL) != 0 ? TEdgeMode::Proportional
                                 : (keys & MK_SHIFT) != 0 ? TEdgeMode::Shift
                                                          : TEdgeMode::Plain;
        // A Ctrl drag within a selected block scales only its cells.
        if (span && sameCells) d.Span = *span;
        // PressedRow stays null when the pressed row is not among those dragged;
        // TakenAlongBorderGuides then shows no extra guides.
        if (std::find(d.Rows.begin(), d.Rows.end(), cell->Row) != d.Rows.end()) d.PressedRow = cell->Row;
        // The mode must be final before the limits are worked out, since they depend on it.
        d.Mode = MergeSafeEdgeMode(table, dragged, d.EdgeX, EffectiveEdgeMode(records, wanted, d.Span), d.Span);
        // The page's edges are given in the records' twips. With EdgeX 3000 at pixel 300, a page
        // from 100 to 900 and a resolution of 96, the bounds are 3000 - 200 * 15 = 0 and 3000 +
        // 600 * 15 = 12000.
        d.Limits = ColumnEdgeLimits(records, d.EdgeX, d.Mode, d.EdgeX - DragTwipsX(doc, edgePixel - page.left),
                                    d.EdgeX + DragTwipsX(doc, page.right - edgePixel), d.Span);
        d.Snapped = d.EdgeX;
        d.Press = POINT{edgePixel, press.y};
        d.Grip = POINT{edgePixel - press.x, 0};
        d.Min = POINT{edgePixel + doc.TwipsToPixelsX(d.Limits.Low - d.EdgeX), press.y};
        d.Max = POINT{edgePixel + doc.TwipsToPixelsX(d.Limits.High - d.EdgeX), press.y};
    }
    HideCaretIfShown();
    // Tracked equal to Press is the sign for no change that CommitBorderDrag looks for.
    d.Tracked = d.Press;
    State |= dsBorderDrag;
    CaptureMouse();
    // Shows the guide at once, without waiting for a threshold. It needs the limits, grip and
    // press set above.
    TrackBorderDrag(client);
    return true;
}

void TDocForm::TrackBorderDrag(POINT client) {
    TDoc& doc = *Doc;
    TObjectDrag& d = ObjectDrag;
    const POINT at = ClientToDoc(client);
    // The limits hold one axis to a single value, so a bottom border follows only y and a column
    // edge only x.
    POINT p{std::clamp<Integer>(at.x + d.Grip.x, d.Min.x, d.Max.x), std::clamp<Integer>(at.y + d.Grip.y, d.Min.y, d.Max.y)};
    // The guide's middle line stands on the border's new place.
    RECT line{};
    const Integer half = TDragFeedback::GuideWidth / 2;
    const POINT zero = ClientToDoc(POINT{0, 0});
    if (d.EdgeKind == bkBottomBorder) {
        const Integer height = DragTwipsY(doc, p.y - d.RowTop);
        d.Snapped = std::max<Integer>(1, SnapRulerPosition(height, d.LaidOutHeight, nullptr, true));
        // An unmoved height goes back to the exact press pixel. Converting it through twips could
        // land a pixel away, and the commit would take that for a change.
        p.y = d.Snapped == d.LaidOutHeight ? d.Press.y : d.RowTop + doc.TwipsToPixelsY(d.Snapped);
        line = RECT{TextRect.left, p.y - zero.y - half, TextRect.right, p.y - zero.y - half + TDragFeedback::GuideWidth};
    } else {
        const Integer value = d.EdgeX + DragTwipsX(doc, p.x - d.Press.x);
        const std::vector<Integer> grid = doc.GetTableColumnGrid(d.TablePar, nullptr, true);
        // The clamp follows the snapping, so that a grid position beyond the limits cannot carry
        // the edge past them.
        d.Snapped = std::clamp(SnapRulerPosition(value, d.EdgeX, &grid, true), d.Limits.Low, d.Limits.High);
        p.x = d.Press.x + doc.TwipsToPixelsX(d.Snapped - d.EdgeX);
        line = RECT{p.x - zero.x - half, TextRect.top, p.x - zero.x - half + TDragFeedback::GuideWidth, TextRect.bottom};
    }
    // Stored before the window check, because the commit depends on it even when no guide can be
    // drawn.
    d.Tracked = p;
    if (!HandleAllocated()) return;
    Feedback.Show(Handle(), TDragFeedback::TKind::Guide, line);
    Feedback.Show(Handle(), TDragFeedback::TKind::CellGuide, TakenAlongBorderGuides());
}

std::vector<RECT> TDocForm::TakenAlongBorderGuides() const {
    const TObjectDrag& d = ObjectDrag;
    std::vector<RECT> guides;
    if (d.EdgeKind == bkBottomBorder || d.Mode == TEdgeMode::Plain || d.PressedRow == nullptr) return guides;
    // The move is tried on a copy of the record, so the guides show the outcome while the document
    // stays as it is until the release.
    TRowRecord row = d.PressedRow->Record;
    if (!MoveColumnEdge(row, d.EdgeX, d.Snapped - d.EdgeX, d.Mode, d.Span)) return guides;
    // Every border of the row but the dragged one, where the drag puts it
    // (the dragged one has its own guide).
    std::vector<Integer> edges{row.Left};
    for (Integer i = 0; i < row.UsedCells(); ++i) edges.push_back(row.Cells[i].Right);
    const Integer half = TDragFeedback::GuideWidth / 2;
    const POINT zero = ClientToDoc(POINT{0, 0});
    for (const Integer edge : edges) {
        // Within 3 twips an edge counts as the dragged one, which allows for rounding in the moved
        // record.
        if (std::abs(edge - d.Snapped) <= 3) continue;
        // Press.x is the pixel of EdgeX, so other edges are placed by their distance from it: with
        // EdgeX 3000 and a resolution of 96, an edge at 4440 lies 96 pixels to its right.
        const Integer x = d.Press.x + Doc->TwipsToPixelsX(edge - d.EdgeX) - zero.x - half;
        guides.push_back(RECT{x, TextRect.top, x + TDragFeedback::GuideWidth, TextRect.bottom});
    }
    return guides;
}

void TDocForm::CommitBorderDrag() {
    TDoc& doc = *Doc;
    TObjectDrag& d = ObjectDrag;
    if (d.Tracked.x == d.Press.x && d.Tracked.y == d.Press.y) return;
    TFormatRowsRequest request;
    request.TablePar = d.TablePar;
    for (TTableRow* row : d.Rows) {
        // Changes go into a copy. Rows and Records in the request must stay parallel, so a row
        // whose edge cannot be moved is left out of both.
        TRowRecord record = row->Record;
        if (d.EdgeKind == bkBottomBorder)
            record.Height = DraggedRowHeight(record.Height, d.LaidOutHeight, d.Snapped, d.AllCellsMerged);
        else if (!MoveColumnEdge(record, d.EdgeX, d.Snapped - d.EdgeX, d.Mode, d.Span))
            continue;
        request.Rows.push_back(row);
        request.Records.push_back(record);
    }
    if (request.Rows.empty()) return;
    // Both points are taken before the operation, while the layout that Press and Tracked refer to
    // still stands.
    request.ScrollBefore = TableScrollPoint(doc, d.TablePar, d.Press);
    request.ScrollAfter = TableScrollPoint(doc, d.TablePar, d.Tracked);
    doc.PerformOperation(otSetTableProperties, {&request});
}

bool TDocForm::BeginTableHandleDrag(const TDocHitInfo& hit, POINT client) {
    TDoc& doc = *Doc;
    auto* table = static_cast<TTableBox*>(hit.TableBox);
    const TLine* first = table->GetFirstLine(0);
    const TPage* page = table->Page;
    if (first == nullptr || page == nullptr || page->Section == nullptr) return false;
    ObjectDrag = TObjectDrag{};
    TObjectDrag& d = ObjectDrag;
    const bool move = hit.OnTableMoveHandle;
    d.TableHandle = move ? TTableHandle::Move : TTableHandle::Size;
    d.TablePar = first->Par->Index;
    TDocRange range{};
    doc.GetTableRowList(d.TablePar, range, d.Rows);
    if (d.Rows.empty()) return false;
    const RECT box = ObjectBoxRect(*table);
    const RECT& c = table->PixelCellBounds;
    // PixelCellBounds counts from the table box, so the box's place is added to get the cells'
    // outline in document pixels.
    d.TableStart = RECT{box.left + c.left, box.top + c.top, box.left + c.right, box.top + c.bottom};
    const RECT& s = d.TableStart;
    // The table may reach the edges of the page's body.
    const TPageParams& params = page->Section->PageParams;
    Integer leftMargin = 0, rightMargin = 0;
    doc.GetPageMargins(params, page->PageIndex, leftMargin, rightMargin);
    const Integer bodyLeft = page->PixelRect.left + doc.TwipsToPixelsX(leftMargin);
    const Integer bodyRight = page->PixelRect.right - doc.TwipsToPixelsX(rightMargin);
    if (move) {
        d.Press = POINT{s.left, s.top};
        d.Min = POINT{bodyLeft, s.top};
        // The left edge may go right by the room between the table's right side and the body's: a
        // table from 100 to 500 in a body ending at 700 can start at 300 at most.
        d.Max = POINT{s.left + bodyRight - s.right, s.top};
    } else {
        // Every cell keeps 180 twips of the width, the table 180 of height.
        Integer cells = 1;
        for (const TTableRow* row : d.Rows) cells = std::max(cells, row->Record.UsedCells());
        d.Press = POINT{s.right, s.bottom};
        d.Min = POINT{s.left + doc.TwipsToPixelsX(cells * MinDraggedCellWidth),
                      s.top + doc.TwipsToPixelsY(MinDraggedCellWidth)};
        d.Max = POINT{bodyRight, d.Min.y + doc.TwipsToPixelsY(params.PageHeight)};
    }
    // The press point is brought inside the limits, so a table that already reaches past the
    // page's body does not jump at the first move. It also keeps Min no greater than Max, which
    // std::clamp requires.
    d.Min = POINT{std::min(d.Min.x, d.Press.x), std::min(d.Min.y, d.Press.y)};
    d.Max = POINT{std::max(d.Max.x, d.Press.x), std::max(d.Max.y, d.Press.y)};
    if (move) {
        // Rows may start at different places; the leftmost one stands for the table, and the
        // commit shifts every row by the same distance.
        Integer left = 0x7FFFFFFF;
        for (const TTableRow* row : d.Rows) left = std::min(left, row->Record.Left);
        d.TableTwips = POINT{left, 0};
    } else {
        d.TableTwips = POINT{DragTwipsX(doc, s.right - s.left), DragTwipsY(doc, s.bottom - s.top)};
    }
    d.TableSnapped = d.TableTwips;
    const POINT press = ClientToDoc(client);
    d.Grip = POINT{d.Press.x - press.x, d.Press.y - press.y};
    d.Tracked = d.Press;
    d.Frame = s;
    HideCaretIfShown();
    // The flag is shared with the cell border drags; TableHandle, set above, tells the two apart
    // when tracking and committing.
    State |= dsBorderDrag;
    CaptureMouse();
    return true;
}

void TDocForm::TrackTableHandleDrag(POINT client) {
    TObjectDrag& d = ObjectDrag;
    // A click on the move handle selects the table: it moves only past
    // the drag threshold.
    if (!ObjectDragStarted(client)) return;
    TDoc& doc = *Doc;
    const POINT at = ClientToDoc(client);
    d.Tracked = POINT{std::clamp<Integer>(at.x + d.Grip.x, d.Min.x, d.Max.x),
                      std::clamp<Integer>(at.y + d.Grip.y, d.Min.y, d.Max.y)};
    // The table's left edge, or its width and height, snap to the ruler's
    // grid (not with Alt); the frame follows the snapped values.
    d.TableSnapped.x = SnapTableAxis(d.TableTwips.x, d.Tracked.x, d.Press.x, d.Min.x, d.Max.x, doc.ZoomedResolutionX);
    if (d.TableHandle == TTableHandle::Size)
        d.TableSnapped.y = SnapTableAxis(d.TableTwips.y, d.Tracked.y, d.Press.y, d.Min.y, d.Max.y, doc.ZoomedResolutionY);
    const RECT& s = d.TableStart;
    if (d.TableHandle == TTableHandle::Move)
        d.Frame = RECT{d.Tracked.x, s.top, d.Tracked.x + (s.right - s.left), s.bottom};
    else
        d.Frame = RECT{s.left, s.top, d.Tracked.x, d.Tracked.y};
    if (HandleAllocated()) Feedback.Show(Handle(), TDragFeedback::TKind::Frame, DocToClientRect(d.Frame));
}

void TDocForm::CommitTableHandleDrag() {
    TDoc& doc = *Doc;
    TObjectDrag& d = ObjectDrag;
    // A release before the threshold is a click: on the move handle it selects the table, on the
    // size handle it does nothing. A drag that ended where it began changes nothing either.
    if (!d.Started || (d.Tracked.x == d.Press.x && d.Tracked.y == d.Press.y)) {
        if (!d.Started && d.TableHandle == TTableHandle::Move) {
            SelectWholeTable(d.TablePar, 0);
            doc.InvalidateWindow();
        }
        return;
    }
    const Integer dx = d.TableSnapped.x - d.TableTwips.x;
    const Integer oldWidth = d.TableTwips.x, newWidth = d.TableSnapped.x;
    const Integer oldHeight = d.TableTwips.y, newHeight = d.TableSnapped.y;
    const TSection* section = doc.GetSectionOfPar(d.TablePar);
    // Without a section to give a page height, the new height is its own limit.
    const Integer maxHeight = section != nullptr ? section->PageParams.PageHeight : newHeight;
    TFormatRowsRequest request;
    request.TablePar = d.TablePar;
    // The scaling of every row is given the same left edge, the table's leftmost, so that rows
    // with different indents are measured from one origin.
    Integer tableLeft = 0x7FFFFFFF;
    for (const TTableRow* row : d.Rows) tableLeft = std::min(tableLeft, row->Record.Left);
    for (TTableRow* row : d.Rows) {
        TRowRecord record = row->Record;
        if (d.TableHandle == TTableHandle::Move) MoveTableRow(record, dx);
        else ScaleTableRow(record, tableLeft, oldWidth, newWidth, oldHeight, newHeight, maxHeight);
        request.Rows.push_back(row);
        request.Records.push_back(record);
    }
    request.ScrollBefore = TableScrollPoint(doc, d.TablePar, d.Press);
    request.ScrollAfter = TableScrollPoint(doc, d.TablePar, d.Tracked);
    doc.PerformOperation(otSetTableProperties, {&request});
}

void TDocForm::TrackObjectDrag(POINT client, UINT keys) {
    // Only picture, border and table handle drags arm the auto-scroll here.
    if ((State & (dsResizing | dsBorderDrag)) != 0) StartAutoScroll(WM_MOUSEMOVE, keys, client);
    if ((State & dsResizing) != 0) TrackPictureResize(client, keys);
    else if ((State & dsBorderDrag) != 0 && ObjectDrag.TableHandle != TTableHandle::None) TrackTableHandleDrag(client);
    else if ((State & dsBorderDrag) != 0) TrackBorderDrag(client);
    else if ((State & (dsShapeMove | dsShapeResize)) != 0) TrackShapeDrag(client);
    else if ((State & dsAnchorMove) != 0) TrackAnchorDrag(client);
    else if ((State & dsWrapPointDrag) != 0) TrackWrapPointDrag(client);
}

// The branch is chosen by the flags passed in, not by the State member, so the caller may already
// have cleared State when it calls this.
void TDocForm::CommitObjectDrag(Cardinal state) {
    // The feedback goes before the change repaints the window.
    Feedback.Hide();
    if ((state & dsResizing) != 0) CommitPictureResize();
    else if ((state & dsBorderDrag) != 0 && ObjectDrag.TableHandle != TTableHandle::None) CommitTableHandleDrag();
    else if ((state & dsBorderDrag) != 0) CommitBorderDrag();
    else if ((state & (dsShapeMove | dsShapeResize)) != 0) CommitShapeDrag();
    else if ((state & dsAnchorMove) != 0) CommitAnchorDrag();
    else if ((state & dsWrapPointDrag) != 0) CommitWrapPointDrag();
    // Cleared last, because the commits read everything from ObjectDrag. It also resets Started
    // and TableHandle, which would otherwise mislead the next drag.
    ObjectDrag = TObjectDrag{};
}
