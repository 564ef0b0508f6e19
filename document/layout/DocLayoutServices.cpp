// The document's links to the layout: pagination and the pages, their
// arrangement in the window, line layouts and re-breaking an edited
// paragraph and collapsed headings. Pages come from the box pools and go
// back there.

#include <algorithm>

#include "document/layout/Box.h"
#include "document/layout/BoxPool.h"
#include "document/layout/tables/CellBox.h"
#include "document/layout/lines/Line.h"
#include "document/layout/Page.h"
#include "document/layout/lines/PaginatedLineInfo.h"
#include "document/layout/Paginator.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "document/model/undo/PostActions.h"
#include "document/model/Section.h"
#include "document/model/shapes/Shape.h"
#include "document/model/fields/Field.h"
#include "foundation/settings/Options.h"

namespace {

// Pixels between pages and around them.
constexpr Integer PageGap = 10;
// With the white space hidden: the gap between rows of pages, the extra
// gap above the first row, the room kept above the first and below the
// last text of a page (twips).
constexpr Integer TrimmedPageGap = 2;
constexpr Integer TrimmedFirstGap = 3;
constexpr Integer TrimmedEdge = 100;
// State flag: the scroll origin is being set by the arrangement.
constexpr Byte sfArrangingScroll = 13;

bool IsDraft(Byte viewMode) {
    return viewMode == vmDraft || viewMode == vmDraftWrapped;
}

// The cells that end with a paragraph re-broken in place end at its new
// length: a whole-cell selection is found by the cell's end.
void RefreshEndingCellRanges(const TPar& par, Integer length) {
    for (const TLine* line : *par.Lines) {
        for (TBox* box = line->Box; box != nullptr; box = box->Parent) {
            if (!(box->Flags & bfCell)) continue;
            auto* cell = static_cast<TCellBox*>(box);
            if (cell->CellRange.End.Par == par.Index) cell->CellRange.End.Offset = length;
            break;
        }
    }
}

}  // namespace

