// The document window's hit test: what lies under a point of the window,
// in one pass over the laid-out page under it (page gap, floating shapes
// and their handles, the line and the caret position on it, the margin
// zone, list labels and collapse buttons, selected text, addresses,
// fields, notes, inline pictures with their handles, and the table zones:
// cell, row and column selection, cell borders, the move and size handles
// and the row and column insert markers). The geometry is painting's
// (line origins, zoomed character edges), so a click lands where the text
// is drawn.

#include <algorithm>
#include <cstdlib>

#include "dialogs/CommandRunner.h"
#include "document/layout/Box.h"
#include "document/layout/tables/CellBox.h"
#include "document/layout/lines/Line.h"
#include "document/layout/Page.h"
#include "document/layout/PaintSupport.h"
#include "document/layout/tables/TableBox.h"
#include "document/model/CompoundFragment.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/shapes/Shape.h"
#include "document/model/fields/Field.h"
#include "document/model/TableRow.h"
#include "document/model/LayoutUnits.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "platform/rtl/MulDiv.h"
#include "shell/docwindow/DocForm.h"

namespace {

// The right and bottom edges are excluded, so two rectangles that share an edge never both claim a
// pixel: left 10 and right 12 take x 10 and 11. An empty or inverted rectangle contains nothing.
bool Inside(const RECT& r, Integer x, Integer y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// The document-pixel top-left of a box.
POINT BoxOrigin(const TBox& box) {
    POINT p{0, 0};
    box.OffsetToRoot(p);
    return p;
}

// PixelRect supplies only the size here; the position comes from BoxOrigin. A PixelRect of
// 5,7,25,17 whose box starts at document point 100,200 gives 100,200,120,210.
RECT BoxDocRect(const TBox& box) {
    const POINT o = BoxOrigin(box);
    return RECT{o.x, o.y, o.x + box.PixelRect.right - box.PixelRect.left, o.y + box.PixelRect.bottom - box.PixelRect.top};
}

// The x of boundary i of the line, document pixels.
Integer EdgeX(const TDoc& doc, TLine& line, const POINT& origin, Integer i) {
    // The index counts from the line's first character, not the paragraph's, so callers holding a
    // paragraph offset subtract FirstChar first. The zoom goes on the character's x alone, because
    // the origin is already in pixels.
    return origin.x + doc.ApplyZoom(line.GetCharX(i));
}

// The last boundary a caret may take on the line: before the paragraph
// mark on the paragraph's last line.
Integer LastBoundary(const TLine& line) {
    // A last line of 6 characters, mark included, gives 5, and an empty paragraph's line holding
    // just the mark gives 0. A line of 6 characters that the paragraph continues past gives 6.
    return line.IsParLastLine() && line.CharCount > 0 ? line.CharCount - 1 : line.CharCount;
}

// The mask reads three flags at once: bfCell must be set while the row end and merged continuation
// flags are both clear.
bool IsProperCell(const TBox* box) {
    return box->Kind == bkCellBox && (box->Flags & (bfCell | bfRowEnd | bfMergedContinuation)) == bfCell;
}

// The inline shape whose character stands at the position.
TShape* InlineShapeAt(const TDoc& doc, Integer par, Integer offset) {
    // A linear search that takes the first match. Shapes tied to an anchor field and deleted
    // shapes are passed over, and AnchorPar is tested before its Index is read.
    for (Integer i = 0; i < doc.Shapes.Count(); ++i) {
        TShape* shape = doc.Shapes[i];
        if (shape->AnchorField == nullptr && shape->AnchorPar != nullptr && shape->AnchorPar->Index == par &&
            shape->AnchorOffset == offset && (shape->Flags & shDeleted) == 0)
            return shape;
    }
    return nullptr;
}

// The handle squares of an inline picture: side 2H, placed around the
// rectangle; the handle whose square's centre is nearest to the point by
// the sum of the distances wins, a later one a tie.
Byte InlineHandleAt(const RECT& r, Integer x, Integer y) {
    const Integer h = ScaleToScreen(8);
    const Integer mx = (r.left + r.right) / 2;
    const Integer my = (r.top + r.bottom) / 2;
    // The order of this table is the handle's number less one: top row 1 to 3, left 4, right 5,
    // bottom row 6 to 8, with 0 for no handle. SizingCursor picks its cursor by the same numbers,
    // so the two must change together.
    const POINT corners[8] = {{r.left - h, r.top - h},          {mx - h / 2 - h, r.top - h},
                              {r.right - 2 * h, r.top - h},     {r.left - h, my - h / 2 - h},
                              {r.right - 2 * h, my - h / 2 - h}, {r.left - h, r.bottom - h},
                              {mx - h / 2 - h, r.bottom - h},   {r.right - 2 * h, r.bottom - h}};
    Byte best = 0;
    Integer bestDistance = 0x7FFFFFFF;
    for (int i = 0; i < 8; ++i) {
        const RECT square{corners[i].x, corners[i].y, corners[i].x + 2 * h, corners[i].y + 2 * h};
        if (!Inside(square, x, y)) continue;
        // On a small picture the squares overlap and the nearest centre decides. With h 8 and a
        // picture from x 0 to 20, a point at x 4 on the top edge is 4 from the centre of handle 1
        // (x 0) and 2 from that of handle 2 (x 6), so handle 2 wins.
        const Integer d = std::abs(corners[i].x + h - x) + std::abs(corners[i].y + h - y);
        if (d <= bestDistance) {
            bestDistance = d;
            best = static_cast<Byte>(i + 1);
        }
    }
    return best;
}

// Whether the header or footer area box holding box shows the edited
// object.
bool InEditedHeaderFooter(const TDoc& doc, const TBox* box) {
    // The page index is compared as well as the object, so a box on another page does not count
    // even when that page shows the same header or footer object.
    const TPage* page = box->Page;
    if (page == nullptr || doc.EditedHeaderFooter == nullptr || page->PageIndex != doc.EditedHeaderFooterPage)
        return false;
    if (page->HeaderBox != nullptr && page->HeaderObject == doc.EditedHeaderFooter &&
        (box == page->HeaderBox || box->HasAncestor(page->HeaderBox)))
        return true;
    return page->FooterBox != nullptr && page->FooterObject == doc.EditedHeaderFooter &&
           (box == page->FooterBox || box->HasAncestor(page->FooterBox));
}

// The rows of a table box: each row's proper cells, left to right.
struct TRowCells {
    // Borrowed pointers: the row is what TableRows groups by, and the cells belong to the table
    // box's Children.
    TTableRow* Row = nullptr;
    std::vector<TBox*> Cells;
};

// Groups by comparing each cell's Row with that of the group before it, so the cells of one row
// must stand together in Children; a row split by another row's cells would come out as two
// groups. Other kinds of child box are ignored.
std::vector<TRowCells> TableRows(TBox& table) {
    std::vector<TRowCells> rows;
    for (TBox* child : table.Children) {
        if (child->Kind != bkCellBox) continue;
        auto* cell = static_cast<TCellBox*>(child);
        if (rows.empty() || rows.back().Row != cell->Row) rows.push_back(TRowCells{cell->Row, {}});
        if (IsProperCell(cell)) rows.back().Cells.push_back(cell);
    }
    // Callers take front() and back() of Cells without a check, so a row made up only of row ends
    // or merged continuations has to go.
    std::erase_if(rows, [](const TRowCells& r) { return r.Cells.empty(); });
    return rows;
}

}  // namespace

// The return value does not say whether something was hit: it is HitTestAt's answer on the
// spotlight. What lies under the point is read from info, as CMHintShow does.
bool TDocForm::HitTest(int x, int y, TDocHitInfo& info, Byte storyFilter) {
    return HitTestAt(ClientToDoc(POINT{x, y}), info, storyFilter);
}

// While a header or footer is edited, only header and footer paragraphs are active; otherwise
// every other story is, notes included. An index outside the document gives false rather than
// reaching GetStoryOfPar.
bool TDocForm::IsActiveStoryPar(Integer par) const {
    if (Doc == nullptr || par < 0 || par >= Doc->ParCount()) return false;
    const bool headerFooter = Doc->GetStoryOfPar(par) == stHeadersFooters;
    return Doc->EditedHeaderFooter != nullptr ? headerFooter : !headerFooter;
}

// Works from the outside in, and the order matters: the page, its shapes, the line, the table and
// caret details, then the fields, which need the CharPos and PrevCharPos that HitTestLine sets.
// The return value is OutsideSpotlight, so it is false without a document and also for an ordinary
// hit with no spotlight active.
bool TDocForm::HitTestAt(POINT point, TDocHitInfo& info, Byte storyFilter) {
    info = TDocHitInfo{};
    if (Doc == nullptr) return false;
    TDoc& doc = *Doc;
    doc.CheckActiveShape();
    const Integer x = point.x;
    const Integer y = point.y;
    // A mouse selection never leaves the story of its anchor.
    if ((State & dsMouseSelect) != 0 && doc.Anchor.Par >= 0 && doc.Anchor.Par < doc.ParCount())
        storyFilter = AreaSetOf(static_cast<Byte>(doc.GetStoryOfPar(doc.Anchor.Par)));

    TPage* page = nullptr;
    if ((State & dsKeyboardMenu) != 0) {
        // The menu key asks about the caret (and a selection it stands in),
        // also when the caret's line is out of view.
        info.Pos = doc.Caret;
        // These values are the answer if no line is found below. If one is, HitTestLine first
        // derives a position from the point and then puts the caret back.
        info.CharPos = doc.Caret;
        info.InSelection = doc.HasSelection();
    }
    {
        // The keyboard's point lies on the caret, so its page is found the
        // same way.
        const Integer first = std::max<Integer>(0, doc.GetFirstVisiblePage() - 1);
        // One page beyond the visible ones is tried on each side, within the document. With no
        // pages the upper limit is -1, the loop does not run and page stays null.
        const Integer last = std::min<Integer>(doc.Pages.Count() - 1, doc.GetLastVisiblePage() + 1);
        const bool draft = doc.ViewMode != vmPrintLayout;
        for (Integer i = first; i <= last && page == nullptr; ++i) {
            TPage* p = doc.Pages[i];
            const RECT& r = p->PixelRect;
            // The band covers six rows: for a page top of 100, y 95 to 100. It is tested before
            // the page itself, so row 100 counts as gap. Leaving the loop with page null skips the
            // line search, and CMHintShow relies on that, since it shows the gap's hint only when
            // there is no line.
            if (!draft && !doc.PrintPreview && x >= r.left && x < r.right && y >= r.top - 5 && y < r.top + 1) {
                info.OnPageGap = true;
                break;
            }
            // Outside print layout only y selects the page, so a point to the left or right of the
            // page still finds it.
            const Integer testX = draft ? r.left : x;
            if (Inside(r, testX, y)) page = p;
        }
        // Outside print layout a point that no tested page covers still gets one: the first page
        // if its top is at or below the point, otherwise the last.
        if (page == nullptr && draft && !info.OnPageGap && doc.Pages.Count() > 0)
            page = doc.Pages[0]->PixelRect.top < y ? doc.Pages.Last() : doc.Pages[0];
        // Must be set before HitTestLine runs, which copies it to CharPos and keeps it when the
        // caret's position replaces the rest.
        if (page != nullptr) info.Pos.Page = page->PageIndex;
    }

    bool onShapeFrame = false;
    if (page != nullptr) HitTestWrapPolygon(*page, point, info);
    // While a header or footer is edited, shapes answer only on the page where the editing takes
    // place.
    if (page != nullptr && (doc.EditedHeaderFooter == nullptr || page->PageIndex == doc.EditedHeaderFooterPage))
        onShapeFrame = HitTestShapes(*page, point, info);

    // The line under the point.
    TBox* box = nullptr;
    if (page != nullptr) {
        const Integer px = (doc.ViewMode != vmPrintLayout ? page->PixelRect.left : x) - page->PixelRect.left;
        const Integer py = y - page->PixelRect.top;
        // A filter given by the caller, or forced above by a mouse selection, takes precedence and
        // bypasses the header and footer rule below.
        if (storyFilter != 0) {
            box = page->HitTest(px, py, storyFilter, false);
        } else if (doc.EditedHeaderFooter != nullptr) {
            box = page->HitTest(px, py, AreaSetOf(stHeadersFooters), false);
            // A header or footer box counts only when it shows the edited object and its HitDx and
            // HitDy do not add up to more than 0. Otherwise the body is tried, so the point still
            // gets a body line, which IsActiveStoryPar then reports as inactive.
            if (box != nullptr && (!InEditedHeaderFooter(doc, box) || box->HitDx + box->HitDy > 0)) box = nullptr;
            if (box == nullptr) box = page->HitTest(px, py, BodyAreas, false);
        } else {
            box = page->HitTest(px, py, BodyAreas, false);
        }
    }
    TLine* line = nullptr;
    if (box != nullptr) {
        // Runs from the bottom up to the first line whose top is at or above the point. The line
        // is assigned before the test, so a point above them all keeps the topmost one. With tops
        // at 0, 20 and 40, y 25 gives the line at 20, y -5 the line at 0 and y 90 the line at 40.
        for (Integer i = box->Lines.Count() - 1; i >= 0; --i) {
            TLine* l = box->Lines[i];
            if (l == nullptr) continue;
            line = l;
            if (LineOrigin(*l).y + doc.TwipsToPixelsY(l->Top) <= y) break;
        }
        // Segments beside a shape share their band: the one under x.
        if (line != nullptr && (line->Flags & lfSegment) != 0) {
            const Integer top = line->Top;
            for (TLine* l : box->Lines) {
                if (l == nullptr || l->Top != top || l->Row != line->Row) continue;
                const POINT o = LineOrigin(*l);
                // Both ends count and the loop runs on, so the later of two segments that meet at
                // x wins. If no segment holds x, the line found by height stays.
                if (x >= EdgeX(doc, *l, o, 0) && x <= EdgeX(doc, *l, o, l->CharCount)) line = l;
            }
        }
    }
    if (line != nullptr) {
        info.Line = line;
        info.Box = box;
        info.CellBox = box->GetCellBox();
        // A line can come only from a box on a page, so page is not null here. HitTestLine comes
        // second because for the menu key it assigns InSelection outright, replacing what the
        // table test set for selected cells.
        HitTestTable(*page, point, info);
        HitTestLine(point, info);
    }

    // Objects at the position.
    if (info.HasTextPos() && info.InLineText && info.InLineHeight) {
        TDocPosition at = info.CharPos;
        // A field that starts at the position counts only when the point is right of its starting
        // edge, because a point exactly on an edge belongs to the boundary. With that edge at x
        // 300, x 300 gives null and x 301 gives the field.
        const auto counts = [&](TField* field, const TDocPosition& pos) -> TField* {
            if (field == nullptr) return nullptr;
            if (field->Range.Start.Par == pos.Par && field->Range.Start.Offset == pos.Offset &&
                x <= EdgeX(doc, *line, LineOrigin(*line), pos.Offset - line->FirstChar))
                return nullptr;
            return field;
        };
        info.Field = counts(doc.FindInnermostField(at, nullptr, nullptr, AnyFieldType, fkField), at);
        info.Hyperlink = counts(doc.FindInnermostField(at, nullptr, nullptr, ftHYPERLINK, fkField), at);
        info.NoteText = doc.FindInnermostField(at, nullptr, nullptr, AnyFieldType, fkNoteText);
        // Note marks are looked up by the character left of the caret position, so a narrow mark
        // is also hit from the near half of the next character: with the mark at offset 7, a point
        // in the left half of character 8 has Pos 8 and PrevCharPos 7. When a blank stands there,
        // the offset is NoHitPar and the character under the point is used.
        TDocPosition markAt = info.PrevCharPos.Offset == NoHitPar ? info.CharPos : info.PrevCharPos;
        info.NoteRef = counts(doc.FindInnermostField(markAt, nullptr, nullptr, AnyFieldType, fkNoteReference), markAt);
        const Integer story = doc.GetStoryOfPar(info.Pos.Par);
        if (story == stFootnotes || story == stEndnotes)
            info.NoteMark = counts(doc.FindInnermostField(markAt, nullptr, nullptr, AnyFieldType, fkNoteOwnMark), markAt);
    }
    // A shape behind the text gives way to it unless the point is on the frame of a selected shape
    // or Alt is held down. CursorForHover asks about FloatShape before it looks at text, so
    // without this the text over such a shape would show the shape's cursor.
    if (info.FloatShape != nullptr && info.FloatShape->IsBehindText() && !onShapeFrame && (GetKeyState(VK_MENU) & 0x8000) == 0)
        info.FloatShape = nullptr;
    // Has to follow the test above, or a shape that has just given way to the text would still
    // mark the point as selected.
    if (info.FloatShape != nullptr && doc.SelectedShapes.IndexOf(info.FloatShape) >= 0) {
        info.CharPos = info.Pos;
        info.InSelection = true;
    }
    // Being level with a line of the focus block is enough, so the margin beside such a line
    // counts as inside. A point with no text position, or above or below the line it was given,
    // counts as outside.
    if (doc.IsSpotlightActive()) {
        TDocRange spot{};
        doc.GetFocusBlock(spot);
        info.OutsideSpotlight = !(info.HasTextPos() && page != nullptr && info.InLineHeight &&
                                  IsPosInRangeInclusive(info.Pos, spot));
    }
    return info.OutsideSpotlight;
}

// Two passes: the first finds the shape whose body holds the point, the second looks for sizing
// handles on its own, because a handle's square may reach outside its shape. Returns whether the
// point is on the rim of a selected shape, which HitTestAt needs for shapes behind the text.
bool TDocForm::HitTestShapes(TPage& page, POINT point, TDocHitInfo& info) {
    TDoc& doc = *Doc;
    const Integer x = point.x - page.PixelRect.left;
    const Integer y = point.y - page.PixelRect.top;
    TDocRange story{};
    doc.GetCaretStoryRange(story);
    if (!doc.SelectedShapes.Empty()) {
        const RECT mark = doc.AnchorMarkRect;
        // The anchor mark is compared in window coordinates, so the scroll origin comes off the
        // document point: x 1500 with an origin of 1200 is window x 300.
        const POINT window{point.x - doc.ScrollOrigin.x, point.y - doc.ScrollOrigin.y};
        if (mark.right > mark.left && Inside(mark, window.x, window.y)) info.OnAnchorMarker = true;
    }
    bool onFrame = false;
    const Integer inset = ScaleToScreen(3);
    // The last shape in the page's list that contains the point wins. A shape anchored in a story
    // other than the caret's is passed over, while one without an anchor paragraph is not held
    // back.
    for (Integer i = page.Shapes.Count() - 1; i >= 0; --i) {
        TShape* shape = page.Shapes[i];
        if (shape->AnchorPar != nullptr) {
            TDocPosition anchor{};
            MakeDocPosition(shape->AnchorPar->Index, shape->AnchorOffset, anchor);
            if (!IsPosInRangeInclusive(anchor, story)) continue;
        }
        RECT r{};
        shape->GetScreenRect(r);
        if (!Inside(r, x, y)) continue;
        info.FloatShape = shape;
        // The rim is as wide as the inset: with an inset of 3, a selected shape from x 100 to 200
        // has it at 100 to 102 and 197 to 199.
        if (doc.SelectedShapes.IndexOf(shape) >= 0 &&
            !Inside(RECT{r.left + inset, r.top + inset, r.right - inset, r.bottom - inset}, x, y))
            onFrame = true;
        break;
    }
    for (Integer i = page.Shapes.Count() - 1; i >= 0 && info.ShapeHandle == 0; --i) {
        TShape* shape = page.Shapes[i];
        if (doc.SelectedShapes.IndexOf(shape) < 0) continue;
        TSizingHandles handles;
        shape->GetSizingHandles(handles);
        for (int h = 0; h < 8; ++h) {
            // Only handles whose bit is in Set are offered. The inner loop runs on after a match,
            // so where handles of one shape overlap the highest number wins; the outer loop stops
            // at the first shape that yields one.
            if ((handles.Set & (1u << h)) != 0 && Inside(handles.Rects[h], x, y)) {
                info.ShapeHandle = static_cast<Byte>(h + 1);
                info.HandleShape = shape;
            }
        }
    }
    return onFrame;
}

// Three separate answers: the selection zones of the cell or row, the cell border nearest the
// point anywhere on the page, and the table whose handles and markers are live. Line and CellBox
// must already be in info. All three pass over a table outside the active story.
void TDocForm::HitTestTable(TPage& page, POINT point, TDocHitInfo& info) {
    TDoc& doc = *Doc;
    const Integer x = point.x;
    const Integer y = point.y;
    // The paragraph of the table's first line speaks for the whole table; a table without a line
    // counts as dimmed.
    const auto tableDimmed = [&](const TBox* table) {
        const TLine* first = table->GetFirstLine(0);
        return first == nullptr || !IsActiveStoryPar(first->Par->Index);
    };

    // Selection zones of the cell under the point and of the rows.
    if (info.CellBox != nullptr) {
        TBox* table = info.CellBox->GetTableBox();
        if (table != nullptr && !tableDimmed(table)) {
            const RECT c = BoxDocRect(*info.CellBox);
            // Starts 2 pixels in because the border grip reaches that far: for a cell left of 100
            // the grip takes x 98 to 101 and this zone 102 to 105. Near the top corner the column
            // zone can hold as well, and CursorForHover asks about that one first.
            info.InCellZone = x >= c.left + 2 && x < c.left + 6 && y >= c.top + 1 && y < c.bottom - 1;
            info.InColumnZone = (info.CellBox->Flags & bfFirstRowCell) != 0 && x >= c.left + 1 && x < c.right - 1 &&
                                y >= c.top + 1 && y < c.top + 5;
            const RECT t = BoxDocRect(*table);
            for (const TRowCells& row : TableRows(*table)) {
                const RECT first = BoxDocRect(*row.Cells.front());
                // With the table and the row both starting at x 100, the zone is x 70 to 94. It
                // stops short of the edge, which leaves room for the row insert marker's trigger
                // at 97 to 100.
                if (y >= first.top && y < first.bottom && x < first.left - 5 && x >= t.left - 30) {
                    info.InRowZone = true;
                    info.InCellZone = info.InColumnZone = false;
                    // The row's first cell replaces the one found from the line, so CellBox names
                    // a cell of the row whose zone was hit.
                    info.CellBox = row.Cells.front();
                    break;
                }
            }
            // Selected cells: a press there may drag them.
            if (!doc.Selection->IsEmpty()) {
                const auto* cell = static_cast<const TCellBox*>(info.CellBox);
                if (cell->Kind == bkCellBox && Inside(c, x, y) && doc.Selection->IndexOfContaining(cell->CellRange) >= 0)
                    info.InSelection = true;
            }
        }
    }

    // Cell borders, from the last box of the page's tree.
    const auto visit = [&](auto& self, TBox* box) -> bool {
        // Children are visited before their parent, so a border in a nested table is found before
        // that of the cell around it. The first hit ends the walk.
        for (Integer i = box->Children.Count() - 1; i >= 0; --i)
            if (self(self, box->Children[i])) return true;
        if (!IsProperCell(box)) return false;
        const auto* cell = static_cast<const TCellBox*>(box);
        if (cell->Cell != nullptr && cell->Cell->Merged) return false;
        const TBox* table = box->GetTableBox();
        if (table == nullptr || tableDimmed(table)) return false;
        const RECT c = BoxDocRect(*box);
        // Tested before the sides, so the bottom corners belong to the bottom border. The band is
        // 4 pixels high and GripDY runs from -2 to 1, the pointer's distance from the edge.
        if (x >= c.left && x < c.right && y >= c.bottom - 2 && y < c.bottom + 2) {
            if ((box->Flags & bfRowBottomShown) == 0) return false;
            info.BorderKind = bkBottomBorder;
            info.GripDY = y - c.bottom;
        } else {
            // Keeps the side grips off the top and bottom edges, by less in a low cell: 2 pixels
            // for a height of 20, 1 for a height of 4. A cell 2 pixels high has no rows left and
            // so no side grip.
            const Integer inset = std::max<Integer>(1, std::min<Integer>(2, (c.bottom - c.top) / 2 - 1));
            if (y < c.top + inset || y >= c.bottom - inset) return false;
            if (x >= c.right - 2 && x < c.right + 2) {
                info.BorderKind = bkRightBorder;
                info.GripDX = x - c.right;
            } else if (x >= c.left - 2 && x < c.left + 2) {
                info.BorderKind = bkLeftBorder;
                info.GripDX = x - c.left;
            } else {
                return false;
            }
        }
        info.BorderBox = box;
        return true;
    };
    visit(visit, &page);

    // The table: the one hovered before stays within a wider band.
    TBox* table = nullptr;
    // The hovered table is kept up to 30 pixels beside it and 15 above or below, whereas a new one
    // must be level with the point. Without the wider band the pointer would lose the table on its
    // way to a handle outside it. UpdateHoverState stores the table that this reads, so the
    // pointer must not outlive its box.
    if (doc.HoverTable != nullptr && doc.HoverTable->Page == &page) {
        const RECT t = BoxDocRect(*doc.HoverTable);
        if (Inside(RECT{t.left - 30, t.top - 15, t.right + 30, t.bottom + 15}, x, y)) table = doc.HoverTable;
    }
    if (table == nullptr && info.Line != nullptr && info.Line->Box != nullptr) {
        TBox* candidate = info.Line->Box->GetTableBox();
        if (candidate != nullptr) {
            const RECT t = BoxDocRect(*candidate);
            if (x >= t.left - 30 && x < t.right + 30 && y >= t.top && y < t.bottom) table = candidate;
        }
    }
    if (table == nullptr || tableDimmed(table)) return;
    info.TableBox = table;
    auto* tb = static_cast<TTableBox*>(table);
    const POINT origin = BoxOrigin(*table);
    const RECT cells{origin.x + tb->PixelCellBounds.left, origin.y + tb->PixelCellBounds.top,
                     origin.x + tb->PixelCellBounds.right, origin.y + tb->PixelCellBounds.bottom};
    // Tracks the move handle's square in any view, while OnTableMoveHandle is set just in print
    // layout. Either way insert markers are not looked for on the handle.
    bool onMove = false;
    if ((table->Flags & bfMoveHandle) != 0) {
        const RECT& h = tb->MoveHandleRect;
        if (Inside(RECT{origin.x + h.left, origin.y + h.top, origin.x + h.right, origin.y + h.bottom}, x, y)) {
            onMove = true;
            if (doc.ViewMode == vmPrintLayout) {
                info.OnTableMoveHandle = true;
                // The sign is the reverse of the other grips: here it is the cells' corner minus
                // the pointer, while the size handle and the borders store the pointer minus the
                // edge. Code that uses the grip must know which hit it came from.
                info.GripDX = cells.left - x;
                info.GripDY = cells.top - y;
            }
        }
    }
    if ((table->Flags & bfSizeHandle) != 0) {
        const RECT& h = tb->SizeHandleRect;
        if (Inside(RECT{origin.x + h.left, origin.y + h.top, origin.x + h.right, origin.y + h.bottom}, x, y)) {
            info.OnTableSizeHandle = true;
            // Replaces any grip left by a cell border. CursorForHover likewise ranks the table
            // handles above the borders.
            info.GripDX = x - cells.right;
            info.GripDY = y - cells.bottom;
        }
    }
    if (!onMove) HitTestInsertMarkers(*tb, point, info);
}

// The first match wins, in this order: the marker already shown, a row's top edge, the bottom edge
// of the last row, a column boundary on the top edge. If none matches, InsertMarker keeps its
// default.
void TDocForm::HitTestInsertMarkers(TTableBox& table, POINT point, TDocHitInfo& info) {
    TDoc& doc = *Doc;
    const Integer x = point.x;
    const Integer y = point.y;
    // A marker is larger than the strip that brings it up, so it must hold while the pointer is on
    // it. With a cell left of 100 and a width of 20, it appears for x 97 to 100 and then stays for
    // x 80 to 99.
    if (HoverMarker.Kind != imNone && Inside(HoverMarker.Rect, x, y)) {
        info.InsertMarker = HoverMarker;
        return;
    }
    const std::vector<TRowCells> rows = TableRows(table);
    if (rows.empty()) return;
    const Integer width = ScaleToScreen(20);
    const TLine* firstLine = table.GetFirstLine(0);
    const Integer tablePar = firstLine != nullptr ? firstLine->Par->Index : -1;
    TInsertMarker marker;
    marker.TablePar = tablePar;
    // Goes from the bottom row up, and the first row whose top is within 4 pixels settles it, even
    // when x is outside the trigger strip. Where low rows put two tops in reach, the lower row is
    // taken.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        const RECT first = BoxDocRect(*row->Cells.front());
        if (std::abs(y - first.top) > 4) continue;
        if (x >= first.left - 3 && x <= first.left) {
            marker.Kind = imInsertRow;
            marker.Row = row->Row;
            marker.Rect = RECT{first.left - width, first.top - 4, first.left, first.top + 4};
        }
        break;
    }
    if (marker.Kind == imNone && (table.Flags & bfSizeHandle) != 0) {
        const TRowCells& lastRow = rows.back();
        const RECT first = BoxDocRect(*lastRow.Cells.front());
        const RECT last = BoxDocRect(*lastRow.Cells.back());
        if (std::abs(y - first.bottom) <= 4 && x >= first.left - 3 && x <= first.left) {
            marker.Kind = imInsertRow;
            marker.Row = lastRow.Row;
            // Row is also what the marker above this row would carry, so only this flag tells that
            // the new row goes below it.
            marker.AfterRow = true;
            marker.Width = last.right - first.left + 2;
            marker.Rect = RECT{first.left - width, first.bottom - 4, first.left, first.bottom + 4};
        }
    }
    // The column grid is looked up by paragraph, so a table without a first line, where tablePar
    // is -1, gets no column marker.
    if (marker.Kind == imNone && (table.Flags & bfMoveHandle) != 0 && tablePar >= 0) {
        const RECT firstCell = BoxDocRect(*rows.front().Cells.front());
        if (std::abs(y - firstCell.top) <= 4) {
            const auto* cell = static_cast<const TCellBox*>(rows.front().Cells.front());
            Integer leftTwips = 0, rightTwips = 0;
            cell->GetCellEdges(leftTwips, rightTwips);
            const std::vector<Integer> grid = doc.GetTableColumnGrid(tablePar, nullptr, true);
            for (auto g = grid.rbegin(); g != grid.rend(); ++g) {
                // The grid is in twips, so the first cell's left edge is taken off before
                // converting and its pixel position added after. With a left edge of 100 and a
                // boundary at 1540, the difference is 1440 twips, one inch, or 96 pixels at 96 to
                // the inch without zoom.
                const Integer gx = firstCell.left + doc.TwipsToPixelsX(*g - leftTwips);
                if (std::abs(x - gx) > 4) continue;
                marker.Kind = imInsertColumn;
                marker.ColumnX = *g;
                // Taking the second half as width minus the first keeps an odd width whole: 25
                // gives gx - 12 to gx + 13.
                marker.Rect = RECT{gx - width / 2, firstCell.top - width, gx + width - width / 2, firstCell.top};
                break;
            }
        }
    }
    if (marker.Kind != imNone) info.InsertMarker = marker;
}

