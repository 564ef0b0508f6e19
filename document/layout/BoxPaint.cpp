// TBox::Paint: a box subtree of a page on a device context. Cells paint
// their selection highlight and shading, text boxes their lines, other
// boxes their children (a page its header and footer layer under the body,
// each layer's floating shapes behind and in front of its text); tables
// then draw their borders (the stronger of
// two borders on a shared edge on top), note areas their separator,
// sections the lines between columns, and a page on the screen its text
// boundaries. A table continued from an earlier page paints the heading
// cells of its first part at its top, over the room its layout left there. Header and footer areas are laid out again for the page they
// are painted on, so that page-dependent fields show that page's values.
// The DC's clip region and the back buffer's clip rectangle come back on
// every way out.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "document/layout/Box.h"
#include "document/layout/tables/CellBox.h"
#include "document/layout/lines/Line.h"
#include "document/layout/Page.h"
#include "document/layout/PaintSupport.h"
#include "document/layout/Paginator.h"
#include "document/layout/tables/TableBox.h"
#include "document/layout/tables/TableLayout.h"
#include "document/model/CompoundFragment.h"
#include "document/model/shapes/DocGraphic.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/shapes/Shape.h"
#include "document/model/fields/Field.h"
#include "document/model/TableRow.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/graphics/ColorScheme.h"
#include "foundation/graphics/ServiceBitmap.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/FormatRecords.h"
#include "platform/gui/GdiText.h"

namespace {

// Pixels a line's marks (a selection frame, a spelling squiggle, an
// overhanging letter) may reach above or below its band.
constexpr Integer LineReach = 4;

constexpr COLORREF Silver = 0xC0C0C0;
constexpr COLORREF GridGrey = 0x808080;
constexpr COLORREF HandleRed = 0x0000FF;

bool IsNone(const TTableBorder& b) { return b.Style == 0 || b.Style == 255 || b.Width <= 0; }

// Orders borders by strength: wider, then a heavier style, then darker.
int CompareBorders(const TTableBorder& a, const TTableBorder& b) {
    if (IsNone(a) != IsNone(b)) return IsNone(a) ? -1 : 1;
    if (a.Width != b.Width) return a.Width < b.Width ? -1 : 1;
    if (a.Style != b.Style) return a.Style < b.Style ? -1 : 1;
    const auto sum = [](Integer c) { return (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF); };
    const Integer ca = a.Color == AutoColor ? 0 : sum(a.Color), cb = b.Color == AutoColor ? 0 : sum(b.Color);
    if (ca != cb) return ca > cb ? -1 : 1;
    return 0;
}

// The colour of a percentage of the pattern colour over the background.
COLORREF ShadeColor(Integer back, Integer pattern, Integer shading) {
    const COLORREF b = back == AutoColor ? 0xFFFFFF : static_cast<COLORREF>(back & 0xFFFFFF);
    const COLORREF p = pattern == AutoColor ? 0 : static_cast<COLORREF>(pattern & 0xFFFFFF);
    const Integer s = std::clamp<Integer>(shading, 0, 10000);
    auto mix = [&](unsigned x, unsigned y) { return static_cast<unsigned>((x * (10000 - s) + y * s) / 10000); };
    return RGB(mix(GetRValue(b), GetRValue(p)), mix(GetGValue(b), GetGValue(p)), mix(GetBValue(b), GetBValue(p)));
}

const TTableCell* CellRecord(const TCellBox& cell) {
    if (cell.Row == nullptr || cell.CellIndex < 0 || cell.CellIndex >= cell.Row->Record.UsedCells()) return nullptr;
    return &cell.Row->Record.Cells[cell.CellIndex];
}

// The cell's shading (lightened when the cell is dimmed), or AutoColor for
// none.
Integer CellShading(const TCellBox& cell) {
    const TTableCell* c = CellRecord(cell);
    if (c == nullptr) return AutoColor;
    Integer back = c->BackColor, pattern = c->PatternColor, shading = c->Shading;
    if (back == AutoColor && shading == 0) {
        back = cell.Row->Record.BackColor;
        pattern = cell.Row->Record.PatternColor;
        shading = cell.Row->Record.Shading;
    }
    if (back == AutoColor && shading == 0) return AutoColor;
    const COLORREF color = ShadeColor(back, pattern, shading);
    // The cells of the story not being edited stand lightened.
    const bool dimmed = cell.Doc != nullptr && cell.Doc->IsParDimmed(cell.CellRange.Start.Par);
    return static_cast<Integer>(dimmed ? qrv::LightenColor(color) : color);
}

// One border piece along a vertical (x fixed) or horizontal line.
struct TBorderSegment {
    bool Vertical = false;
    Integer Line = 0;  // x or y, pixels
    Integer From = 0;
    Integer To = 0;
    TTableBorder Border;
    bool Gridline = false;
};

class TBoxPainter {
public:
    TBoxPainter(TBox& box, HDC dc, Integer x, Integer y, bool reflowed = false)
        : box_(box), doc_(*box.Doc), dc_(dc), x_(x), y_(y), reflowed_(reflowed) {}
    void Run();
    void ReflowHeaderFooter();

private:
    bool OnScreen() const { return !doc_.Printing; }
    void PaintLines();
    void PaintCellBackground();
    void PaintChildren();
    // The heading cells a continued table box borrows from its first part,
    // and how far right of their own place they are painted (pixels).
    void LendHeadingCells();
    void PaintTableBorders();
    // How many pixels the cells' bottom borders reach below their cells.
    Integer BorderReachBelow() const;
    void PaintNoteSeparator();
    void PaintColumnLines();
    void PaintPageAids();
    void PaintHeaderFooterLabels();
    // What lines show in the margin left of their box (line numbers, the
    // squares of paragraphs kept with the next one): outside the clip of
    // the boxes that hold the lines, so painted from the page.
    void PaintMarginMarks(const TBox& box, Integer x, Integer y);
    // The move and size handles of the table under the mouse, on every
    // part of it this page shows.
    void PaintTableHandles();
    bool IsShownHeaderFooter() const;
    void PaintPageShapes(const std::vector<TShape*>& shapes, bool headerFooter, bool behind);
    void PaintAnchorMark();

