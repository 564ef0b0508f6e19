/*
 * Implements the tree of boxes that a page's layout consists of: containers with lines and child
 * boxes, placed relative to their parent. GrowChild gets room for a child by asking up through the
 * ancestors, and the stacking methods then set the children's vertical places. These work on Rect,
 * in twips; UpdatePixelRects derives the pixel rectangles from it and has to run again after
 * layout changes, before HitTest or OffsetToAncestor is used. Line queries walk the tree depth
 * first and can be limited to a set of areas.
 */
#include "document/layout/Box.h"

#include <algorithm>

#include "document/layout/BoxPool.h"
#include "document/layout/tables/CellBox.h"
#include "document/layout/lines/Line.h"
#include "document/layout/Page.h"
#include "document/layout/tables/TableBox.h"
#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"

namespace {

// State flag under which every growth request is forced (the content of a
// merged continuation cell is laid out).
constexpr Byte sfForceGrowth = 5;

// The view option that hides the white space between pages.

constexpr Integer MoveHandleSize = 15;
// Half the move handle, rounded down, plus one: 15 / 2 + 1 = 8.
constexpr Integer SizeHandleSize = MoveHandleSize / 2 + 1;

// An empty set means no restriction, and a box with no area of its own passes whatever the set.
bool InAreas(Byte area, TAreaSet areas) {
    return areas == 0 || area == NoArea || (AreaSetOf(area) & areas) != 0;
}

template <class Visit>
void ForEachLine(const TBox* box, TAreaSet areas, Visit& visit) {
    // A box outside the areas ends the walk for its whole subtree, so its children are not tested.
    if (!InAreas(box->Area, areas)) return;
    for (TLine* line : box->Lines)
        if (line) visit(line);
    for (const TBox* child : box->Children) ForEachLine(child, areas, visit);
}

// The cell box of a proper cell (not a row end, not a merged continuation).
bool IsProperCell(const TBox* box) {
    return (box->Flags & (bfCell | bfRowEnd | bfMergedContinuation)) == bfCell;
}

// The line of the paragraph that holds the character.
const TLine* LineOfChar(const TPar* par, Integer offset) {
    if (!par || !par->Lines) return nullptr;
    const TLine* found = nullptr;
    // Relies on the lines being in ascending order of FirstChar. With starts 0, 40 and 80, offset
    // 50 gives the line starting at 40; an offset before the first start gives null.
    for (const TLine* line : *par->Lines) {
        if (line->FirstChar > offset) break;
        found = line;
    }
    return found;
}

}  // namespace

// Line lists may contain null slots, which are skipped here and in LastPlacedLine.
TLine* FirstPlacedLine(const TLineList& lines) {
    for (TLine* line : lines)
        if (line) return line;
    return nullptr;
}

// A line on a page that is set aside counts as not placed, while a line whose box has no page does
// count as placed.
bool IsLinePlaced(const TLine* line) {
    return line && line->Box && !(line->Box->Page && line->Box->Page->SetAside);
}

// Has to be called while the line still points to its old box; after that the page can no longer
// be found.
void NoteLineLeavesBox(const TLine& line) {
    // Header and footer areas are laid out again for every page.
    if (line.Box && line.Box->Page && line.Box->Area != HeaderFooterArea) line.Box->Page->Damaged = true;
}

TLine* LastPlacedLine(const TLineList& lines) {
    for (Integer i = lines.Count() - 1; i >= 0; --i)
        if (TLine* line = lines[i]) return line;
    return nullptr;
}

// Sets the upward links only. The creator still has to add the box to the parent's Children, as
// GetAreaBox does.
TBox::TBox(TBox* parent) {
    SetParent(parent);
    if (parent) Doc = parent->Doc;
}

TBox::TBox(TDoc* doc, Byte kind) : Doc(doc), Kind(kind) {}

TBox::~TBox() {
    // Lines can outlive the box, so their back pointers are cleared. Children are not released
    // here; that is the work of FreeChildren.
    DetachLines();
}

