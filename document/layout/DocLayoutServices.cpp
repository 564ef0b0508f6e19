// The document's links to the layout: pages, line layouts, repaints, the
// caret and collapsed headings. Pages come from the box pools and go back
// there; until pagination fills them a document has no pages, and every
// repaint covers the whole window.

#include <algorithm>

#include "document/layout/BoxPool.h"
#include "document/layout/Page.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/structure/Field.h"

void TDoc::FreePages() {
    for (TPage* page : Pages) ReleaseBox(page);
    Pages.Clear();
}

void TDoc::ResetPagination() {
    FreePages();
    UpdateSectionPixelMetrics();
    ComputePageExtents();
}

// Every paragraph is broken again when it is next laid out.
void TDoc::ClearParLayouts() {
    for (TPar* par : Pars) par->ResetLines();
}

void TDoc::ReformatAll() {
    ClearParLayouts();
    FreePages();
    InvalidateWindow();
}

void TDoc::ArrangePages() {}

TSection* TDoc::GetPageBoxSection(Integer page) const {
    TSection* section = page >= 0 && page < Pages.Count() ? Pages[page]->Section : nullptr;
    return section ? section : SectionIndex.First();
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
    if (page >= 0 && page < Pages.Count()) return Pages[page]->HeaderObject;
    const TSection* s = GetSectionOfPage(page);
    return s ? s->HeaderFooters[hfOddHeader] : nullptr;
}

Integer TDoc::GetParLength(Integer index) const {
    return Par(index)->Codes.Size();
}

void TDoc::EnsureParLaidOut(Integer) {}

void TDoc::ResetOccurrenceHighlight() {
    if (OccurrenceHighlightPos < 0) return;
    OccurrenceHighlightPos = -1;
    ScheduleRepaint(100);
}

// Without line layouts every repaint is one of the whole window.
void TDoc::ScheduleRepaint(Integer) {
    InvalidateWindow();
}

void TDoc::RepaintNow() {
    InvalidateWindow();
}

void TDoc::RepaintFragment(const TCompoundFragment&) {
    InvalidateWindow();
}

void TDoc::SetCaretAt(Integer par, Integer offset, Integer lineHint, Byte) {
    MakeDocPosition(par, std::clamp(offset, 0, GetParLength(par)), Caret);
    Caret.Line = lineHint;
}

// A collapsed heading (outline level 0..8 with the collapsed slot set)
// hides the paragraphs after it up to the next heading of its level or a
// higher one, within its story.
Integer TDoc::UpdateCollapsedRanges() {
    CollapsedBlocks.clear();
    for (Integer story = 0; story < StoryCount; ++story) {
        const Integer last = GetStoryLastPar(story);
        for (Integer i = GetStoryFirstPar(story); i <= last; ++i) {
            const TParFormat& f = Par(i)->Format;
            const Integer level = f[psOutlineLevel];
            if (f[psCollapsed] == 0 || level < 0 || level > 8) continue;
            Integer end = i + 1;
            while (end <= last) {
                const Integer next = Par(end)->Format[psOutlineLevel];
                if (next >= 0 && next <= level) break;
                ++end;
            }
            if (end > i + 1) CollapsedBlocks.emplace_back(i + 1, end - 1);
            i = end - 1;
        }
    }
    return static_cast<Integer>(CollapsedBlocks.size());
}

void TDoc::FindCollapsedRange(Integer index, Integer& first, Integer& last) const {
    first = last = -1;
    for (const auto& [a, b] : CollapsedBlocks) {
        if (index < a || index > b) continue;
        first = a;
        last = b;
        return;
    }
}

// Until pages exist nothing is laid out: nothing to paginate, no paragraph
// has a page, and the whole document counts as shown.
void TDoc::Paginate(Integer, Integer) {}

Integer TDoc::GetLastVisiblePage() const {
    return 0;
}

Integer TDoc::GetParPage(Integer) const {
    return -1;
}

bool TDoc::PageHasCarryOvers(Integer) const {
    return false;
}

Integer TDoc::GetVisibleParFor(Integer index) const {
    Integer first, last;
    FindCollapsedRange(index, first, last);
    return first > 0 ? first - 1 : index;
}

bool TDoc::IsRangeVisible(const TDocRange&) {
    return true;
}

void TDoc::ScrollCaretIntoView(Byte) {}

bool TDoc::IsNoteOfCollapsedText(Integer index) const {
    Integer first, last;
    FindCollapsedRange(GetNoteReferencePar(index), first, last);
    return first >= 0;
}
