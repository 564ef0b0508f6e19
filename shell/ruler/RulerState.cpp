// Taking a ruler's snapshot of a document and comparing two snapshots.

#include "shell/ruler/RulerState.h"

#include <algorithm>

#include "document/layout/Box.h"
#include "document/layout/tables/CellBox.h"
#include "document/layout/lines/Line.h"
#include "document/layout/Page.h"
#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/TableRow.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/TabManager.h"
#include "foundation/styles/TabTable.h"

namespace {

// Fills a ruler snapshot in stages: paragraph formats first, then the caret page, the story being
// edited and the caret's table row. The stages write into one shared state and depend on their
// order, since the story step needs the page index and the table step needs the row-end flag. The
// caret's laid-out line supplies the column and cell geometry, and without it the table step falls
// back on the row's own record. A second part compares two snapshots, first in what both rulers
// show and then in what one orientation shows.
bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The line the caret stands on, when its paragraph is laid out.
const TLine* CaretLine(const TDoc& doc) {
    // The null result covers a caret outside the document and a paragraph without lines. ReadStory
    // then stays at column 0 and ReadTable uses the row record instead of boxes.
    if (doc.Caret.Par < 0 || doc.Caret.Par >= doc.ParCount()) return nullptr;
    const TPar* par = doc.Par(doc.Caret.Par);
    if (!par->Lines || par->Lines->Count() == 0) return nullptr;
    // The caret's line index is limited to the lines present, so an index past the end yields the
    // last line.
    const Integer line = std::clamp<Integer>(doc.Caret.Line, 0, par->Lines->Count() - 1);
    return par->Lines->Get(line);
}

// The box's left and right content edges in twips from the content left of
// stop (one of its ancestors).
void ContentEdgesIn(const TBox* box, const TBox* stop, Integer& left, Integer& right) {
    Integer x = 0;
    // Sums the offsets up to stop, then takes off stop's left inset. With the box at 1000 in a
    // parent at 50, and stop's inset 50, x is 1000; box insets of 100 and a width of 2000 give
    // edges 1100 and 2900.
    for (const TBox* b = box; b && b != stop; b = b->Parent) x += b->Rect.left;
    if (stop) x -= stop->Insets.left;
    left = x + box->Insets.left;
    right = x + box->Width() - box->Insets.right;
}

void ReadParagraphFormats(TDoc& doc, TRulerState& s) {
    // The fragment has to be released here, so the range is copied out and the first paragraph
    // worked out before that. An empty fragment leaves the range zeroed and the caret's paragraph
    // stands in.
    TCompoundFragment* fragment = doc.GetSelectionOrCaretPar();
    TDocRange range{};
    if (fragment->GetCount() > 0) range = *fragment->GetItem(0);
    doc.GetFragmentParFormat(fragment, range, s.Common);
    const Integer first = fragment->GetCount() > 0 ? range.Start.Par : doc.Caret.Par;
    ReleaseCompoundFragment(fragment);
    // The clamp needs at least one paragraph, which CaptureRulerState ensures by returning early
    // for an empty document.
    s.Own = doc.Par(std::clamp<Integer>(first, 0, doc.ParCount() - 1))->Format;
    s.Tabs.clear();
    // Tabs was cleared just above because the state starts as a copy of the previous one;
    // differing tab tables must leave it empty rather than with old stops.
    if (TabManager && s.Common[psTabTable] != UndefinedAttr)
        if (const TTabTable* table = TabManager->Table(s.Common[psTabTable])) s.Tabs = table->Stops();
}

void ReadPage(TDoc& doc, TRulerState& s) {
    doc.GetCaretPageParams(s.Page);
    s.PageIndex = std::max<Integer>(0, doc.Caret.Page);
    // Index 1, the second page, is the first to be mirrored. Margins of 1800 left and 1440 right
    // then become 1440 left and 1800 right.
    s.Mirrored = s.Page.MirrorMargins != 0 && s.PageIndex % 2 == 1;
    if (s.Mirrored) std::swap(s.Page.LeftMargin, s.Page.RightMargin);
    s.PageRect = doc.GetPageRect(s.PageIndex);
    s.Zoom = doc.ZoomPercent;
    s.ResolutionX = doc.ZoomedResolutionX;
    s.ResolutionY = doc.ZoomedResolutionY;
    s.Unit = Options.General.Measurements;
    s.DefaultTab = doc.DefaultTabInterval;
    s.Preview = doc.PrintPreview;
    s.HideWhiteSpace = (Options.View.Flags & HideWhiteSpaceFlag) != 0;
    s.ViewMode = doc.ViewMode;
    if (doc.ViewMode != vmPrintLayout) {
        const TDoc::TViewTextExtent& extent = doc.GetViewTextExtent();
        s.DraftIndent = extent.LeftIndent;
        s.DraftTextWidth = extent.TextWidth;
    } else {
        // Zeroed so that values carried over from a draft view do not count as a difference in
        // print layout.
        s.DraftIndent = s.DraftTextWidth = 0;
    }
}

void ReadStory(TDoc& doc, const TLine* line, TRulerState& s) {
    const TSection* section = doc.GetSectionOfPar(std::clamp<Integer>(doc.Caret.Par, 0, doc.ParCount() - 1));
    // Copied before the story is looked at, because editing a header or footer overrides the
    // column count below. Without a section the previous format stays.
    if (section) s.Section = section->Format;
    s.EditedStory = doc.EditedHeaderFooter;
    s.EditingPageHeader = s.EditingPageFooter = false;
    if (s.EditedStory) {
        s.Column = -1;
        s.Section.ColumnCount = 1;
        // The caret's page may lie beyond the pages present; both flags then stay false.
        if (s.PageIndex < doc.Pages.Count()) {
            const TPage* page = doc.Pages[s.PageIndex];
            s.EditingPageHeader = page->HeaderObject == s.EditedStory;
            s.EditingPageFooter = page->FooterObject == s.EditedStory;
        }
    } else {
        s.Column = 0;
        if (line && line->Box)
            if (const TBox* column = line->Box->GetColumnBox()) s.Column = std::max<Integer>(0, column->ColumnIndex);
    }
    s.AtRowEnd = doc.IsAtRowEnd();
}

// The caret row's cell borders and the caret cell's text offsets.
void ReadTable(TDoc& doc, const TLine* line, TRulerState& s) {
    s.Bands.clear();
    s.CellLeft = s.CellRight = 0;
    const Integer par = doc.Caret.Par;
    if (par < 0 || par >= doc.ParCount() || doc.Par(par)->Format[psTableLevel] <= 0) return;
    const TTableRow* row = doc.GetTableRow(par);
    if (!row) return;
    const TRowRecord& r = row->Record;
    // A row of n cells has n + 1 borders, so n stops at 63 to keep within MaxRulerBands.
    const Integer n = std::min<Integer>(r.UsedCells(), MaxRulerBands - 1);
    s.Bands.push_back(TRulerBand{r.Left, r.Left});
    for (Integer k = 1; k <= n; ++k) s.Bands.push_back(TRulerBand{r.Cells[k - 1].Right, r.Cells[k - 1].Right});
    // Widens each border by the paddings beside it. Row left 0, cells ending at 2000 and 4000 and
    // paddings of 100 give the bands 0 to 100, 1900 to 2100 and 3900 to 4000.
    for (Integer i = 0; i < n; ++i) {
        const TTableCell& cell = r.Cells[i];
        const Integer leftPad = r.CellPadding(cell, tbLeft);
        const Integer rightPad = r.CellPadding(cell, tbRight);
        s.Bands[static_cast<std::size_t>(i)].End += leftPad;
        s.Bands[static_cast<std::size_t>(i) + 1].Start -= rightPad;
    }
    // The row's place in its column comes from its laid-out cells.
    TBox* cellBox = line && line->Box ? line->Box->GetCellBox() : nullptr;
    const TBox* column = cellBox ? cellBox->GetColumnOrAreaBox() : nullptr;
    Integer shift = 0;
    if (cellBox && column) {
        const auto* cb = static_cast<const TCellBox*>(cellBox);
        Integer left = 0;
        Integer right = 0;
        Integer outerLeft = 0;
        for (const TBox* b = cellBox; b && b != column; b = b->Parent) outerLeft += b->Rect.left;
        outerLeft -= column->Insets.left;
        // The difference between where the cell is laid out and where the record puts it; it moves
        // the whole row's bands. A cell laid out at 2050 but recorded at 2000 gives a shift of 50.
        if (cb->CellIndex >= 0) shift = outerLeft - r.CellLeft(cb->CellIndex);
        if (!s.AtRowEnd) {
            ContentEdgesIn(cellBox, column, left, right);
            const Integer columnWidth = column->Width() - column->Insets.left - column->Insets.right;
            s.CellLeft = left;
            // Measured inward from the column's right content edge; a cell reaching past that edge
            // counts as 0.
            s.CellRight = std::max<Integer>(0, columnWidth - right);
        }
    } else if (!s.AtRowEnd) {
        // Not laid out yet: the cell's own edges and paddings.
        const Integer cell = std::clamp<Integer>(doc.GetCellIndex(par), 0, std::max<Integer>(0, n - 1));
        // The band at the cell's own index is its left border, so the band's end is where the text
        // starts.
        if (n > 0) s.CellLeft = s.Bands[static_cast<std::size_t>(cell)].End;
    }
    for (TRulerBand& band : s.Bands) {
        band.Start += shift;
        band.End += shift;
    }
}

}  // namespace