// Page is stored rather than looked up, and only for this box: descendants keep their old Page
// when a subtree is moved.
void TBox::SetParent(TBox* parent) {
    Parent = parent;
    if (!parent)
        Page = nullptr;
    else
        Page = parent->Kind == bkPage ? static_cast<TPage*>(parent) : parent->Page;
}

void TBox::DetachLines() {
    // A line may have been placed in another box in the meantime; its pointer to that box must
    // survive.
    for (TLine* line : Lines)
        if (line && line->Box == this) line->Box = nullptr;
    Lines.Clear();
}

void TBox::FreeChildren() {
    for (TBox* child : Children) ReleaseBox(child);
    Children.Clear();
}

// --- Ancestors ---------------------------------------------------------------

TBox* TBox::GetColumnBox() {
    // The search starts with the box itself, so a column returns itself. Without a column the
    // result is null; the cell and table searches work alike.
    TBox* b = this;
    while (b && !(b->Flags & bfColumn)) b = b->Parent;
    return b;
}

TBox* TBox::GetCellBox() {
    TBox* b = this;
    while (b && !(b->Flags & bfCell)) b = b->Parent;
    return b;
}

TBox* TBox::GetTableBox() {
    TBox* b = this;
    while (b && !(b->Flags & bfTable)) b = b->Parent;
    return b;
}

TBox* TBox::GetColumnOrAreaBox() {
    if (TBox* column = GetColumnBox()) return column;
    // Outside a column, the nearest area box that is neither a table nor a cell is taken; the mask
    // makes the other two flags count against it.
    TBox* b = this;
    while (b && (b->Flags & (bfArea | bfTable | bfCell)) != bfArea) b = b->Parent;
    return b;
}

// Creates the area on first use, so the call may append to the column's Children and must not be
// made while that list is being walked.
TBox* TBox::GetAreaBox(Byte area) {
    TBox* column = GetColumnBox();
    if (!column) return nullptr;
    for (TBox* child : column->Children)
        if ((child->Flags & bfArea) && child->Area == area) return child;
    TBox* box = AcquireBox(bkBox, column);
    box->Flags = bfArea;
    box->Area = area;
    box->Rect.right = column->Width();
    // The side insets are repeated because GetTextWidth takes them off the width of the box it is
    // called on.
    box->Insets.left = column->Insets.left;
    box->Insets.right = column->Insets.right;
    column->Children.Add(box);
    return box;
}

bool TBox::HasAncestor(const TBox* other) const {
    for (const TBox* b = Parent; b; b = b->Parent)
        if (b == other) return true;
    return false;
}

bool TBox::HasBottomAnchoredAncestor() const {
    for (const TBox* b = Parent; b; b = b->Parent)
        if (b->Flags & bfBottomAnchored) return true;
    return false;
}

// --- Content -------------------------------------------------------------------

bool TBox::IsEmpty() const {
    // Null slots do not count as content, nor do child boxes that are themselves empty at every
    // depth.
    if (FirstPlacedLine(Lines)) return false;
    return std::all_of(Children.begin(), Children.end(), [](const TBox* c) { return c->IsEmpty(); });
}

bool TBox::IsAtColumnTop() const {
    if (!IsEmpty()) return false;
    const TBox* column = this;
    while (column && !(column->Flags & bfColumn)) column = column->Parent;
    // An empty box outside any column has nothing above it to look for.
    if (!column) return true;
    // No section before the column's own on the page.
    for (const TBox* s = column; s->Parent; s = s->Parent) {
        if (s->Parent->Kind != bkPage) continue;
        for (const TBox* sibling : s->Parent->Children) {
            if (sibling == s) break;
            if (sibling->Flags & bfSection) return false;
        }
        break;
    }
    for (const TBox* b = this; b != column; b = b->Parent) {
        const TBox* parent = b->Parent;
        // Cells side by side share a top, so only a cell with a smaller top lies above. With tops
        // 0, 0 and 300, the first two cells pass and the third does not.
        if (b->Flags & bfCell) {
            for (const TBox* sibling : parent->Children)
                if ((sibling->Flags & bfCell) && sibling->Rect.top < b->Rect.top) return false;
        } else if (parent->Children.First() != b) {
            return false;
        }
    }
    return true;
}