// Fills in two positions that must not be mixed up: Pos is the caret boundary nearest the point,
// CharPos the character under it. Needs info.Line with its Box, and Pos.Page already set.
void TDocForm::HitTestLine(POINT point, TDocHitInfo& info) {
    TDoc& doc = *Doc;
    TLine& line = *info.Line;
    const Integer x = point.x;
    const Integer y = point.y;
    const POINT origin = LineOrigin(line);
    info.LineX = x - BoxOrigin(*line.Box).x;
    const Integer last = LastBoundary(line);
    const Integer firstX = EdgeX(doc, line, origin, 0);
    Integer j = 0;
    // The last boundary stands before the paragraph mark, so a point over the mark or beyond it
    // gets the end position and InLineText stays false.
    if (x > EdgeX(doc, line, origin, last)) {
        j = last;
        info.CharPos.Offset = line.FirstChar + last;
        info.Pos.Offset = line.FirstChar + last;
    } else if (x < firstX) {
        info.CharPos.Offset = line.FirstChar;
        info.Pos.Offset = line.FirstChar;
    } else {
        info.InLineText = true;
        while (j < last && EdgeX(doc, line, origin, j) < x) ++j;
        // j is now the first boundary at or right of the point. With edges at 0, 10 and 20, x 14
        // gives j 2, CharPos 1 and, being nearer to 10, Pos 1; x 15 is a tie, so CharPos is 1 and
        // Pos 2.
        const Integer right = EdgeX(doc, line, origin, j);
        const Integer left = j > 0 ? EdgeX(doc, line, origin, j - 1) : right;
        info.CharPos.Offset = line.FirstChar + (j > 0 && x < right ? j - 1 : j);
        // The nearer boundary; a tie goes to the right one.
        const bool takeLeft = j > 0 && x - left < right - x;
        if (takeLeft) --j;
        info.Pos.Offset = line.FirstChar + j;
    }
    const Integer par = line.Par->Index;
    info.Pos.Par = par;
    info.Pos.Line = line.LineIndex;
    info.CharPos.Par = par;
    info.CharPos.Line = line.LineIndex;
    info.CharPos.Page = info.Pos.Page;
    const Integer top = origin.y + doc.TwipsToPixelsY(line.Top);
    // The line search also returns a line for points above or below it, so this flag is what tells
    // that the point is really level with the line.
    info.InLineHeight = y >= top && y < top + line.GetPixelHeight();
    if ((State & dsKeyboardMenu) != 0) {
        // The page found for the point is put back after the caret is copied, so that Pos.Page
        // does not depend on the page number stored in the caret.
        const TDocPosition page = info.Pos;
        info.Pos = doc.Caret;
        info.Pos.Page = page.Page;
        info.CharPos = info.Pos;
        info.InSelection = doc.HasSelection();
    }

    // Left of the text: the margin zone, the list label, the collapse button.
    if (x < firstX) {
        const bool label = line.ShowsListLabel();
        // A strip next to the text is left out of the margin zone, and it is narrower beside a
        // list label. CursorForHover looks at the label and the collapse button only inside the
        // margin zone, so a wide strip would hide part of the label.
        info.InLeftMargin = x < firstX - ScaleToScreen(label ? 4 : 8);
        if (label) {
            TLine& labelLine = *line.Par->LabelPar->Lines->Last();
            // Each edge is zoomed before subtracting, the way EdgeX places characters, so the
            // rounding agrees with it. With the text at x 200 and a width of 18, the label takes x
            // 182 to 199.
            const Integer width = doc.ApplyZoom(labelLine.GetCharX(labelLine.CharCount)) -
                                  doc.ApplyZoom(labelLine.GetCharX(0));
            info.OnListLabel = x >= firstX - width;
        }
        if (!info.OnListLabel && line.LineIndex == 0 && doc.GetStoryOfPar(par) == stMain &&
            qrv::PaintOptions().CollapseButtons && doc.EditedHeaderFooter == nullptr && doc.HasCollapsibleBody(par)) {
            Integer start = firstX;
            if (label) {
                TLine& labelLine = *line.Par->LabelPar->Lines->Last();
                start -= doc.ApplyZoom(labelLine.GetCharX(labelLine.CharCount)) - doc.ApplyZoom(labelLine.GetCharX(0));
            }
            // The button's zone is two button sizes wide and ends where the label begins, or at
            // the text when there is no label.
            info.OnCollapseButton = x >= start - 2 * ScaleToScreen(qrv::CollapseButtonSize) && x < start;
        }
    }

    // Selected text under the point.
    if (info.InLineHeight && info.InLineText && (State & dsKeyboardMenu) == 0 && doc.IsInSelection(info.CharPos)) {
        // Being in the selection is not enough: at least one range must start before the end of
        // this line. For a line that ends at offset 80, a range starting at 60 in this paragraph
        // counts, while one starting at 80 or in a later paragraph does not.
        bool allAfter = true;
        const Integer lineEnd = line.FirstChar + line.CharCount;
        for (Integer i = 0; i < doc.Selection->GetCount() && allAfter; ++i) {
            const TDocRange& r = *doc.Selection->GetItem(i);
            if (!(r.Start.Par == par && r.Start.Offset >= lineEnd) && r.Start.Par <= par) allAfter = false;
        }
        if (!allAfter) info.InSelection = true;
    }
    // The character left of the position.
    info.PrevCharPos = info.Pos;
    if (info.Pos.Offset > line.FirstChar) --info.PrevCharPos.Offset;
    const TPar* p = line.Par;
    // A blank turns the offset into NoHitPar, which HitTestAt reads as no character to the left.
    // At the start of the line PrevCharPos equals Pos, so the test is left out there.
    if (info.PrevCharPos.Offset < p->Codes.Size() && info.Pos.Offset > line.FirstChar &&
        p->Codes.Data()[info.PrevCharPos.Offset] == ' ')
        info.PrevCharPos.Offset = NoHitPar;

    const bool onText = info.InLineText && info.InLineHeight;
    if (onText) {
        const TTextPart url = doc.GetUrlAt(info.Pos);
        // Pos can be the boundary after the address's last character, which must not count: with
        // start 10 and length 5, offset 14 is a hit and 15 is not.
        if (url.Length > 0 && info.Pos.Offset < url.Start + url.Length) {
            info.OnUrl = true;
            MakeDocRange(url.Par, url.Start, url.Par, url.Start + url.Length, info.UrlRange);
        }
    }
    // An inline picture.
    const Integer c = info.CharPos.Offset;
    const bool keyboard = (State & dsKeyboardMenu) != 0;
    // The point must be right of the character's left edge, as for fields. The menu key has no
    // such test, since it asks about the caret's character wherever the point fell.
    if ((onText || keyboard) && c < p->Codes.Size() && p->Codes.Data()[c] == ccShape &&
        (keyboard || x > EdgeX(doc, line, origin, c - line.FirstChar))) {
        if (TShape* shape = InlineShapeAt(doc, par, c)) {
            info.OnInlineShape = true;
            info.InlineShape = shape;
            const Integer left = EdgeX(doc, line, origin, c - line.FirstChar);
            const Integer right = EdgeX(doc, line, origin, c - line.FirstChar + 1);
            const Integer baseline = top + doc.TwipsToPixelsY(line.GetSpaceBefore()) +
                                     doc.ApplyZoom(FromLayoutUnitsY(line.Ascent, &doc));
            Integer scaleX = 100, scaleY = 100;
            shape->GetScalePercent(scaleX, scaleY);
            // The picture stands on the baseline, so its top follows from its own height: 1440
            // twips at 50 percent is 48 pixels at 96 to the inch, before zoom. Without Props the
            // rectangle reaches up to the line's top.
            const Integer height =
                shape->Props ? doc.ApplyZoom(MulDiv(TwipsToPixels(shape->Props->Height), scaleY, 100)) : baseline - top;
            info.InlineShapeRect = RECT{left, baseline - height, right, baseline};
            // Depends on InSelection, so this must stay below the selection test. Handles are not
            // offered for a horizontal rule or a picture with ZoomToFit set.
            if (info.InSelection && !keyboard && doc.IsSingleShapeSelected() && shape->Props &&
                !shape->Props->ZoomToFit && !shape->IsHorizontalRule())
                info.InlineHandle = InlineHandleAt(info.InlineShapeRect, x, y);
        }
    }
    // The heading under the mouse shows its collapse button.
    if (doc.GetStoryOfPar(par) == stMain && p->Format[psOutlineLevel] >= 0 && p->Format[psOutlineLevel] < 9 &&
        p->Format[psTableLevel] == 0)
        info.HeadingPar = line.Par;
}