void CaptureRulerState(TDoc& doc, const RECT& textArea, const TRulerState& previous, bool dragging,
                       TRulerState& out) {
    // The caller may pass one object as both previous and out. Starting from previous also keeps
    // its values wherever a step below returns early.
    if (&out != &previous) out = previous;
    out.Scroll = doc.ScrollOrigin;
    // While dragging, the formats and geometry stay as they were when the drag began.
    if (dragging || doc.ParCount() == 0) return;
    out.Caret = doc.Caret;
    out.TextArea = textArea;
    ReadParagraphFormats(doc, out);
    ReadPage(doc, out);
    const TLine* line = CaretLine(doc);
    ReadStory(doc, line, out);
    ReadTable(doc, line, out);
}

bool RulerStatesDiffer(const TRulerState& a, const TRulerState& b, bool horizontal) {
    // The caret position itself is not compared, so moving within text of the same formats and
    // geometry causes no difference.
    const bool common = a.Zoom != b.Zoom || a.ResolutionX != b.ResolutionX || a.ResolutionY != b.ResolutionY ||
                        a.PageIndex != b.PageIndex || !SameRect(a.PageRect, b.PageRect) ||
                        a.Scroll.x != b.Scroll.x || a.Scroll.y != b.Scroll.y || !SameRect(a.TextArea, b.TextArea) ||
                        a.Unit != b.Unit || a.Preview != b.Preview || a.ViewMode != b.ViewMode;
    if (common) return true;
    // Entering a header or footer reaches the horizontal ruler through Column, which becomes -1,
    // while the vertical ruler compares the story fields directly.
    if (horizontal)
        return !(a.Common == b.Common) || !(a.Own == b.Own) || a.Tabs != b.Tabs ||
               a.Page.PageWidth != b.Page.PageWidth || a.Page.LeftMargin != b.Page.LeftMargin ||
               a.Page.RightMargin != b.Page.RightMargin || a.Mirrored != b.Mirrored ||
               a.DefaultTab != b.DefaultTab || !(a.Section == b.Section) || a.Column != b.Column ||
               a.AtRowEnd != b.AtRowEnd || a.Bands != b.Bands || a.CellLeft != b.CellLeft ||
               a.CellRight != b.CellRight || a.DraftIndent != b.DraftIndent || a.DraftTextWidth != b.DraftTextWidth;
    return a.Page.PageHeight != b.Page.PageHeight || a.Page.TopMargin != b.Page.TopMargin ||
           a.Page.BottomMargin != b.Page.BottomMargin || a.Page.HeaderDistance != b.Page.HeaderDistance ||
           a.Page.FooterDistance != b.Page.FooterDistance || a.HideWhiteSpace != b.HideWhiteSpace ||
           a.EditedStory != b.EditedStory || a.EditingPageHeader != b.EditingPageHeader ||
           a.EditingPageFooter != b.EditingPageFooter;
}
