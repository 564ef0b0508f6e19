// The picture commands of the objects range: the picture format and
// horizontal line dialogs, text wrapping and position presets, the stacking
// order, colour reduction, and deleting the selected pictures. Each change
// is one operation of the target document.

#include <algorithm>
#include <memory>
#include <vector>

#include "commands/CommandManager.h"
#include "commands/handlers/CommandHandlers.h"
#include "dialogs/pictures/HorizontalLineForm.h"
#include "dialogs/pictures/ShpFormat.h"
#include "document/model/CompoundFragment.h"
#include "document/model/shapes/DocGraphic.h"
#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeFormatting.h"
#include "document/model/shapes/ShapeProps.h"
#include "platform/rtl/List.h"

namespace {

constexpr Integer cmPictureFormat = 15000;
constexpr Integer cmSelectPicture = 15045;
constexpr Integer cmCopyPicture = 15046;
constexpr Integer cmDeletePicture = 15047;
constexpr Integer cmHorizontalLineFormat = 15110;
constexpr Integer cmSelectHorizontalLine = 15115;
constexpr Integer cmDeleteHorizontalLine = 15120;
constexpr Integer cmTwoColors = 15050;
constexpr Integer cmColorsLast = 15057;
constexpr Integer cmWrapInline = 15081;
constexpr Integer cmWrapSquare = 15082;
constexpr Integer cmWrapTopBottom = 15083;
constexpr Integer cmWrapBehind = 15084;
constexpr Integer cmWrapInFront = 15085;
constexpr Integer cmWrapTight = 15086;
constexpr Integer cmWrapThrough = 15087;
constexpr Integer cmEditWrapPoints = 15088;
constexpr Integer cmResetWrapPoints = 15089;
constexpr Integer cmBringForward = 15090;
constexpr Integer cmSendToBack = 15093;
constexpr Integer cmMoveWithText = 15095;
constexpr Integer cmFixOnPage = 15096;
constexpr Integer cmPositionFirst = 15097;
constexpr Integer cmPositionLast = 15105;

// Runs the property change on the shapes whose new properties differ.
void ChangeShapes(TDoc& doc, const std::vector<TShape*>& shapes, const std::vector<std::unique_ptr<TShapeProps>>& props) {
    std::vector<const TShapeProps*> sets;
    for (const std::unique_ptr<TShapeProps>& p : props) sets.push_back(p.get());
    doc.ChangeShapeProps(shapes, sets);
}

std::vector<std::unique_ptr<TShapeProps>> CopiesOf(const std::vector<TShape*>& shapes) {
    std::vector<std::unique_ptr<TShapeProps>> copies;
    for (const TShape* shape : shapes) {
        copies.push_back(std::make_unique<TShapeProps>());
        copies.back()->Assign(*shape->Props);
    }
    return copies;
}

// Moving with the text or fixing on the page: the vertical base becomes a
// paragraph (moves with the text) or the margin (fixed), and the position
// given by distances is taken again from the new base so that the picture
// stays where it stands. In-line pictures and those already on the asked
// base keep their properties.
void ChangeVerticalBase(Integer id, TShape& shape, TShapeProps& props) {
    if (props.WrapType == wtInline) return;
    const Integer base = props.GetProp(spPosRelV);
    const bool movesWithText = base == rfColumn || base == rfCharacter;
    if (movesWithText == (id == cmMoveWithText)) return;
    props.SetProp(spPosRelV, id == cmMoveWithText ? rfColumn : rfMargin);
    props.PositionRect = shape.PositionFromPage(shape.Frame, shape.PageRect, props);
}

// Text wrapping and the position presets on a copy of a picture's
// properties; the copy becomes floating or inline by its wrapping.
void ChangeLayout(Integer id, TShape& shape, TShapeProps& props) {
    if (id == cmMoveWithText || id == cmFixOnPage) {
        ChangeVerticalBase(id, shape, props);
        return;
    }
    Integer wrap = props.WrapType;
    const bool tightOrThrough = wrap == wtTight || wrap == wtThrough;
    switch (id) {
        case cmWrapInline: wrap = wtInline, props.RemoveProp(spBehindDocument); break;
        case cmWrapSquare: wrap = wtSquare, props.RemoveProp(spBehindDocument); break;
        case cmWrapTopBottom: wrap = wtTopBottom, props.RemoveProp(spBehindDocument); break;
        case cmWrapInFront: wrap = wtNone, props.RemoveProp(spBehindDocument); break;
        case cmWrapBehind: wrap = wtNone, props.SetProp(spBehindDocument, 1); break;
        case cmWrapTight:
        case cmWrapThrough:
            // A picture that starts wrapping tightly gets a polygon around
            // its content.
            if (!tightOrThrough && !props.HasWrapPolygon() && shape.Graphic) shape.Graphic->TraceWrapPolygon(props.Polygon);
            wrap = id == cmWrapTight ? wtTight : wtThrough;
            props.SetProp(spBehindDocument, 1);
            break;
        case cmResetWrapPoints: props.Polygon.Clear(); break;
        default: {
            if (id < cmPositionFirst || id > cmPositionLast) return;
            if (!tightOrThrough) wrap = wtSquare, props.RemoveProp(spBehindDocument);
            const Integer n = id - cmPositionFirst;
            props.SetProp(spPosH, n / 3 + 1);
            props.SetProp(spPosV, n % 3 + 1);
            props.SetProp(spPosRelH, 0);
            props.SetProp(spPosRelV, 0);
            break;
        }
    }
    props.SetFloating(shape, wrap);
    props.WrapType = wrap;
}

void LayoutPictures(TDoc& doc, Integer id) {
    const std::vector<TShape*> shapes = SelectedPictures(doc, false);
    std::vector<std::unique_ptr<TShapeProps>> copies = CopiesOf(shapes);
    for (std::size_t i = 0; i < shapes.size(); ++i) ChangeLayout(id, *shapes[i], *copies[i]);
    ChangeShapes(doc, shapes, copies);
}

// The selected pictures (or lines), the one at the caret first.
std::vector<TShape*> ShapesToFormat(const TDoc& doc, bool horizontalLines) {
    std::vector<TShape*> shapes = SelectedPictures(doc, horizontalLines);
    const auto atCaret = std::find_if(shapes.begin(), shapes.end(), [&](const TShape* shape) {
        return shape->AnchorPar && doc.Pars.IndexOf(shape->AnchorPar) == doc.Caret.Par &&
               shape->AnchorOffset == doc.Caret.Offset;
    });
    if (atCaret != shapes.end()) std::rotate(shapes.begin(), atCaret, atCaret + 1);
    return shapes;
}

void FormatPictures(TDoc& doc) {
    const std::vector<TShape*> shapes = ShapesToFormat(doc, false);
    if (shapes.empty()) return;
    std::vector<std::unique_ptr<TShapeProps>> copies = CopiesOf(shapes);
    if (ExecutePictureFormatDialog(shapes, copies)) ChangeShapes(doc, shapes, copies);
}

// The Horizontal Line dialog on the first line; the others take the
// formatting it gives.
void FormatHorizontalLines(TDoc& doc) {
    const std::vector<TShape*> shapes = ShapesToFormat(doc, true);
    if (shapes.empty()) return;
    std::vector<std::unique_ptr<TShapeProps>> copies = CopiesOf(shapes);
    if (!ExecuteHorizontalLineDialog(*copies.front(), AvailableTextWidth(doc))) return;
    SetHorizontalLineDefaults(*copies.front());
    if (copies.front()->SameAs(*shapes.front()->Props)) return;
    for (std::size_t i = 1; i < copies.size(); ++i) copies[i]->Assign(*copies.front());
    ChangeShapes(doc, shapes, copies);
}

void ChangeOrder(TDoc& doc, Integer id) {
    TList<TShape> shapes;
    for (TShape* shape : SelectedPictures(doc, false))
        if (shape->Props->WrapType != wtInline) shapes.Add(shape);
    if (shapes.Count() == 0) return;
    Byte mode = fsmZOrder;
    TFormatShapesData data;
    data.Command = static_cast<Byte>(id - cmBringForward);
    doc.PerformOperation(otFormatShapes, {&shapes, &mode, &data});
}

// The selected pictures (or horizontal lines) become the selection: the
// inline ones as their characters, the floating ones (pictures only) as
// the selected floating shapes.
void SelectPictures(TDoc& doc, bool horizontalLines) {
    const std::vector<TShape*> shapes = SelectedPictures(doc, horizontalLines);
    if (shapes.empty()) return;
    TPooledFragment ranges;
    std::vector<TShape*> floating;
    for (TShape* shape : shapes) {
        if (shape->Props->WrapType != wtInline || shape->AnchorField) {
            floating.push_back(shape);
            continue;
        }
        const Integer par = doc.Pars.IndexOf(shape->AnchorPar);
        TDocRange range;
        MakeDocRange(par, shape->AnchorOffset, par, shape->AnchorOffset + 1, range);
        ranges->InsertItem(ranges->GetCount(), range);
    }
    // Drops the empty range the fragment started with.
    ranges->Normalize();
    if (ranges->IsEmpty()) {
        doc.Deselect(0);
    } else {
        doc.Selection->Assign(*ranges);
        doc.MoveCaretToSelectionStart();
    }
    // A new selection lets go of the floating shapes: they are picked again
    // after it.
    doc.SelectionChanged();
    doc.SelectedShapes.Clear();
    if (!horizontalLines)
        for (TShape* shape : floating) doc.SelectedShapes.Add(shape);
}

// The selected pictures go to the clipboard; the selection stays.
void CopyPictures(TDoc& doc) {
    if (SelectedPictures(doc, false).empty()) return;
    TPooledFragment saved;
    saved->Assign(*doc.Selection);
    const TDocPosition caret = doc.Caret;
    std::vector<TShape*> shapes;
    for (Integer i = 0; i < doc.SelectedShapes.Count(); ++i) shapes.push_back(doc.SelectedShapes[i]);
    SelectPictures(doc, false);
    GetCommandManager().Execute(cmCopy);
    doc.Selection->Assign(*saved);
    doc.Caret = caret;
    doc.SelectionChanged();
    doc.SelectedShapes.Clear();
    for (TShape* shape : shapes) doc.SelectedShapes.Add(shape);
}

// Starts or ends editing the wrap points of the one selected picture; a
// picture that does not wrap tightly or through is made to wrap tightly
// first.
void EditWrapPoints(TDoc& doc) {
    const std::vector<TShape*> shapes = SelectedPictures(doc, false);
    if (shapes.size() != 1) return;
    TShape* shape = shapes.front();
    if (shape->Props->WrapType != wtTight && shape->Props->WrapType != wtThrough) LayoutPictures(doc, cmWrapTight);
    if (doc.WrapEditingShape == shape) {
        doc.WrapEditingShape = nullptr;
    } else {
        SelectPictures(doc, false);
        doc.WrapEditingShape = shape;
    }
    doc.InvalidateWindow();
}

// Only the selected pictures (or lines) go, not the text around them.
void DeletePictures(TDoc& doc, bool horizontalLines) {
    if (SelectedPictures(doc, horizontalLines).empty()) return;
    SelectPictures(doc, horizontalLines);
    TDocPosition start = doc.Caret, end = doc.Caret;
    Word flags = TDoc::dfShapes;
    doc.PerformOperation(otDeleteRanges, {doc.HasSelection() ? doc.Selection : nullptr, &start, &end, &flags});
}

}  // namespace

