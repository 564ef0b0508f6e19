// The document's links to the layout: pages and line layouts. Until the
// layout is built a document has no pages and no line layouts.

#include <algorithm>

#include "document/model/Document.h"
#include "document/model/Section.h"
#include "document/structure/Field.h"

void TDoc::FreePages() {
    Pages.Clear();
}

void TDoc::ResetPagination() {
    FreePages();
    UpdateSectionPixelMetrics();
    ComputePageExtents();
}

void TDoc::ClearParLayouts() {}

void TDoc::ReformatAll() {
    ClearParLayouts();
    FreePages();
    InvalidateWindow();
}

void TDoc::ArrangePages() {}

TSection* TDoc::GetPageBoxSection(Integer) const {
    return SectionIndex.First();
}

void TDoc::ComputePageExtents() {
    TPageExtents e;
    for (Integer i = 0; i < SectionIndex.Count(); ++i) {
        // Only the first section of a page group sets its pages.
        if (i > 0 && SectionIndex[i - 1]->Format.BreakKind == sbContinuous) continue;
        const TPageParams& p = SectionIndex[i]->PageParams;
        e.PageWidth = std::max(e.PageWidth, p.PageWidth);
        e.TextWidth = std::max(e.TextWidth, p.PageWidth - p.LeftMargin - p.RightMargin);
        e.PageHeight = std::max(e.PageHeight, p.PageHeight);
        e.StoredTextWidth = std::max(e.StoredTextWidth, p.TextWidth);
    }
    PageExtents = e;
    UpdatePageExtentPixels();
}

TField* TDoc::GetPageHeaderObject(Integer page) const {
    const TSection* s = GetSectionOfPage(page);
    return s ? s->HeaderFooters[hfOddHeader] : nullptr;
}
