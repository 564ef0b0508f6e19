// TDoc: the shapes of a document: taking shapes in and out with the picture
// memory accounting, copying them, the stacking order of floating shapes,
// and FormatShapes, the undoable change behind the picture dialogs, the
// stacking commands and mouse moves and resizes.

#include <algorithm>
#include <memory>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/ContentStream.h"
#include "document/model/shapes/DocGraphic.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/undo/PostActions.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeFormatting.h"
#include "document/model/shapes/ChangeShapeZOrderOperation.h"
#include "document/model/shapes/FormatShapeOperation.h"
#include "document/model/shapes/RemoveShapeFromZOrderOperation.h"
#include "document/model/shapes/SelShapesOperation.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/InsDelFieldOperation.h"
#include "foundation/styles/FormatUtils.h"

namespace {

bool IsFloating(const TShape& shape) { return shape.Props->WrapType != wtInline; }
bool IsDeleted(const TShape& shape) { return (shape.Flags & shDeleted) != 0; }
bool IsDraftView(Byte mode) { return mode == vmDraft || mode == vmDraftWrapped; }
// An all-zero rectangle stands for no pending move or resize; the code that consumes a PendingRect
// sets it back to that.
bool HasPendingRect(const RECT& r) { return r.left != 0 || r.top != 0 || r.right != 0 || r.bottom != 0; }

// Gives -1 for a shape without an anchor paragraph; callers must test for it or limit it before
// using it as an index.
Integer ParIndexOf(const TDoc& doc, const TShape& shape) {
    return shape.AnchorPar ? doc.Pars.IndexOf(shape.AnchorPar) : -1;
}

// Records the move of one marker of an anchor (present: out of the text).
void RecordMarker(TDoc& doc, TField* field, Byte which, bool present, Integer par, Integer offset) {
    // A marker sits at a single point, so start and end are the same position. The operation makes
    // the change itself through Redo and is then handed to AddSubOperation, the order used for the
    // recorded changes throughout this code.
    auto sub = std::make_unique<TInsDelFieldOperation>(&doc, field);
    sub->Present = present ? 1 : 0;
    sub->Which = which;
    sub->StartPar = sub->EndPar = par;
    sub->StartOffset = sub->EndOffset = offset;
    sub->StartTagIndex = 0;
    sub->EndTagIndex = 0x7FFFFFFF;
    sub->Redo();
    doc.AddSubOperation(std::move(sub));
}

}  // namespace

// Takes ownership and returns the bare pointer for further use. A picture that arrives loaded is
// measured, and is unloaded again at once if the shared budget is exceeded.
TShape* TDoc::AddShape(std::unique_ptr<TShape> shape) {
    TShape* raw = shape.get();
    raw->Doc = this;
    if (raw->Graphic && !raw->Graphic->Unloaded) {
        raw->Graphic->UpdateMemorySize();
        UnloadIfOverBudget(*raw->Graphic);
    }
    // A shape that already has a handle is not registered a second time, so references to that
    // handle stay valid.
    if (raw->Handle() == 0) Objects.Add(raw);
    Shapes.Add(std::move(shape));
    return raw;
}

// Copies the properties and the picture only; the anchor of the source is not carried over, so the
// caller has to place the copy.
TShape* TDoc::CopyShape(const TShape& source) {
    auto shape = std::make_unique<TShape>(this);
    shape->Props->Assign(*source.Props);
    if (source.Graphic && !source.Graphic->FileName.empty()) {
        // The source picture is unloaded and the new one starts out unloaded, so the copy is made
        // from the file alone and AddShape has nothing to measure. That is why MemorySize is
        // carried over by hand.
        source.Graphic->SetUnloaded(true);
        shape->Graphic->SetSource(source.Graphic->FileName, nullptr, 0);
        shape->Graphic->MemorySize = source.Graphic->MemorySize;
        shape->Graphic->MapMode = source.Graphic->MapMode;
        shape->Graphic->ExtX = source.Graphic->ExtX;
        shape->Graphic->ExtY = source.Graphic->ExtY;
        shape->Graphic->IsWinMetafile = source.Graphic->IsWinMetafile;
        // SetSource is not told what the file contains. Without the copied Kind the new picture
        // would stay dgNone and could not be decoded later.
        shape->Graphic->Kind = source.Graphic->Kind;
    }
    return AddShape(std::move(shape));
}