// A box without lines in the areas counts as within the range.
bool TBox::LinesWithinParRange(TAreaSet areas, const TDocRange& range) const {
    bool within = true;
    auto visit = [&](const TLine* line) {
        if (line->Par->Index < range.Start.Par || line->Par->Index > range.End.Par) within = false;
    };
    ForEachLine(this, areas, visit);
    return within;
}

// Text in a table is measured by its box in every view, so the draft width applies outside tables
// only.
Integer TBox::GetTextWidth(const TPar* par) const {
    const bool inTable = [this] {
        for (const TBox* b = this; b; b = b->Parent)
            if (b->Flags & bfTable) return true;
        return false;
    }();
    // The draft views lay text out at the page-group section's text width.
    if (!inTable && (Doc->ViewMode == vmDraft || Doc->ViewMode == vmDraftWrapped))
        return Doc->GetPageGroupSection(par->Index)->PageParams.TextWidth;
    return Width() - Insets.left - Insets.right;
}

TLine* TBox::GetFirstLine(TAreaSet areas) const {
    // A box with placed lines answers by its own area alone; when that does not match, the result
    // is null and its children are not searched.
    if (TLine* line = FirstPlacedLine(Lines)) return InAreas(Area, areas) ? line : nullptr;
    for (const TBox* child : Children)
        if (TLine* line = child->GetFirstLine(areas)) return line;
    return nullptr;
}

TLine* TBox::GetLastLine(TAreaSet areas) const {
    if (TLine* line = LastPlacedLine(Lines)) return InAreas(Area, areas) ? line : nullptr;
    for (Integer i = Children.Count() - 1; i >= 0; --i)
        if (TLine* line = Children[i]->GetLastLine(areas)) return line;
    return nullptr;
}

// The caller owns the returned list, whose order is a box's own lines first, then those of its
// children in turn.
std::unique_ptr<TLineList> TBox::CollectLines(TAreaSet areas) const {
    auto lines = std::make_unique<TLineList>();
    auto visit = [&](TLine* line) { lines->Add(line); };
    ForEachLine(this, areas, visit);
    return lines;
}

Integer TBox::CountLines(TAreaSet areas) const {
    Integer count = 0;
    auto visit = [&](const TLine*) { ++count; };
    ForEachLine(this, areas, visit);
    return count;
}

// Header and footer lines are numbered apart from all others: boxes of the other kind add nothing
// to the count, but their children are still walked. The result is -1 for a line with no box or
// one outside this subtree.
Integer TBox::IndexOfLine(const TLine* line) const {
    if (!line->Box) return -1;
    const bool headerFooter = line->Box->Area == stHeadersFooters;
    Integer count = 0;
    // Depth first; true once the line is found.
    auto walk = [&](auto& self, const TBox* box) -> bool {
        if ((box->Area == stHeadersFooters) == headerFooter) {
            for (const TLine* l : box->Lines) {
                if (l == line) return true;
                if (l) ++count;
            }
        }
        for (const TBox* child : box->Children)
            if (self(self, child)) return true;
        return false;
    };
    return walk(walk, this) ? count : -1;
}

// Returns 0x7FFFFFFF when no line of the paragraph is found here, so callers have to allow for
// that value.
Integer TBox::GetFirstLineIndexOfPar(const TPar* par) const {
    const Byte story = static_cast<Byte>(Doc->GetStoryOfPar(par->Index));
    Integer best = 0x7FFFFFFF;
    auto visit = [&](const TLine* line) {
        if (line->Par == par) best = std::min(best, line->LineIndex);
    };
    ForEachLine(this, AreaSetOf(story), visit);
    return best;
}