namespace {

// A cursor and its Format Brush, Highlight and Font color forms.
Byte ByMode(Byte mode, Byte normal, Byte brush, Byte highlight, Byte fontColor) {
    switch (mode) {
        case mmFormatBrush: return brush;
        case mmHighlight: return highlight;
        case mmFontColor: return fontColor;
        default: return normal;
    }
}

// Opposite handles share a cursor; 1 and 8 take the default. A handle of 0 would get it too, so
// callers check for 0 first.
Byte SizingCursor(Byte handle) {
    switch (handle) {
        case 2: case 7: return dcSizeNS;
        case 3: case 6: return dcSizeNESW;
        case 4: case 5: return dcSizeWE;
        default: return dcSizeNWSE;
    }
}

// A link that a click follows: a HYPERLINK field, or a PAGEREF or
// NOTEREF field with its \h switch.
bool IsFollowableLink(const TField* field) {
    if (field == nullptr || field->Kind != fkField) return false;
    if (field->FieldType == ftHYPERLINK) return true;
    if (field->FieldType != ftPAGEREF && field->FieldType != ftNOTEREF) return false;
    const WideString& text = field->Instruction;
    // Comparing i + 1 with the size, rather than i with the size less one, keeps an empty
    // instruction from wrapping round to a huge unsigned limit.
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == u'\\' && (text[i + 1] == u'h' || text[i + 1] == u'H')) return true;
    return false;
}

}  // namespace