    TBox& box_;
    TDoc& doc_;
    HDC dc_;
    Integer x_;
    Integer y_;
    // The page laid this header or footer area out for itself already.
    bool reflowed_;
    RECT rect_{};
    std::vector<TBox*> lent_;
    Integer lentShift_ = 0;
};

void TBoxPainter::Run() {
    const Integer w = box_.PixelRect.right - box_.PixelRect.left;
    const Integer h = box_.PixelRect.bottom - box_.PixelRect.top;
    rect_ = RECT{x_, y_, x_ + w, y_ + h};
    if (box_.Flags & bfMergedContinuation) return;
    if (OnScreen() && doc_.PaintActive) {
        RECT common{};
        if (!IntersectRect(common, doc_.UpdateRect, rect_)) return;
    }
    qrv::TSavedClip clip(dc_, qrv::BufferOf(dc_));
    RECT clipRect = rect_;
    // The bottom borders of a table's last cells are centred on the cells'
    // edge: their lower half lies below the box.
    if (box_.Kind == bkTableBox) clipRect.bottom += BorderReachBelow();
    clip.Intersect(clipRect);
    if (IsShownHeaderFooter() && !reflowed_) ReflowHeaderFooter();
    if (box_.Flags & bfText) PaintLines();
    else {
        if (box_.Kind == bkCellBox) PaintCellBackground();
        if (box_.Kind == bkTableBox) LendHeadingCells();
        PaintChildren();
        if (box_.Kind == bkTableBox) PaintTableBorders();
    }
    if (box_.Area == 1 || box_.Area == 2) PaintNoteSeparator();
    if ((box_.Flags & bfSection) && box_.ColumnLineBottom > 0) PaintColumnLines();
    if (box_.Kind == bkPage && TLine::MarginMarksShown(doc_)) PaintMarginMarks(box_, x_, y_);
    if (box_.Kind == bkPage && OnScreen()) {
        PaintPageAids();
        PaintTableHandles();
    }
}

bool TBoxPainter::IsShownHeaderFooter() const {
    return box_.Area == HeaderFooterArea && box_.Page != nullptr &&
           (&box_ == box_.Page->HeaderBox || &box_ == box_.Page->FooterBox);
}

void TBoxPainter::ReflowHeaderFooter() {
    TPage& page = *box_.Page;
    const bool footer = &box_ == page.FooterBox;
    TField* object = footer ? page.FooterObject : page.HeaderObject;
    if (object == nullptr) return;
    TDocRange range = doc_.GetFieldRange(object);
    range.Start.Offset = 0;
    range.End.Offset = doc_.GetParLength(range.End.Par);
    // The object being edited shows its page's results already, and its
    // text is what the person types into: its lines are laid out as they
    // stand.
    if (!(object == doc_.EditedHeaderFooter && page.PageIndex == doc_.EditedHeaderFooterPage)) {
        const Integer changes = doc_.FieldCounter;
        doc_.UpdateHeaderFooterFieldsForPage(page.PageIndex, range);
        doc_.FieldCounter = changes;
    }
    // The results may have changed the text: the lines are broken again.
    for (Integer i = range.Start.Par; i <= range.End.Par; ++i) doc_.Par(i)->Flags &= static_cast<Word>(~pfLinesValid);
    qrv::TPaginator(doc_).ReflowHeaderFooterArea(page, box_);
}

void TBoxPainter::PaintLines() {
    const Integer left = x_ + box_.PixelInsets.left;
    const Integer top = y_ + box_.PixelInsets.top;
    // Lines in a shaded cell lie on its shading (a selected cell's
    // highlight is drawn over the text's own colours like any selection).
    Integer background = AutoColor;
    for (TBox* b = &box_; b != nullptr && background == AutoColor; b = b->Parent)
        if (b->Kind == bkCellBox) background = CellShading(static_cast<TCellBox&>(*b));
    for (TLine* line : box_.Lines) {
        if (line == nullptr) continue;
        const Integer lineTop = top + doc_.TwipsToPixelsY(line->Top);
        // A line wholly above or below the area being painted draws nothing
        // there (its marks reach a few pixels past it).
        if (OnScreen() && doc_.PaintActive &&
            (lineTop - LineReach >= doc_.UpdateRect.bottom || lineTop + line->GetPixelHeight() + LineReach <= doc_.UpdateRect.top))
            continue;
        line->Paint(dc_, left, lineTop, static_cast<COLORREF>(background));
    }
}

void TBoxPainter::PaintMarginMarks(const TBox& box, Integer x, Integer y) {
    if (box.Kind == bkTableBox) return;
    if (box.Flags & bfText) {
        const Integer left = x + box.PixelInsets.left, top = y + box.PixelInsets.top;
        for (TLine* line : box.Lines)
            if (line != nullptr) line->PaintMarginMarks(dc_, left, top + doc_.TwipsToPixelsY(line->Top));
        return;
    }
    for (const TBox* child : box.Children)
        if (child->Doc != nullptr) PaintMarginMarks(*child, x + child->PixelRect.left, y + child->PixelRect.top);
}

void TBoxPainter::PaintCellBackground() {
    auto& cell = static_cast<TCellBox&>(box_);
    if (OnScreen() && box_.IsCellSelected()) qrv::FillSolid(dc_, rect_, qrv::PaletteColor(1));
    else {
        const Integer shading = CellShading(cell);
        if (shading != AutoColor) qrv::FillSolid(dc_, rect_, static_cast<COLORREF>(shading));
    }
}

void TBoxPainter::PaintChildren() {
    auto paint = [&](TBox* child, bool reflowed) {
        const Integer x = x_ + child->PixelRect.left, y = y_ + child->PixelRect.top;
        if (child->Doc != nullptr) TBoxPainter(*child, dc_, x, y, reflowed).Run();
    };
    if (box_.Kind != bkPage) {
        for (TBox* child : lent_)
            if (child->Doc != nullptr)
                TBoxPainter(*child, dc_, x_ + lentShift_ + child->PixelRect.left, y_ + child->PixelRect.top).Run();
        for (TBox* child : box_.Children) paint(child, false);
        return;
    }
    // The header and footer layer lies under the body: its shapes behind
    // the text, its areas, its shapes in front; then the body's shapes
    // behind the text, the body and the body's shapes in front. A header's
    // shapes are placed while its area is laid out for this page, so the
    // areas are laid out before any shape is drawn.
    std::vector<TShape*> shapes;
    for (TShape* shape : static_cast<TPage&>(box_).Shapes) shapes.push_back(shape);
    std::stable_sort(shapes.begin(), shapes.end(), CompareShapeZOrder);
    for (TBox* child : box_.Children)
        if (child->Area == HeaderFooterArea && child->Doc != nullptr) {
            TBoxPainter area(*child, dc_, 0, 0);
            if (area.IsShownHeaderFooter()) area.ReflowHeaderFooter();
        }
    PaintPageShapes(shapes, true, true);
    for (TBox* child : box_.Children)
        if (child->Area == HeaderFooterArea) paint(child, true);
    PaintPageShapes(shapes, true, false);
    PaintPageShapes(shapes, false, true);
    for (TBox* child : box_.Children)
        if (child->Area != HeaderFooterArea && child->Area != TextBoxArea) paint(child, false);
    PaintPageShapes(shapes, false, false);
    // The text of text boxes over their shapes.
    for (TBox* child : box_.Children)
        if (child->Area == TextBoxArea) paint(child, false);
    PaintAnchorMark();
}

// The anchor beside the paragraph the selected floating shapes are
// anchored to (where the document window's hit test finds it): a ring, a
// shank with its stock and the arms.
void TBoxPainter::PaintAnchorMark() {
    auto& page = static_cast<TPage&>(box_);
    if (!OnScreen() || doc_.PrintPreview || !page.GetAnchorMarkRect()) return;
    const RECT& mark = doc_.AnchorMarkRect;
    const int left = static_cast<int>(x_ + mark.left - page.PixelRect.left);
    const int top = static_cast<int>(y_ + mark.top - page.PixelRect.top);
    const int w = static_cast<int>(mark.right - mark.left), h = static_cast<int>(mark.bottom - mark.top);
    const int mid = left + w / 2;
    HPEN pen = CreatePen(PS_SOLID, 1, qrv::PaletteColor(6));
    HGDIOBJ old = SelectObject(dc_, pen);
    HGDIOBJ oldBrush = SelectObject(dc_, GetStockObject(NULL_BRUSH));
    Ellipse(dc_, mid - 2, top, mid + 3, top + 5);
    MoveToEx(dc_, mid, top + 5, nullptr);
    LineTo(dc_, mid, top + h - 1);
    MoveToEx(dc_, mid - 3, top + 7, nullptr);
    LineTo(dc_, mid + 4, top + 7);
    const POINT arms[] = {{left + 1, top + h - 6}, {left + 3, top + h - 3}, {mid, top + h - 1},
                          {left + w - 3, top + h - 3}, {left + w - 1, top + h - 6}};
    Polyline(dc_, arms, 5);
    SelectObject(dc_, oldBrush);
    SelectObject(dc_, old);
    DeleteObject(pen);
}

void TBoxPainter::LendHeadingCells() {
    const auto& table = static_cast<const TTableBox&>(box_);
    if ((table.Flags & bfMoveHandle) || table.HeaderBottom == 0) return;
    const TTableBox* first = qrv::TTableLayout::FirstPartOf(doc_, table);
    if (first == nullptr) return;
    for (TBox* child : first->Children) {
        if (child->Kind != bkCellBox || (child->Flags & (bfRowEnd | bfMergedContinuation))) continue;
        if (static_cast<const TCellBox*>(child)->RowRange.End.Par <= table.HeaderLastPar) lent_.push_back(child);
    }
    lentShift_ = table.PixelInsets.left - first->PixelInsets.left;
}

// One pass over the page's shapes: those of the header and footer layer or
// of the body, behind the text or in front of it, each picture drawn into
// its rectangle.
void TBoxPainter::PaintPageShapes(const std::vector<TShape*>& shapes, bool headerFooter, bool behind) {
    for (TShape* shape : shapes) {
        if (!shape->Graphic || (shape->Layer == HeaderFooterLayer) != headerFooter || shape->IsBehindText() != behind)
            continue;
        const RECT& r = shape->PageRect;
        TPictureRequest request;
        request.DC = dc_;
        request.Rect = RECT{static_cast<int>(x_ + doc_.TwipsToPixelsX(r.left)), static_cast<int>(y_ + doc_.TwipsToPixelsY(r.top)),
                            static_cast<int>(x_ + doc_.TwipsToPixelsX(r.right)),
                            static_cast<int>(y_ + doc_.TwipsToPixelsY(r.bottom))};
        request.Background = qrv::PaletteColor(3);
        if (doc_.Printing) request.Flags |= prPrinting;
        else if (doc_.SelectedShapes.IndexOf(shape) >= 0) request.Flags |= prSelected;
        // A shape of the story not being edited is dimmed with its text.
        if (shape->AnchorPar != nullptr && doc_.IsParDimmed(shape->AnchorPar->Index)) request.Flags |= prDimmed;
        shape->Graphic->Paint(request);
    }
}

void TBoxPainter::PaintTableBorders() {
    const bool gridlines = OnScreen() && !doc_.PrintPreview && (Options.View.Flags & vfTableGridlines) != 0;
    const bool print = doc_.ViewMode == vmPrintLayout;
    std::vector<TBorderSegment> segments;
    auto add = [&](bool vertical, Integer line, Integer from, Integer to, const TTableBorder& border) {
        TBorderSegment s;
        s.Vertical = vertical;
        s.Line = line;
        s.From = from;
        s.To = to;
        s.Border = border;
        if (IsNone(border)) {
            if (!gridlines) return;
            s.Gridline = true;
            s.Border.Width = 10;
        }
        segments.push_back(s);
    };
    auto addCell = [&](const TBox* child, Integer shift) {
        if (child->Kind != bkCellBox || (child->Flags & (bfRowEnd | bfMergedContinuation))) return;
        const auto& cell = static_cast<const TCellBox&>(*child);
        const TTableCell* record = CellRecord(cell);
        if (record == nullptr) return;
        const Integer x = x_ + shift;
        const RECT r{x + child->PixelRect.left, y_ + child->PixelRect.top, x + child->PixelRect.right,
                     y_ + child->PixelRect.bottom};
        add(true, r.left, r.top, r.bottom, record->Borders[tbLeft]);
        add(true, r.right, r.top, r.bottom, record->Borders[tbRight]);
        if (print || ((child->Flags & bfRowTopShown) && !(child->Flags & bfFirstRowCell)))
            add(false, r.top, r.left, r.right, record->Borders[tbTop]);
        if (print || (child->Flags & bfRowBottomShown)) add(false, r.bottom, r.left, r.right, record->Borders[tbBottom]);
    };
    for (const TBox* child : lent_) addCell(child, lentShift_);
    for (const TBox* child : box_.Children) addCell(child, 0);
    // Weakest first, so that a stronger border covers a weaker one where
    // they share an edge.
    std::stable_sort(segments.begin(), segments.end(), [](const TBorderSegment& a, const TBorderSegment& b) {
        if (a.Gridline != b.Gridline) return a.Gridline;
        return CompareBorders(a.Border, b.Border) < 0;
    });
    const COLORREF fallback = qrv::PaletteColor(0);
    for (const TBorderSegment& s : segments) {
        const Integer thick = std::max<Integer>(
            1, s.Vertical ? doc_.TwipsToPixelsX(s.Border.Width) : doc_.TwipsToPixelsY(s.Border.Width));
        const Integer before = thick / 2;
        if (s.Gridline) {
            const COLORREF grey = qrv::AdjustColorToBackground(GridGrey, qrv::PaletteColor(3));
            if (s.Vertical) qrv::DottedVert(dc_, s.Line, s.From, s.To, grey, 0);
            else qrv::DottedHorz(dc_, s.From, s.To, s.Line, grey, 0);
            continue;
        }
        const COLORREF color = s.Border.Color == AutoColor ? fallback : static_cast<COLORREF>(s.Border.Color & 0xFFFFFF);
        const RECT r = s.Vertical ? RECT{s.Line - before, s.From - before, s.Line - before + thick, s.To - before + thick}
                                  : RECT{s.From - before, s.Line - before, s.To - before + thick, s.Line - before + thick};
        qrv::FillSolid(dc_, r, color);
    }
}

Integer TBoxPainter::BorderReachBelow() const {
    Integer reach = 0;
    for (const TBox* child : box_.Children) {
        if (child->Kind != bkCellBox || (child->Flags & (bfRowEnd | bfMergedContinuation))) continue;
        const TTableCell* record = CellRecord(static_cast<const TCellBox&>(*child));
        if (record == nullptr) continue;
        const Integer thick = std::max<Integer>(1, doc_.TwipsToPixelsY(record->Borders[tbBottom].Width));
        reach = std::max(reach, thick - thick / 2);
    }
    return reach;
}

void TBoxPainter::PaintNoteSeparator() {
    if (box_.Parent == nullptr || !(box_.Parent->Flags & bfColumn) || box_.PixelInsets.top <= 0) return;
    if ((doc_.NoteSeparatorFlags & (box_.Area == 1 ? 1 : 2)) == 0) return;
    const Integer thick = std::max<Integer>(1, doc_.TwipsToPixelsY(16));
    const Integer width = std::min<Integer>(doc_.TwipsToPixelsX(2880), rect_.right - rect_.left -
                                                                         box_.PixelInsets.left - box_.PixelInsets.right);
    const Integer left = x_ + box_.PixelInsets.left;
    const Integer top = y_ + (box_.PixelInsets.top - thick) / 2;
    const COLORREF color =
        doc_.Printing || doc_.PrintPreview ? qrv::PaletteColor(0) : qrv::AdjustColorToBackground(Silver, qrv::PaletteColor(3));
    qrv::FillSolid(dc_, RECT{left, top, left + width, top + thick}, color);
}

void TBoxPainter::PaintColumnLines() {
    const Integer count = box_.Children.Count();
    const COLORREF color = qrv::PaletteColor(0);
    for (Integer i = 0; i + 1 < count; ++i) {
        const TBox* column = box_.Children[i];
        if (!(column->Flags & bfColumn)) continue;
        const Integer right = x_ + column->PixelRect.right;
        const Integer top = y_ + column->PixelRect.top;
        const Integer bottom = top + doc_.TwipsToPixelsY(box_.ColumnLineBottom);
        if (doc_.Printing) {
            const Integer w = std::max<Integer>(1, doc_.TwipsToPixelsX(16));
            const Integer centre = right - doc_.TwipsToPixelsX(8);
            qrv::FillSolid(dc_, RECT{centre - w / 2, top, centre - w / 2 + w, bottom}, color);
        } else {
            qrv::FillSolid(dc_, RECT{right - 1, top, right, bottom}, color);
        }
    }
}

void TBoxPainter::PaintPageAids() {
    auto& page = static_cast<TPage&>(box_);
    if (doc_.ViewMode != vmPrintLayout || doc_.PrintPreview || page.Children.Count() == 0 || page.Section == nullptr)
        return;
    const TPageParams& p = page.Section->PageParams;
    if ((Options.View.Flags & vfPageMarginBorders) != 0 && doc_.EditedHeaderFooter == nullptr) {
        // In the colour scheme's colour for them.
        const COLORREF grey =
            qrv::AdjustColorToBackground(qrv::PaletteColor(TColorScheme::cePageMarginBorder), qrv::PaletteColor(3));
        Integer left = 0, right = 0;
        doc_.GetPageMargins(p, page.PageIndex, left, right);
        const Integer x1 = x_ + doc_.TwipsToPixelsX(left) - 1;
        const Integer x2 = rect_.right - doc_.TwipsToPixelsX(right) + 1;
        const Integer y1 = y_ + doc_.TwipsToPixelsY(page.GetHeaderBottom()) - 1;
        const Integer y2 = rect_.bottom - doc_.TwipsToPixelsY(page.GetFooterTop()) + 1;
        qrv::DottedHorz(dc_, rect_.left, rect_.right, y1, grey, 0);
        qrv::DottedHorz(dc_, rect_.left, rect_.right, y2, grey, 0);
        qrv::DottedVert(dc_, x1, rect_.top, rect_.bottom, grey, 0);
        qrv::DottedVert(dc_, x2, rect_.top, rect_.bottom, grey, 0);
    }
    if (doc_.EditedHeaderFooter != nullptr) {
        // The frames of the header and footer areas being edited.
        const COLORREF frame = qrv::PaletteColor(6);
        for (const TBox* area : {static_cast<const TBox*>(page.HeaderBox), static_cast<const TBox*>(page.FooterBox)}) {
            if (area == nullptr) continue;
            const Integer top = y_ + area->PixelRect.top;
            const Integer bottom = y_ + area->PixelRect.bottom;
            qrv::DottedHorz(dc_, rect_.left, rect_.right, top - 1, frame, 0);
            qrv::DottedHorz(dc_, rect_.left, rect_.right, bottom, frame, 0);
        }
        PaintHeaderFooterLabels();
    }
}

// The name of the header or footer a page shows for the slot: the first
// page's, the odd or even pages' or the plain one, with its section's
// number when the document has more than one.
std::string HeaderFooterLabel(const TDoc& doc, const TPage& page, int slot, bool footer) {
    const char* area = footer ? "Footer" : "Header";
    std::string name = area;
    if (slot == hfFirstHeader || slot == hfFirstFooter) name = std::string("First Page ") + area;
    else if (page.Section->PageParams.DifferentOddEven)
        name = std::string(slot == hfEvenHeader || slot == hfEvenFooter ? "Even Page " : "Odd Page ") + area;
    if (doc.Sections.Count() > 1) name = "Section " + std::to_string(page.Section->Index + 1) + " " + name;
    return name;
}

// While a header or footer is edited, each area names itself at its outer
// side, above the header's frame and below the footer's, from 10 pixels
// inside the page (or the margin, with the text boundaries shown); an area
// showing an earlier section's text says so at the other end.
void TBoxPainter::PaintHeaderFooterLabels() {
    auto& page = static_cast<TPage&>(box_);
    TCharFormat format = DefaultCharFormat;
    format[csSize] = 16;
    TSharedFont* font = doc_.SelectFormatFont(format, 0);
    if (font == nullptr) return;
    SelectObject(dc_, font->Font);
    SetBkMode(dc_, TRANSPARENT);
    SetTextColor(dc_, qrv::PaletteColor(0));
    Integer left = rect_.left + 10, right = rect_.right - 10;
    if ((Options.View.Flags & vfPageMarginBorders) != 0) {
        Integer marginLeft = 0, marginRight = 0;
        doc_.GetPageMargins(page.Section->PageParams, page.PageIndex, marginLeft, marginRight);
        left += doc_.TwipsToPixelsX(marginLeft), right -= doc_.TwipsToPixelsX(marginRight);
    }
    const Integer textHeight = font->Metrics.tmHeight;
    const TField* const* own = page.Section->HeaderFooters;
    for (const bool footer : {false, true}) {
        const TBox* area = footer ? page.FooterBox : page.HeaderBox;
        const TField* object = footer ? page.FooterObject : page.HeaderObject;
        if (area == nullptr) continue;
        const Integer top = footer ? y_ + area->PixelRect.bottom + 3 : y_ + area->PixelRect.top - 3 - textHeight;
        const std::string label = HeaderFooterLabel(doc_, page, footer ? page.FooterSlot : page.HeaderSlot, footer);
        ExtTextOut(dc_, left, top, 0, nullptr, label.data(), static_cast<int>(label.size()), nullptr);
        if (std::find(own, own + HeaderFooterCount, object) != own + HeaderFooterCount) continue;
        const std::string same = "Same as Previous";
        SIZE size{};
        GetTextExtentPoint32(dc_, same.data(), static_cast<int>(same.size()), size);
        ExtTextOut(dc_, right - size.cx, top, 0, nullptr, same.data(), static_cast<int>(same.size()), nullptr);
    }
}

void TBoxPainter::PaintTableHandles() {
    const auto* hovered = static_cast<const TTableBox*>(doc_.HoverTable);
    if (hovered == nullptr || hovered->Kind != bkTableBox || doc_.PrintPreview) return;
    const COLORREF red = qrv::AdjustColorToBackground(HandleRed, qrv::PaletteColor(3));
    const COLORREF text = qrv::PaletteColor(0);
    auto frame = [&](const RECT& r, COLORREF color) {
        qrv::FillSolid(dc_, RECT{r.left, r.top, r.right, r.top + 1}, color);
        qrv::FillSolid(dc_, RECT{r.left, r.bottom - 1, r.right, r.bottom}, color);
        qrv::FillSolid(dc_, RECT{r.left, r.top, r.left + 1, r.bottom}, color);
        qrv::FillSolid(dc_, RECT{r.right - 1, r.top, r.right, r.bottom}, color);
    };
    const std::function<void(const TBox&)> visit = [&](const TBox& box) {
        if (box.Kind == bkTableBox) {
            const auto& table = static_cast<const TTableBox&>(box);
            if (&table != hovered && table.FirstPar != hovered->FirstPar) return;
            POINT o{0, 0};
            table.OffsetToPage(o);
            o.x += x_, o.y += y_;
            auto placed = [&](const RECT& h) { return RECT{o.x + h.left, o.y + h.top, o.x + h.right, o.y + h.bottom}; };
            if ((table.Flags & bfMoveHandle) && doc_.ViewMode == vmPrintLayout) {
                // A frame crossed by a two-headed bar.
                const RECT h = placed(table.MoveHandleRect);
                frame(h, red);
                const Integer mid = (h.top + h.bottom) / 2;
                qrv::FillSolid(dc_, RECT{h.left + 2, mid, h.right - 2, mid + 1}, red);
                for (const Integer x : {h.left + 2 + 3, h.right - 2 - 3 - 1})
                    qrv::FillSolid(dc_, RECT{x, mid - 2, x + 1, mid + 3}, red);
            }
            if (table.Flags & bfSizeHandle) frame(placed(table.SizeHandleRect), text);
            return;
        }
        for (const TBox* child : box.Children) visit(*child);
    };
    visit(box_);
}

}  // namespace

void TBox::Paint(HDC dc, Integer x, Integer y) {
    if (Doc == nullptr) return;
    TBoxPainter(*this, dc, x, y).Run();
}