// The section comes from the first body line, so a box without one gives null.
TSection* TBox::GetSection() const {
    const TLine* line = GetFirstLine(BodyAreas);
    return line ? Doc->GetSectionOfPar(line->Par->Index) : nullptr;
}

bool TBox::IsCellSelected() const {
    if (!Doc->HasSelection()) return false;
    for (const TBox* b = this; b; b = b->Parent) {
        if (!(b->Flags & bfCell)) continue;
        // The innermost cell decides: in a nested table the outer cells are not looked at.
        return IsPosInFragmentInclusive(static_cast<const TCellBox*>(b)->CellRange.End, *Doc->Selection);
    }
    return false;
}

// --- Geometry --------------------------------------------------------------------

void TBox::OffsetToAncestor(POINT& point, const TBox* stop) const {
    // Adds up pixel offsets from this box up to stop, whose own offset is left out. If stop is
    // null or no ancestor, the sum runs to the root.
    for (const TBox* b = this; b && b != stop; b = b->Parent) {
        point.x += b->PixelRect.left;
        point.y += b->PixelRect.top;
    }
}

void TBox::OffsetToPage(POINT& point) const {
    OffsetToAncestor(point, Page);
}

Integer TBox::LineTopOnPage(const TLine& line) const { return Insets.top + line.Top + OriginOnPage().y; }

POINT TBox::OriginOnPage() const {
    // The twip counterpart of OffsetToPage, usable during layout before the pixel rectangles are
    // up to date.
    POINT o{0, 0};
    for (const TBox* b = this; b && b->Kind != bkPage; b = b->Parent) {
        o.x += b->Rect.left;
        o.y += b->Rect.top;
    }
    return o;
}

namespace {

void StackFrom(TBox& box, Integer y, bool onlyMainAndHeaders) {
    for (TBox* child : box.Children) {
        // Children of other areas are passed over entirely: they keep their place and do not push
        // down those that follow.
        if (onlyMainAndHeaders && child->Area != stMain && child->Area != stHeadersFooters) continue;
        // Read before the top is overwritten, so the child keeps its height. From y = 100, heights
        // 200 and 300 give 100 to 300 and 300 to 600.
        const Integer height = child->Height();
        child->Rect.top = y;
        child->Rect.bottom = y + height;
        y = child->Rect.bottom;
    }
}

}  // namespace

void TBox::StackChildren() {
    StackFrom(*this, Insets.top, false);
}

void TBox::StackAreaBoxes() {
    StackFrom(*this, Insets.top, true);
}

void TBox::CenterChildren() {
    if (Children.Empty()) return;
    // Measures the span from the first child's top to the last one's bottom, so the children must
    // already be stacked.
    const Integer used = Children.Last()->Rect.bottom - Children.First()->Rect.top;
    const Integer free = Height() - Insets.top - Insets.bottom - used;
    // With a height of 1000, insets of 100 and 400 used, 400 are free and the first child starts
    // at 100 + 200 = 300.
    StackFrom(*this, Insets.top + free / 2, false);
}

void TBox::BottomAlignChildren(bool moveShapes) {
    Integer y = Height() - Insets.bottom;
    // Goes from the last child upwards, each bottom meeting the top of the child below it.
    for (Integer i = Children.Count() - 1; i >= 0; --i) {
        TBox* child = Children[i];
        const Integer height = child->Height();
        child->Rect.bottom = y;
        child->Rect.top = y - height;
        y = child->Rect.top;
    }
    if (!moveShapes || Children.Empty()) return;
    // The first child's new top equals the distance moved when the content had started at 0.
    const Integer top = Children.First()->Rect.top;
    if (top > 0) MoveAnchoredShapes(top);
}