void TDoc::RemoveShape(TShape* shape) {
    if (!shape) return;
    // Unloading first takes the picture out of the shared memory total. The other lists only point
    // to the shape, so they let go of it before Shapes, its owner, does; the caller must not use
    // the pointer afterwards.
    if (shape->Graphic) shape->Graphic->SetUnloaded(true);
    if (WrapEditingShape == shape) WrapEditingShape = nullptr;
    SelectedShapes.Remove(shape);
    WhollySelectedParShapes.Remove(shape);
    Objects.Remove(shape);
    Shapes.Remove(shape);
}

// Wrap editing lasts only while its shape is the sole selected one and its wrap type is tight or
// through, the two types for which FormatShapes keeps a polygon.
void TDoc::CheckActiveShape() {
    if (WrapEditingShape == nullptr) return;
    const Integer wrap = WrapEditingShape->Props->WrapType;
    if (SelectedShapes.Count() == 1 && SelectedShapes[0] == WrapEditingShape && (wrap == wtTight || wrap == wtThrough))
        return;
    WrapEditingShape = nullptr;
    ScheduleRepaint(0);
}

void TDoc::AssignZOrder(TShape& shape) {
    if (!IsFloating(shape)) return;
    // The layer must be set before the next line, because it decides which group of shapes
    // GetNextZOrder looks at.
    if (EditedHeaderFooter) shape.Layer = HeaderFooterLayer;
    shape.Props->ZOrder = GetNextZOrder(shape.Layer);
}

// Sorts Shapes and scans from the end for the first floating, undeleted shape of the same group.
// Header and footer shapes form one group, all other layers together the second. Values 0, 1 and 4
// give 5; an empty group gives 0. The sort reorders the document's list, so indexes into Shapes
// must not be kept across a call.
Integer TDoc::GetNextZOrder(Byte layer) {
    Shapes.Sort(CompareShapeZOrder);
    const bool headerFooter = layer == HeaderFooterLayer;
    for (Integer i = Shapes.Count() - 1; i >= 0; --i) {
        const TShape& s = *Shapes[i];
        if ((s.Layer == HeaderFooterLayer) != headerFooter) continue;
        if (IsFloating(s) && !IsDeleted(s)) return s.Props->ZOrder + 1;
    }
    return 0;
}

void TDoc::RemoveFromZOrder(TShape* shape) {
    // Inline and deleted shapes have no place in the stacking order, so there is nothing to record
    // for them.
    if (!shape || IsDeleted(*shape) || !IsFloating(*shape)) return;
    auto sub = std::make_unique<TRemoveShapeFromZOrderOperation>(this, shape);
    sub->Redo();
    AddSubOperation(std::move(sub));
}

TShape* TDoc::FindLeastPaintedPicture(const TShape* skip) const {
    TShape* best = nullptr;
    for (Integer i = Shapes.Count() - 1; i >= 0; --i) {
        TShape* s = Shapes[i];
        if (s == skip || !s->Graphic || s->Graphic->Unloaded) continue;
        // Only a strictly smaller count replaces the candidate, so among equals the shape latest
        // in the list is chosen. The result is nullptr when no other picture is loaded.
        if (!best || s->Graphic->PaintCount < best->Graphic->PaintCount) best = s;
    }
    return best;
}