void TDoc::FreePages() {
    for (TPage* page : Pages) ReleaseBox(page);
    Pages.Clear();
    for (TPage* page : AsidePages) ReleaseBox(page);
    AsidePages.Clear();
    PaginationComplete = false;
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

// Everything is laid out anew: a header or footer being edited is left,
// every line and page goes, the pages are laid out again as far as the
// caret, and the caret is put back at its character (sized, placed and in
// view) before the window is repainted.
void TDoc::ReformatAll() {
    if (EditedHeaderFooter != nullptr) ToggleHeaderFooterEditing(nullptr, 0, nullptr);
    ClearParLayouts();
    FreePages();
    if (Caret.Par >= 0 && Caret.Par < ParCount()) {
        TDocPosition caret = Caret;
        EnsurePosPaginated(caret, false);
        const TPar* par = Par(caret.Par);
        if (par->Lines && par->Lines->Count() > 0 && IsLinePlaced(par->Lines->First())) SetCaret(caret, 0);
    }
    RepaintNow();
}

namespace {

// Hides a page's white space: its header and footer areas go and it shows
// from TrimmedEdge above its first text to TrimmedEdge below its last
// (the last page of a finished document at least down to its bottom).
// The height shown in twips, -2 for a page with nothing left.
Integer TrimPage(TPage& page, bool keepBottom) {
    for (TBox* area : {page.HeaderBox, page.FooterBox}) {
        if (!area) continue;
        const Integer at = page.Children.IndexOf(area);
        if (at >= 0) page.Children.Delete(at);
        ReleaseBox(area);
    }
    page.HeaderBox = page.FooterBox = nullptr;
    for (Integer i = page.Shapes.Count() - 1; i >= 0; --i)
        if (page.Shapes[i]->Layer == HeaderFooterLayer) page.Shapes.Delete(i);
    if (page.Children.Empty()) {
        page.Shapes.Clear();
        page.ShownHeight = 0;
        return -2;
    }
    const TBox* first = page.Children.First();
    const TBox* last = page.Children.Last();
    const Integer trim = std::max<Integer>(0, first->Rect.top + first->Insets.top - TrimmedEdge);
    Integer h = std::min<Integer>(last->Rect.bottom - last->Insets.bottom + TrimmedEdge, page.Height()) - trim;
    if (keepBottom) h = std::max<Integer>(h, page.Height() - trim);
    // The shapes move up with the text.
    const Integer dy = trim - page.TrimTop;
    for (TShape* shape : page.Shapes) {
        shape->PageRect.top -= dy;
        shape->PageRect.bottom -= dy;
    }
    page.TrimTop = trim;
    page.ShownHeight = h;
    return h;
}

}  // namespace

void TDoc::ArrangePages() {
    if (!Flag(sfNoArrangeControls)) ArrangeWindowControls();
    const SIZE client = GetWindowClientSize();
    const Integer w = PageExtents.ZoomedPageWidth;
    const bool print = ViewMode == vmPrintLayout;
    const bool twoPages = print && ZoomMode == zmTwoPages;
    const bool trimmed = IsWhiteSpaceHidden(*this);
    if (IsDraft(ViewMode) || (ZoomMode >= zmPageWidth && ZoomMode <= zmWholePage)) PagesPerRow = 1;
    else if (ZoomMode == zmTwoPages) PagesPerRow = 2;
    else PagesPerRow = std::max<Integer>(1, std::min<Integer>(Pages.Count(), (client.cx - PageGap) / (w + PageGap)));
    const bool draft = IsDraft(ViewMode);
    const TViewTextExtent view = draft ? GetViewTextExtent() : TViewTextExtent{};
    const Integer draftWidth = TwipsToPixelsX(2 * view.LeftIndent + view.WidenedWidth);
    const Integer totalWidth =
        std::max<Integer>(client.cx, draft ? draftWidth : (w + PageGap) * PagesPerRow + PageGap);
    const Integer previousHeight = DocumentExtent.cy;

    // A centred spotlight needs room to bring the first and last lines to
    // the middle of the window.
    const Integer spotlightRoom =
        IsSpotlightActive() && (Options.View.Spotlight & sbCentred) ? SpotlightMargin() / 2 : 0;

    RowTops.clear();
    EstimatedPageRects.clear();
    const Integer scaleX = TwipsToPixelsX(1000000);
    const Integer scaleY = TwipsToPixelsY(1000000);
    Integer totalHeight = 0;
    Integer rowY = 0, rowHeight = 0, x = 0;
    const Integer slotCount = PaginationComplete ? Pages.Count() + (twoPages ? 1 : 0) : 0x7FFFFFFF;
    for (Integer slot = 0; slot < std::max<Integer>(slotCount, 1); ++slot) {
        const Integer index = twoPages ? slot - 1 : slot;
        const bool real = index >= 0 && index < Pages.Count();
        const TPage* stand = real ? Pages[index] : (Pages.Count() > 0 ? Pages.Last() : nullptr);
        Integer h = stand ? stand->Height() : SectionIndex.First()->PageParams.PageHeight;
        Integer pageWidth = stand ? TwipsToPixelsX(stand->Width()) : w;
        if (draft && stand) {
            // A draft page is as tall as its content.
            const TBox* firstChild = stand->Children.Count() ? stand->Children.First() : nullptr;
            const TBox* lastChild = stand->Children.Count() ? stand->Children.Last() : nullptr;
            h = firstChild ? lastChild->Rect.bottom - lastChild->Insets.bottom - firstChild->Rect.top - firstChild->Insets.top : 0;
        }
        if (trimmed && real) {
            h = TrimPage(*Pages[index], PaginationComplete && index == Pages.Count() - 1);
            Pages[index]->PixelScaleX = Pages[index]->PixelScaleY = -1;
        } else if (real) {
            Pages[index]->TrimTop = 0;
            Pages[index]->ShownHeight = -1;
        }
        h = h > 0 ? TwipsToPixelsY(h) - (draft ? 1 : 0) : 0;
        if (slot % PagesPerRow == 0) {
            // A new row below the last.
            const bool first = slot == 0;
            if (!first && !real && !PaginationComplete && rowY + rowHeight + PageGap > previousHeight) break;
            if (draft) {
                rowY = first ? spotlightRoom + PageGap + (Par(0)->Format[psTableLevel] != 0 ? PageGap : 0)
                             : rowY + rowHeight;
                x = ViewMode == vmDraftWrapped ? (totalWidth - draftWidth) / 2 : TwipsToPixelsX(view.LeftIndent);
            } else {
                const Integer gap = trimmed ? TrimmedPageGap : PageGap;
                rowY = first ? spotlightRoom + gap + (trimmed ? TrimmedFirstGap : 0) : rowY + rowHeight + gap;
                x = (totalWidth - PagesPerRow * w - (PagesPerRow - 1) * PageGap) / 2;
            }
            rowHeight = 0;
            RowTops.push_back(rowY);
        }
        rowHeight = std::max(rowHeight, h);
        if (index >= 0) {
            Integer left = x;
            if (!draft && PagesPerRow == 1 && pageWidth < w && pageWidth < client.cx - 20)
                left = (client.cx - 20 - pageWidth) / 2;
            const RECT rect{left, rowY, left + pageWidth, rowY + h};
            if (real) {
                // The pixel rectangles of a page's boxes follow its layout
                // and the zoom: those of a page kept as it was stay.
                TPage* page = Pages[index];
                if (trimmed || page->PixelScaleX != scaleX || page->PixelScaleY != scaleY) {
                    page->UpdatePixelRects();
                    if (!trimmed) {
                        page->PixelScaleX = scaleX;
                        page->PixelScaleY = scaleY;
                    }
                }
                page->PixelRect = rect;
            } else {
                if (static_cast<Integer>(EstimatedPageRects.size()) <= index) EstimatedPageRects.resize(index + 1);
                EstimatedPageRects[static_cast<std::size_t>(index)] = RECT{x, rowY, x + w, rowY + h};
            }
        }
        x += w + PageGap;
        totalHeight = rowY + rowHeight;
        if (!real && index >= 0 && PaginationComplete) break;
    }
    totalHeight = std::max<Integer>(
        totalHeight + (trimmed ? TrimmedPageGap + TrimmedFirstGap : PageGap) + spotlightRoom, client.cy);
    if (!PaginationComplete) totalHeight = std::max(totalHeight, previousHeight);
    DocumentExtent = SIZE{totalWidth, totalHeight};
    // The bars step by 90 % of the window; whole-page and two-page views
    // step by a row of pages.
    const bool rowSteps = print && (ZoomMode == zmWholePage || ZoomMode == zmTwoPages);
    ScrollLargeChange = SIZE{std::max<Integer>(1, client.cx * 9 / 10),
                             std::max<Integer>(1, rowSteps ? PageExtents.ZoomedPageHeight + PageGap : client.cy * 9 / 10)};
    const POINT clamped = ClampScrollOrigin(ScrollOrigin);
    if (!(clamped == ScrollOrigin)) {
        PushStateFlagOn(sfArrangingScroll);
        SetScrollOrigin(clamped);
        PopStateFlag();
    } else {
        UpdateScrollBars();
    }
}

Integer TDoc::GetFirstVisiblePage() const {
    if (RowTops.empty()) return 0;
    const auto it = std::upper_bound(RowTops.begin(), RowTops.end(), static_cast<Integer>(ScrollOrigin.y));
    const Integer row = std::max<Integer>(0, static_cast<Integer>(it - RowTops.begin()) - 1);
    const bool twoPages = ViewMode == vmPrintLayout && ZoomMode == zmTwoPages;
    return std::max<Integer>(0, row * PagesPerRow - (twoPages ? 1 : 0));
}

Integer TDoc::GetLastVisiblePage() const {
    if (RowTops.empty()) return 0;
    const auto it = std::upper_bound(RowTops.begin(), RowTops.end(), static_cast<Integer>(ScrollOrigin.y));
    Integer row = std::max<Integer>(0, static_cast<Integer>(it - RowTops.begin()) - 1);
    const Integer bottom = ScrollOrigin.y + GetWindowClientSize().cy;
    while (row + 1 < static_cast<Integer>(RowTops.size()) && RowTops[static_cast<std::size_t>(row + 1)] < bottom) ++row;
    Integer last = (row + 1) * PagesPerRow - 1;
    if (ViewMode == vmPrintLayout && ZoomMode == zmTwoPages && last > 0) --last;
    return last;
}

Integer TDoc::GetMostVisiblePage() const {
    const Integer first = GetFirstVisiblePage();
    const Integer last = GetLastVisiblePage();
    const Integer top = ScrollOrigin.y;
    const Integer bottom = top + GetWindowClientSize().cy;
    Integer best = first;
    Integer bestDistance = 0x7FFFFFFF;
    for (Integer i = first; i <= last; ++i) {
        const RECT r = GetPageRect(i);
        if (r.top >= top && r.bottom <= bottom) return i;
        const Integer distance = std::abs(r.top - top) + std::abs(r.bottom - bottom);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

RECT TDoc::GetPageRect(Integer page) const {
    if (page >= 0 && page < Pages.Count()) return Pages[page]->PixelRect;
    if (EstimatedPageRects.empty()) return RECT{};
    const Integer at = std::clamp<Integer>(page, 0, static_cast<Integer>(EstimatedPageRects.size()) - 1);
    return EstimatedPageRects[static_cast<std::size_t>(at)];
}

void TDoc::GetPageMargins(const TPageParams& params, Integer page, Integer& left, Integer& right) const {
    left = params.LeftMargin;
    right = params.RightMargin;
    if (params.MirrorMargins && page % 2 == 1) std::swap(left, right);
}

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

void TDoc::EnsureParLaidOut(Integer index) {
    while (!PaginationComplete) {
        const TPar* par = Par(index);
        if (par->Lines && par->Lines->Count() > 0 && IsLinePlaced(par->Lines->Last())) return;
        Paginate(Pages.Count(), Pages.Count() + 5);
    }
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

void TDoc::ToggleHeadingCollapsed(Integer par) {
    if (par < 0 || par >= ParCount()) return;
    TParFormat format = UndefinedParFormat;
    format[psCollapsed] = Par(par)->Format[psCollapsed] > 0 ? 0 : 1;
    TDocRange range{};
    MakeDocRange(par, 0, par, GetParLength(par), range);
    PerformOperation(otFormatParagraphs, {nullptr, &range, &format});
    UpdateCollapsedRanges();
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

void TDoc::Paginate(Integer first, Integer last, bool keepUnmoved) {
    const Integer from = std::clamp(first, 0, Pages.Count());
    const Integer before = Pages.Count();
    const bool wasComplete = PaginationComplete;
    qrv::TPaginator(*this).Run(from, last, keepUnmoved);
    ArrangePages();
    if (PaginationComplete) {
        CompletePageCount = Pages.Count();
        if (Pages.Count() > from) PageFieldsOutdated = true;
    }
    // The status bar counts the pages laid out so far.
    if (Pages.Count() != before || PaginationComplete != wasComplete) RequestStatusRefresh();
}

void TDoc::PaginateAll() {
    if (!PaginationComplete) Paginate(Pages.Count(), 0x7FFFFFFF);
}

bool TDoc::LayOutPagesTo(Integer index) {
    while (index >= Pages.Count() && !PaginationComplete) {
        const Integer before = Pages.Count();
        Paginate(Pages.Count(), index);
        if (Pages.Count() == before) break;
    }
    return index < Pages.Count();
}

Integer TDoc::GetParPage(Integer index) const {
    const TPar* par = Par(index);
    if (!par->Lines || par->Lines->Count() == 0) return -1;
    const TLine* first = par->Lines->First();
    if (!IsLinePlaced(first)) return -1;
    return first->Box->Page ? first->Box->Page->PageIndex : -1;
}

Integer TDoc::GetPageFirstPar(Integer page) const {
    if (page < 0 || page >= Pages.Count()) return -1;
    const TLine* line = Pages[page]->GetFirstLine(AreaSetOf(stMain));
    return line && line->Par ? line->Par->Index : -1;
}

// A paragraph continued from the page before.
bool TDoc::PageHasCarryOvers(Integer page) const {
    if (page <= 0 || page >= Pages.Count()) return false;
    const TLine* line = Pages[page]->GetFirstLine(AreaSetOf(stMain));
    return line && line->FirstChar > 0;
}

void TDoc::ReformatPar(Integer index) {
    TPostActions& notes = GetPostActions();
    TPar* par = Par(index);
    if (notes.FirstChangedPage != NoPostActionValue) {
        MarkTextChanged(index);
        par->ResetLines();
        return;
    }
    const bool placed = par->Lines && par->Lines->Count() > 0 && IsLinePlaced(par->Lines->First());
    if (!placed) {
        par->ResetLines();
        return;
    }
    // Only one range is repainted alone: a second paragraph re-broken in
    // place in the same operation repaints everything.
    const bool otherRepaint = notes.HasRepaintRange() &&
                              (notes.RepaintRange.Start.Par != index || notes.RepaintRange.End.Par != index);
    MarkTextChanged(index);
    // The fast path: the lines keep their places when the paragraph breaks
    // into as many lines of the same heights.
    bool fast = !otherRepaint && !(par->Flags & pfWrapsAroundShapes);
    for (Integer i = 0; fast && i < par->Codes.Size(); ++i) {
        const Byte c = par->Codes.Data()[i];
        if (c == ccColumnBreak || c == ccLineBreak || c == ccPageBreak) fast = false;
    }
    const TLineList& lines = *par->Lines;
    for (const TLine* line : lines) {
        if (!fast) break;
        if (line->Width != lines.First()->Width || (line->Flags & lfSectionBreak) || line->FootnoteMark ||
            line->EndnoteMark || !line->Box)
            fast = false;
    }
    if (fast) {
        std::vector<TPaginatedLineInfo> saved;
        for (const TLine* line : lines) saved.emplace_back(*line);
        const Integer width = lines.First()->Box->GetTextWidth(par) -
                              (par->Format[psRightIndent] < 0 && ViewMode != vmPrintLayout ? 0 : par->Format[psRightIndent]);
        const std::vector<bool> pictures = [&] {
            std::vector<bool> v;
            for (const TLine* line : lines) v.push_back((line->Flags & lfFittedPicture) != 0);
            return v;
        }();
        par->NormalizeContent();
        par->BreakLines(0, width, nullptr);
        par->Flags |= pfLinesValid;
        bool same = par->Lines->Count() == static_cast<Integer>(saved.size());
        for (Integer i = 0; same && i < par->Lines->Count(); ++i) {
            const TLine* line = par->Lines->Get(i);
            // A note mark the edit brought in (a footnote just inserted)
            // needs its note laid out on the page: the page is laid out
            // again, as for a line that had one before.
            if (line->Height != saved[static_cast<std::size_t>(i)].Height || pictures[static_cast<std::size_t>(i)] ||
                (line->Flags & lfFittedPicture) || line->FootnoteMark || line->EndnoteMark)
                same = false;
        }
        if (same) {
            for (Integer i = 0; i < par->Lines->Count(); ++i) saved[static_cast<std::size_t>(i)].ApplyTo(*par->Lines->Get(i));
            RefreshEndingCellRanges(*par, GetParLength(index));
            notes.FirstChangedPage = NoPostActionValue;
            MakeDocRange(index, 0, index, GetParLength(index), notes.RepaintRange);
            return;
        }
    }
    par->Flags &= static_cast<Word>(~pfWrapsAroundShapes);
    par->ResetLines();
}

Integer TDoc::GetVisibleParFor(Integer index) const {
    Integer first, last;
    FindCollapsedRange(index, first, last);
    return first > 0 ? first - 1 : index;
}

bool TDoc::IsNoteOfCollapsedText(Integer index) const {
    Integer first, last;
    FindCollapsedRange(GetNoteReferencePar(index), first, last);
    return first >= 0;
}