void TBox::MoveAnchoredShapes(Integer dy) {
    TPage* page = Kind == bkPage ? static_cast<TPage*>(this) : Page;
    if (!page || dy == 0) return;
    // Vertical references that follow the text: the paragraph and the line
    // (the draft views place every shape by its paragraph).
    constexpr Integer ParagraphFrame = 2, LineFrame = 3;
    const bool draft = Doc && Doc->ViewMode != vmPrintLayout;
    for (TShape* shape : page->Shapes) {
        // Shapes placed in a cell move with their box; those placed by the
        // page or its margins stay.
        if (shape->Box || !shape->Props) continue;
        const Integer frame = shape->Props->GetProp(spPosRelV);
        if (!draft && frame != ParagraphFrame && frame != LineFrame) continue;
        const TLine* anchor = LineOfChar(shape->AnchorPar, shape->AnchorOffset);
        // Only shapes whose anchor line lies in this box or below it move, as other text on the
        // page has stayed where it was.
        if (!anchor || !anchor->Box || !(anchor->Box == this || anchor->Box->HasAncestor(this))) continue;
        shape->PageRect.top += dy;
        shape->PageRect.bottom += dy;
    }
}

void TBox::UpdatePixelRects() {
    const TDoc& doc = *Doc;
    if (Kind == bkPage) {
        // A page keeps its place in the window; only its size follows the
        // zoom.
        // With the white space hidden it shows only its trimmed height.
        const Integer shown = static_cast<const TPage*>(this)->ShownHeight;
        PixelRect.right = PixelRect.left + doc.TwipsToPixelsX(Width());
        PixelRect.bottom = PixelRect.top + doc.TwipsToPixelsY(shown >= 0 ? shown : Height());
    } else {
        PixelRect = RECT{doc.TwipsToPixelsX(Rect.left), doc.TwipsToPixelsY(Rect.top), doc.TwipsToPixelsX(Rect.right),
                         doc.TwipsToPixelsY(Rect.bottom)};
        // The children of a trimmed page move up by the trim.
        if (Parent && Parent->Kind == bkPage) {
            const Integer trim = doc.TwipsToPixelsY(static_cast<const TPage*>(Parent)->TrimTop);
            PixelRect.top -= trim;
            PixelRect.bottom -= trim;
        }
    }
    PixelInsets = RECT{doc.TwipsToPixelsX(Insets.left), doc.TwipsToPixelsY(Insets.top),
                       doc.TwipsToPixelsX(Insets.right), doc.TwipsToPixelsY(Insets.bottom)};
    // Keeps the box from reaching past its parent, for instance through rounding. This needs the
    // parent's pixel rectangle to be current, which is why children are updated last.
    if (Parent) {
        PixelRect.right = std::min(PixelRect.right, Parent->PixelRect.right - Parent->PixelRect.left);
        PixelRect.bottom = std::min(PixelRect.bottom, Parent->PixelRect.bottom - Parent->PixelRect.top);
    }
    if (Kind == bkTableBox) {
        auto* table = static_cast<TTableBox*>(this);
        const RECT& c = table->CellBounds;
        table->PixelCellBounds =
            RECT{doc.TwipsToPixelsX(c.left), doc.TwipsToPixelsY(c.top), doc.TwipsToPixelsX(c.right),
                 doc.TwipsToPixelsY(c.bottom)};
        if (Page) {
            POINT origin{0, 0};
            OffsetToPage(origin);
            const Integer pageWidth = Page->PixelRect.right - Page->PixelRect.left;
            const Integer pageHeight = Page->PixelRect.bottom - Page->PixelRect.top;
            if (Flags & bfMoveHandle) {
                // A square touching the cells' top-left corner from outside,
                // kept on the page.
                RECT& h = table->MoveHandleRect;
                h.right = table->PixelCellBounds.left;
                h.bottom = table->PixelCellBounds.top;
                // Where the white space between pages is hidden, or in the
                // draft views, the page's top margin is not shown.
                if (IsWhiteSpaceHidden(doc) || doc.ViewMode != vmPrintLayout)
                    h.bottom -= Page->PixelInsets.top;
                h.left = h.right - MoveHandleSize;
                h.top = h.bottom - MoveHandleSize;
                // Pushes the handle back by as much as it sticks out. With the table at x = 10 and
                // the handle's left at -15, the sum is -5, so dx is 5 and the handle starts at the
                // page's edge.
                const Integer dx = std::max(0, -(origin.x + h.left));
                const Integer dy = std::max(0, -(origin.y + h.top));
                h.left += dx, h.right += dx, h.top += dy, h.bottom += dy;
            }
            if (Flags & bfSizeHandle) {
                RECT& h = table->SizeHandleRect;
                h.left = table->PixelCellBounds.right;
                h.top = table->PixelCellBounds.bottom;
                // Cut off at the page's edge: with a page 800 wide, the table at 100 and the cells
                // ending at 695, the right side is 700 instead of 703.
                h.right = std::min(h.left + SizeHandleSize, pageWidth - origin.x);
                h.bottom = std::min(h.top + SizeHandleSize, pageHeight - origin.y);
                table->SizeHandleOffset = POINT{origin.x + h.left, origin.y + h.top};
            }
        }
    }
    for (TBox* child : Children) child->UpdatePixelRects();
}