namespace {

// Turns an inline shape into a floating one: its character goes, an
// anchor object takes its place and the shape gets the next stacking
// value (kept in props).
void MakeFloating(TDoc& doc, TShape& shape, TShapeProps& props) {
    const Integer par = ParIndexOf(doc, shape);
    if (par < 0) return;
    const Integer offset = shape.AnchorOffset;
    TDocPosition start, end;
    MakeDocPosition(par, offset, start);
    MakeDocPosition(par, offset + 1, end);
    // The flag keeps the shape registered while its character is deleted; its handle is needed
    // below to tie the anchor to it.
    doc.DeleteRanges(nullptr, start, end, TDoc::dfKeepObjectsRegistered);
    // The shape's own properties still say inline here, so it is not counted itself. The value
    // goes into props, which FormatShapes applies afterwards.
    props.ZOrder = doc.GetNextZOrder(shape.Layer);
    auto owned = std::make_unique<TField>(fkShapeAnchor, 0);
    owned->AnchoredShape = shape.Handle();
    TField* anchor = doc.AddField(std::move(owned));
    shape.AnchorField = anchor;
    auto sub = std::make_unique<TInsDelFieldOperation>(&doc, anchor);
    // Present is 0 for an object not yet in the text: Redo puts both markers at the place the
    // character has just left.
    sub->Present = 0;
    sub->Which = ifWholeObject;
    sub->StartPar = sub->EndPar = par;
    sub->StartOffset = sub->EndOffset = offset;
    sub->EndTagIndex = 0x7FFFFFFF;
    sub->Redo();
    doc.AddSubOperation(std::move(sub));
    doc.Deselect(slNoUIUpdate);
    if (doc.SelectedShapes.IndexOf(&shape) < 0) doc.SelectedShapes.Add(&shape);
}

// Turns a floating shape into an inline one at its anchor.
void MakeInline(TDoc& doc, TShape& shape) {
    TField* anchor = shape.AnchorField;
    if (!anchor) return;
    doc.UpdateFieldIndex();
    const TDocRange range = doc.GetFieldRange(anchor);
    // Must run while the shape's own properties still say floating, otherwise RemoveFromZOrder
    // would return without doing anything.
    doc.RemoveFromZOrder(&shape);
    TMemory stream;
    AppendContentTag(stream, tcShape, shape.Handle());
    doc.InsertContent(stream, range.Start, 0, static_cast<Byte>(doc.GetStoryOfPar(range.Start.Par)),
                      TDoc::icHasFormat | TDoc::icObjectsRegistered);
    // The inserted character can shift the anchor, so its range is read again before the markers
    // are taken out.
    doc.UpdateFieldIndex();
    const TDocRange after = doc.GetFieldRange(anchor);
    auto sub = std::make_unique<TInsDelFieldOperation>(&doc, anchor);
    sub->Present = 1;
    sub->Which = ifWholeObject;
    sub->StartPar = after.Start.Par;
    sub->StartOffset = after.Start.Offset;
    sub->EndPar = after.End.Par;
    sub->EndOffset = after.End.Offset;
    sub->Redo();
    doc.AddSubOperation(std::move(sub));
    // A shape without an anchor field counts as inline, for example in CollectSelectedShapes.
    shape.AnchorField = nullptr;
    doc.SelectedShapes.Remove(&shape);
}

// The new rectangle of a move or resize from the shape's PendingRect.
void ApplyPendingRect(const TDoc& doc, TShape& shape, TShapeProps& props, Byte mode, Byte alignment) {
    // Writes the result into props only; the shape itself changes later through the recorded
    // operation. The pending rectangle is cleared at the end so that a later command does not
    // apply it again.
    const RECT pending = shape.PendingRect;
    // Draft views have no free vertical position: a move sets just the alignment, and the
    // rectangle is shifted to top 0 with its height kept, so 500 to 800 becomes 0 to 300.
    if (IsDraftView(doc.ViewMode)) {
        if (mode == fsmResize) {
            if (HasPendingRect(pending)) props.PositionRect = pending;
            const Integer posh = props.GetProp(spPosH);
            if (posh != 2 && posh != 3) props.SetProp(spPosH, 1);
        } else {
            props.SetProp(spPosH, alignment);
        }
        const RECT r = props.PositionRect;
        props.PositionRect = RECT{r.left, 0, r.right, r.bottom - r.top};
    } else if (mode == fsmMove) {
        props.SetProp(spPosH, 0);
        props.SetProp(spPosV, 0);
        if (HasPendingRect(pending)) props.PositionRect = pending;
    } else if (HasPendingRect(pending)) {
        RECT& r = props.PositionRect;
        const Integer posh = props.GetProp(spPosH);
        const Integer posv = props.GetProp(spPosV);
        // While spPosH is 1 to 3 only the new width is taken and the left edge stays: 100 to 400
        // with a pending 150 to 550 becomes 100 to 500. With other values both edges are taken
        // over. The vertical direction works the same way with spPosV.
        if (posh >= 1 && posh <= 3) r.right = r.left + (pending.right - pending.left);
        else {
            r.left = pending.left;
            r.right = pending.right;
        }
        if (posv >= 1 && posv <= 3) r.bottom = r.top + (pending.bottom - pending.top);
        else {
            r.top = pending.top;
            r.bottom = pending.bottom;
        }
    }
    shape.PendingRect = RECT{0, 0, 0, 0};
}

// Moves a floating shape's anchor markers to par:offset.
void MoveAnchor(TDoc& doc, TShape& shape, Integer par, Integer offset) {
    TField* anchor = shape.AnchorField;
    if (!anchor || par < 0 || par >= doc.ParCount()) return;
    doc.UpdateFieldIndex();
    const TDocRange old = doc.GetFieldRange(anchor);
    // Keeps the anchor within the paragraph: with 6 codes, an offset of 9 becomes 5.
    offset = std::clamp(offset, 0, doc.Par(par)->Codes.Size() - 1);
    if (old.Start.Par == par && old.Start.Offset == offset) return;
    // The end marker goes out before the start marker, and the start marker goes in before the end
    // marker, so the text never holds an end marker without its start.
    RecordMarker(doc, anchor, ifEndMarker, true, old.End.Par, old.End.Offset);
    RecordMarker(doc, anchor, ifStartMarker, true, old.Start.Par, old.Start.Offset);
    RecordMarker(doc, anchor, ifStartMarker, false, par, offset);
    RecordMarker(doc, anchor, ifEndMarker, false, par, offset);
}

}  // namespace