// The selected pictures (or horizontal lines): the floating ones picked
// by clicking, then the inline ones inside the selected ranges.
std::vector<TShape*> SelectedPictures(const TDoc& doc, bool horizontalLines) {
    std::vector<TShape*> out;
    auto wanted = [&](const TShape* shape) {
        return !(shape->Flags & shDeleted) && shape->IsHorizontalRule() == horizontalLines;
    };
    for (Integer i = 0; i < doc.SelectedShapes.Count(); ++i)
        if (wanted(doc.SelectedShapes[i])) out.push_back(doc.SelectedShapes[i]);
    for (Integer i = 0; i < doc.Shapes.Count(); ++i) {
        TShape* shape = doc.Shapes[i];
        if (shape->AnchorField || !shape->AnchorPar || !wanted(shape)) continue;
        const Integer par = doc.Pars.IndexOf(shape->AnchorPar);
        for (Integer k = 0; k < doc.Selection->GetCount(); ++k) {
            const TDocRange& r = *doc.Selection->GetItem(k);
            const bool afterStart = par > r.Start.Par || (par == r.Start.Par && shape->AnchorOffset >= r.Start.Offset);
            const bool beforeEnd = par < r.End.Par || (par == r.End.Par && shape->AnchorOffset < r.End.Offset);
            if (afterStart && beforeEnd) {
                out.push_back(shape);
                break;
            }
        }
    }
    return out;
}