// Finds the box at the point or, failing that, the nearest one. The point is relative to this box,
// which is not itself a candidate; without anyBox only boxes with placed lines are.
TBox* TBox::HitTest(Integer x, Integer y, TAreaSet areas, bool anyBox) {
    TBox* best = nullptr;
    Integer bestContaining = -1;
    // containing: the depth of the nearest ancestor holding the point.
    auto visit = [&](auto& self, TBox* box, Integer px, Integer py, Integer depth, Integer containing) -> void {
        if (box->Flags & bfMergedContinuation) return;
        if (areas != 0 && box->Area != NoArea && !(AreaSetOf(box->Area) & areas)) return;
        const Integer w = box->PixelRect.right - box->PixelRect.left;
        const Integer h = box->PixelRect.bottom - box->PixelRect.top;
        // The distance to the nearest pixel inside, 0 when within. For a width of 100, -3 gives 3,
        // 99 gives 0 and 100 gives 1.
        box->HitDx = px < 0 ? -px : px >= w ? px - (w - 1) : 0;
        box->HitDy = py < 0 ? -py : py >= h ? py - (h - 1) : 0;
        box->HitDepth = depth;
        const bool inside = box->HitDx == 0 && box->HitDy == 0;
        if (inside) containing = depth;
        if (anyBox || FirstPlacedLine(box->Lines)) {
            // A box holding the point replaces any earlier choice, and as children come after
            // their parent, the deeper box wins. Otherwise the deeper containing ancestor is
            // preferred, then the smaller distance, and a tie goes to the box visited later.
            if (inside || !best || containing > bestContaining ||
                (containing == bestContaining && box->HitDx + box->HitDy <= best->HitDx + best->HitDy)) {
                best = box;
                bestContaining = containing;
            }
        }
        // Walking backwards makes the earlier child win where two siblings overlap or are equally
        // near.
        for (Integer i = box->Children.Count() - 1; i >= 0; --i) {
            TBox* child = box->Children[i];
            self(self, child, px - child->PixelRect.left, py - child->PixelRect.top, depth + 1, containing);
        }
    };
    for (Integer i = Children.Count() - 1; i >= 0; --i) {
        TBox* child = Children[i];
        visit(visit, child, x - child->PixelRect.left, y - child->PixelRect.top, 0, -1);
    }
    return best;
}