// Pairs shapes and properties by index and drops missing or unchanged pairs from both lists
// together, so that position k in one still matches position k in the other, as FormatShapes
// expects. The property pointers are only borrowed and must stay valid during the call.
void TDoc::ChangeShapeProps(const std::vector<TShape*>& shapes, const std::vector<const TShapeProps*>& props) {
    TList<TShape> changed;
    TFormatShapesData data;
    for (std::size_t i = 0; i < shapes.size() && i < props.size(); ++i) {
        if (props[i] == nullptr || props[i]->SameAs(*shapes[i]->Props)) continue;
        changed.Add(shapes[i]);
        data.Props.push_back(props[i]);
    }
    // Without a real change no operation is started, so no empty undo step appears.
    if (changed.Count() == 0) return;
    Byte mode = fsmProperties;
    PerformOperation(otFormatShapes, {&changed, &mode, &data});
}

// Runs in one of two ways: fsmZOrder changes stacking values only, while the other modes build new
// properties for each shape and record the difference. A TSelShapesOperation before and after
// brackets the change, so one stands at the end whichever way the steps are replayed.
void TDoc::FormatShapes(const TList<TShape>& shapes, Byte mode, const TFormatShapesData& data) {
    {
        auto sub = std::make_unique<TSelShapesOperation>(this);
        sub->Redo();
        AddSubOperation(std::move(sub));
    }
    if (mode == fsmZOrder) {
        // A separate vector is needed because GetNextZOrder sorts the document's own list during
        // the loop.
        std::vector<TShape*> sorted;
        for (TShape* s : shapes)
            if (IsFloating(*s) && !IsDeleted(*s)) sorted.push_back(s);
        std::stable_sort(sorted.begin(), sorted.end(), CompareShapeZOrder);
        // Forward and to the back start from the top, so that each shape
        // moves past the ones still to come in the same direction.
        const bool fromTop = data.Command == zoBringForward || data.Command == zoSendToBack;
        if (fromTop) std::reverse(sorted.begin(), sorted.end());
        for (TShape* s : sorted) {
            const Integer old = s->Props->ZOrder;
            Integer value = old;
            switch (data.Command) {
                case zoBringForward: value = old + 1; break;
                case zoSendBackward: value = std::max(0, old - 1); break;
                // The shape itself is counted in its group, so the top value is one less than the
                // next free one: of 0, 1 and 2, the shape at 0 goes to 2.
                case zoBringToFront: value = GetNextZOrder(s->Layer) - 1; break;
                default: value = 0; break;
            }
            // For instance, a shape already at 0 cannot be sent further back, and nothing is
            // recorded.
            if (value == old) continue;
            auto sub = std::make_unique<TChangeShapeZOrderOperation>(this, s, value);
            sub->Redo();
            AddSubOperation(std::move(sub));
        }
    } else {
        // Runs downwards because MakeInline takes the shape out of SelectedShapes; if that is the
        // list passed in, the entries still to come keep their indexes.
        for (Integer k = shapes.Count() - 1; k >= 0; --k) {
            TShape* shape = shapes[k];
            if (!shape) continue;
            // A working copy. The shape keeps its old properties until the operation below is
            // redone, and MakeFloating and MakeInline rely on that.
            auto props = std::make_unique<TShapeProps>();
            if (mode == fsmProperties) {
                if (std::size_t(k) >= data.Props.size() || !data.Props[std::size_t(k)]) continue;
                props->Assign(*data.Props[std::size_t(k)]);
                // Only these two wrap types use a polygon, so a leftover one is dropped and does
                // not count as a difference.
                if (props->WrapType != wtTight && props->WrapType != wtThrough) props->Polygon.Clear();
                const bool wasFloating = IsFloating(*shape);
                const bool floating = props->WrapType != wtInline;
                if (!wasFloating && floating) {
                    const Integer par = ParIndexOf(*this, *shape);
                    const Integer story = par >= 0 ? GetStoryOfPar(par) : stMain;
                    // In a footnote or endnote the whole change is given up, not just the wrap
                    // type: props become equal to the current ones and the comparison below
                    // records nothing.
                    if (story == stFootnotes || story == stEndnotes) {
                        // A shape in a note cannot float.
                        props->Assign(*shape->Props);
                    } else {
                        const Integer wrap = props->WrapType;
                        // While SetFloating runs, props must still show the old wrap type; the new
                        // one is passed as an argument and written afterwards.
                        props->WrapType = wtInline;
                        props->SetFloating(*shape, wrap);
                        props->WrapType = wrap;
                        MakeFloating(*this, *shape, *props);
                    }
                } else if (wasFloating && !floating) {
                    const Integer wrap = props->WrapType;
                    // The same arrangement in the other direction, with the old floating type put
                    // back for the call.
                    props->WrapType = shape->Props->WrapType;
                    props->SetFloating(*shape, wrap);
                    props->WrapType = wrap;
                    MakeInline(*this, *shape);
                }
            } else {
                props->Assign(*shape->Props);
                const bool moved = mode == fsmMove || mode == fsmMoveInText;
                // A move takes over only what the position is relative to; other values in the
                // supplied properties are ignored.
                if (moved && std::size_t(k) < data.Props.size() && data.Props[std::size_t(k)])
                    for (Integer id : {spPosRelH, spPosRelV}) props->SetProp(id, data.Props[std::size_t(k)]->GetProp(id));
                if (mode == fsmMove || mode == fsmResize) ApplyPendingRect(*this, *shape, *props, mode, data.Alignment);
                if (mode == fsmMoveInText && HasPendingRect(shape->PendingRect)) {
                    props->PositionRect = shape->PendingRect;
                    shape->PendingRect = RECT{0, 0, 0, 0};
                }
            }
            if (!props->SameAs(*shape->Props)) {
                auto sub = std::make_unique<TFormatShapeOperation>(this);
                sub->Shape = shape;
                // A shape without an anchor paragraph is recorded under paragraph 0, since -1 is
                // no valid index.
                sub->AnchorPar = std::max<Integer>(0, ParIndexOf(*this, *shape));
                sub->Props = std::move(props);
                sub->Redo();
                AddSubOperation(std::move(sub));
            }
            // A negative AnchorPar means that the anchor stays where it is. Inline shapes have no
            // markers to move.
            if ((mode == fsmMove || mode == fsmMoveInText) && data.AnchorPar >= 0 && IsFloating(*shape))
                MoveAnchor(*this, *shape, data.AnchorPar, data.AnchorOffset);
        }
    }
    TPostActions& post = GetPostActions();
    // The selection and caret are handed over as they stand now, after the text changes that
    // MakeFloating and MakeInline may have made.
    post.Selection->Assign(*Selection);
    post.CaretTarget = Caret;
    {
        auto sub = std::make_unique<TSelShapesOperation>(this);
        sub->Redo();
        AddSubOperation(std::move(sub));
    }
    SetFlag(sfKeepSelectedShapes, true);
}