bool ExecutePictureCommand(TDoc& doc, Integer id) {
    if (id >= cmTwoColors && id <= cmColorsLast) {
        Byte code = static_cast<Byte>(id - cmTwoColors);
        doc.PerformOperation(otReducePictureColors, {&code});
        return true;
    }
    if (id >= cmBringForward && id <= cmSendToBack) {
        ChangeOrder(doc, id);
        return true;
    }
    if ((id >= cmWrapInline && id <= cmWrapThrough) || id == cmResetWrapPoints || id == cmMoveWithText ||
        id == cmFixOnPage || (id >= cmPositionFirst && id <= cmPositionLast)) {
        LayoutPictures(doc, id);
        return true;
    }
    switch (id) {
        case cmPictureFormat: FormatPictures(doc); return true;
        case cmHorizontalLineFormat: FormatHorizontalLines(doc); return true;
        case cmEditWrapPoints: EditWrapPoints(doc); return true;
        case cmSelectPicture: SelectPictures(doc, false); return true;
        case cmSelectHorizontalLine: SelectPictures(doc, true); return true;
        case cmCopyPicture: CopyPictures(doc); return true;
        case cmDeletePicture: DeletePictures(doc, false); return true;
        case cmDeleteHorizontalLine: DeletePictures(doc, true); return true;
        default: return false;
    }
}