TField* TDocForm::LinkUnder(const TDocHitInfo& info) const {
    // The hyperlink is asked first because info.Field is the innermost field: for a PAGEREF inside
    // a HYPERLINK the outer link is followed. The hint and the cursor both use this choice, so
    // they agree.
    if (IsFollowableLink(info.Hyperlink)) return info.Hyperlink;
    return IsFollowableLink(info.Field) ? info.Field : nullptr;
}

// The order of the tests is the priority, since several flags can hold at once: mouse modes that
// own the whole window, wrap points, shapes, table handles, borders, selection zones, and text
// last. Moving a test changes which target wins where zones overlap.
Byte TDocForm::CursorForHover(const TDocHitInfo& info, UINT keys) const {
    if (Doc == nullptr) return dcArrow;
    const TDoc& doc = *Doc;
    const Byte mode = CommandRunner().MouseMode;
    if (mode == mmVadeDovu) return (State & dsPanning) != 0 ? dcFist : dcHand;
    if (mode == mmMagnifier) return dcMagnifier;
    const bool ctrl = (keys & MK_CONTROL) != 0;
    // Vertex 0 is a real vertex, so no hit must be a negative number, whereas for a segment 0
    // means none.
    if (info.WrapVertex >= 0) return ctrl && CanDeleteWrapVertex() ? dcDeleteWrapPoint : dcMoveWrapPoint;
    if (info.WrapSegment > 0) return dcAddWrapPoint;
    if (info.OnAnchorMarker) return dcSelectPicture;
    if (info.ShapeHandle != 0) return SizingCursor(info.ShapeHandle);
    if (info.FloatShape != nullptr) return doc.SelectedShapes.IndexOf(info.FloatShape) >= 0 ? dcArrow : dcSelectPicture;
    if (info.OnTableMoveHandle) return dcMoveTable;
    if (info.OnTableSizeHandle) return dcSizeNWSE;
    if (info.BorderKind == bkBottomBorder) return dcHSplit;
    if (info.BorderKind == bkLeftBorder || info.BorderKind == bkRightBorder) return dcVSplit;
    if (info.InColumnZone)
        return ByMode(mode, dcSelectColumn, dcBrushSelColumn, dcHighlightSelColumn, dcFontColorSelColumn);
    if (info.InCellZone) return ByMode(mode, dcSelectCell, dcBrushSelCell, dcHighlightSelCell, dcFontColorSelCell);
    if (info.InRowZone) return ByMode(mode, dcSelLine, dcBrushSelLine, dcHighlightSelLine, dcFontColorSelLine);
    if (info.InsertMarker.Kind != imNone) return dcArrow;
    if (info.HasTextPos() && IsActiveStoryPar(info.Pos.Par)) {
        if (info.InLeftMargin) {
            if (mode == mmPickFormat) return dcFormatPick;
            if (info.OnListLabel) return dcSelectBullet;
            if (info.OnCollapseButton) return dcArrow;
            return ByMode(mode, dcSelLine, dcBrushSelLine, dcHighlightSelLine, dcFontColorSelLine);
        }
        const bool ctrlRequired = (Options.Edit.Flags & efCtrlClickFollowsLinks) != 0;
        // With the Ctrl+Click option off a link shows the hand at once; with it on, Ctrl must be
        // down. A selection anywhere in the document turns this off, and CMHintShow then shows no
        // link hint either.
        if (LinkUnder(info) != nullptr && (!ctrlRequired || ctrl) && !doc.HasSelection()) return dcSystemHand;
        if (info.NoteRef != nullptr || info.NoteMark != nullptr) return dcFootnote;
        if (info.InSelection) {
            if (mode == mmPickFormat) return dcFormatPick;
            if (info.OnInlineShape && info.InlineHandle != 0) return SizingCursor(info.InlineHandle);
            return dcArrow;
        }
        if (info.OnInlineShape) return dcSelectPicture;
        // A plain address needs Ctrl whatever the option says, and nothing else but the left
        // button may be down: Shift with Ctrl leaves a bit after the mask and falls through to the
        // text cursors.
        if (info.OnUrl && ctrl && (keys & ~static_cast<UINT>(MK_CONTROL | MK_LBUTTON)) == 0 && !doc.HasSelection())
            return dcSystemHand;
        if (mode == mmPickFormat) return dcFormatPick;
        if (info.OutsideSpotlight) return dcSpotlightCaret;
        // The format is looked up only once every other case is ruled out. It decides between the
        // slanted and upright caret, each with its form for the mouse mode.
        TCharFormat format{};
        doc.GetCharFormatAtPos(info.Pos, format);
        const bool italic = format[csItalic] != 0;
        return italic ? ByMode(mode, dcItalicCaret, dcBrushItalicCaret, dcHighlightItalicCaret, dcFontColorItalicCaret)
                      : ByMode(mode, dcIBeam, dcBrushCaret, dcHighlightCaret, dcFontColorCaret);
    }
    if (doc.EditedHeaderFooter != nullptr && info.Box != nullptr && info.Box->Area == stHeadersFooters)
        return doc.IsSpotlightActive() ? dcSpotlightCaret : dcIBeam;
    if (info.OnPageGap) return (Options.View.Flags & HideWhiteSpaceFlag) != 0 ? dcShowWhiteSpace : dcHideWhiteSpace;
    return dcArrow;
}

// Closes the loop with the hit test: the table and marker stored here are what the next
// HitTestTable and HitTestInsertMarkers hold on to. Nothing changes during a mouse operation, and
// comparing all three values first avoids a repaint on every mouse move.
void TDocForm::UpdateHoverState(const TDocHitInfo& info) {
    if (Doc == nullptr || Doc->IsMouseOperationActive()) return;
    if (Doc->HoverTable == info.TableBox && HoverMarker == info.InsertMarker && Doc->HoverHeading == info.HeadingPar)
        return;
    Doc->HoverTable = info.TableBox;
    HoverMarker = info.InsertMarker;
    Doc->HoverHeading = info.HeadingPar;
    InvalidateView();
}