// Returns how far down the table must go to clear the shapes on the page, or 0 when nothing is in
// its way. The table's Rect is taken as relative to this box.
Integer TBox::GetShapeClearance(const TBox* table, Integer delta) const {
    const TPage* page = Kind == bkPage ? static_cast<const TPage*>(this) : Page;
    if (!page || page->Shapes.Empty()) return 0;
    // The table's cells in page coordinates, grown by delta.
    RECT r = table->Rect;
    bool anyCell = false;
    for (const TBox* cell : table->Children) {
        if (!IsProperCell(cell)) continue;
        const Integer left = table->Rect.left + cell->Rect.left;
        const Integer right = table->Rect.left + cell->Rect.right;
        // The first proper cell replaces the table's own sides and later ones widen the span, so
        // the test covers what the cells take up.
        r.left = anyCell ? std::min(r.left, left) : left;
        r.right = anyCell ? std::max(r.right, right) : right;
        anyCell = true;
    }
    r.top += table->Insets.top;
    for (const TBox* b = this; b && b != page; b = b->Parent) {
        r.left += b->Rect.left;
        r.right += b->Rect.left;
        r.top += b->Rect.top;
        r.bottom += b->Rect.top;
    }
    r.bottom += delta;
    const Integer startTop = r.top;
    // Starts over after each move, since the lower place may run into a shape already passed. It
    // comes to an end because the top lands on the shape's bottom and only goes down, so the same
    // shape cannot be hit again.
    for (bool moved = true; moved;) {
        moved = false;
        for (Integer i = page->Shapes.Count() - 1; i >= 0 && !moved; --i) {
            const TShape* shape = page->Shapes[i];
            // Shapes anchored in table text do not push a table down, nor do those without
            // wrapping.
            if (shape->AnchorPar && shape->AnchorPar->Format[psTableLevel] != 0) continue;
            if (shape->Props && shape->Props->WrapType == wtNone) continue;
            const RECT& s = shape->PageRect;
            if (s.left >= r.right || r.left >= s.right || s.top >= r.bottom || r.top >= s.bottom) continue;
            // A table from 1000 to 1500 meeting a shape from 900 to 1200 moves by 200, to 1200 to
            // 1700.
            const Integer dy = s.bottom - r.top;
            r.top += dy;
            r.bottom += dy;
            moved = true;
        }
    }
    return r.top - startTop;
}

// Gives the child delta more height, asking the ancestors for what this box lacks. Without force
// it is all or nothing: a refusal at any level comes before a box is changed. With force a partial
// grant also returns true, so the caller must read granted.
bool TBox::GrowChild(TBox* child, Integer delta, bool force, Integer& granted) {
    granted = 0;
    if (Doc && Doc->Flag(sfForceGrowth)) force = true;
    Integer extra = 0;
    if (child->Flags & bfTable) {
        // A table also asks for the room to pass shapes; that part ends up in its top inset and is
        // included in granted.
        extra = GetShapeClearance(child, delta);
        delta += extra;
    }
    Integer grant = delta;
    if (child->Height() + delta > child->MaxHeight) {
        if (!force) return false;
        // Under force the child grows as far as its limit: at height 900 with a maximum of 1000, a
        // request for 300 is cut to 100.
        grant = child->MaxHeight - child->Height();
        if (grant <= 0) return false;
    }
    // The room taken depends on the kind of box. In a table it is the child's bottom edge, since
    // adding up cells that stand side by side would count their height repeatedly.
    Integer used = 0;
    if (Flags & bfTable)
        used = child->Rect.bottom;
    else if (!(Flags & (bfColumn | bfArea)) && Parent)
        used = child->Height();
    else
        // Text-box areas lie over the page's text and take no room of it.
        for (const TBox* c : Children)
            if (c->Area != TextBoxArea) used += c->Height();
    // Only the shortfall goes to the parent. With a height of 1000, insets of 50 each, 850 used
    // and a grant of 100, need is 100 + 850 - 900 = 50.
    const Integer need = grant + used - (Height() - Insets.top - Insets.bottom);
    if (need > 0) {
        Integer parentGrant = 0;
        if (!(Parent && Parent->GrowChild(this, need, force, parentGrant))) {
            if (!force) return false;
            parentGrant = 0;
        }
        // What the parent could not get comes off the grant.
        grant -= std::max(0, need - parentGrant);
    }
    // Changed only after the ancestors have answered, because their sums count this child's old
    // height and the growth separately.
    child->Rect.bottom += grant;
    child->Insets.top += extra;
    granted = grant;
    return force || grant == delta;
}
