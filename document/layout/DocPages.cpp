// The document's questions about its laid-out pages: which pages each
// section covers, where a page's text area lies in the window, the header
// or footer area being edited on its page, and the page a position's line
// is placed on (for the page fields).

#include <algorithm>

#include "document/layout/Box.h"
#include "document/layout/lines/Line.h"
#include "document/layout/Page.h"
#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/fields/FieldResults.h"

namespace {

constexpr Integer NoFirstPage = 0x7FFFFFFF;
constexpr Integer NoLastPage = static_cast<Integer>(0x80000000u);
// The margin kept around an edited header or footer scrolled into view.
constexpr Integer MaxHeaderFooterMargin = 50;

// The section whose main-text span holds the paragraph; nullptr for the
// other stories.
TSection* SectionSpanning(const TDoc& doc, Integer index) {
    for (TSection* s : doc.SectionIndex)
        if (index >= s->FirstPar && index <= s->LastPar) return s;
    return nullptr;
}

// The area box on the page that shows the object being edited.
TBox* EditedAreaBox(const TDoc& doc, const TPage*& page) {
    page = nullptr;
    if (!doc.EditedHeaderFooter || doc.EditedHeaderFooterPage < 0 ||
        doc.EditedHeaderFooterPage >= doc.Pages.Count())
        return nullptr;
    page = doc.Pages[doc.EditedHeaderFooterPage];
    if (page->HeaderObject == doc.EditedHeaderFooter) return page->HeaderBox;
    if (page->FooterObject == doc.EditedHeaderFooter) return page->FooterBox;
    return nullptr;
}

}  // namespace

void TDoc::UpdateSectionPageRanges(TSection* section) {
    UpdateSectionRanges();
    for (Integer i = 0; i < Sections.Count(); ++i) {
        TSection* s = Sections[i];
        if (section && s != section) continue;
        s->FirstPage = NoFirstPage;
        s->LastPage = NoLastPage;
    }
    for (const TPage* page : Pages) {
        const Integer index = page->PageIndex;
        auto walk = [&](auto& self, const TBox* box) -> void {
            const TLine* first = FirstPlacedLine(box->Lines);
            if (first && box->Area != stHeadersFooters) {
                TSection* s = SectionSpanning(*this, first->Par->Index);
                if (s && (!section || s == section)) {
                    s->FirstPage = std::min(s->FirstPage, index);
                    s->LastPage = std::max(s->LastPage, index);
                }
                return;
            }
            for (const TBox* child : box->Children) self(self, child);
        };
        walk(walk, page);
    }
}

bool TDoc::GetPageTextLeft(Integer page, Integer& x) const {
    if (page < 0 || page >= Pages.Count()) return false;
    const TPage* p = Pages[page];
    x = p->PixelRect.left + p->PixelInsets.left;
    return true;
}

Integer TDoc::GetEditedFooterOffset() const {
    const TPage* page = nullptr;
    const TBox* area = EditedAreaBox(*this, page);
    if (!area || area != page->FooterBox) return 0;
    const TLine* line = area->GetFirstLine(0);
    if (!line || !line->Box) return 0;
    POINT p{0, TwipsToPixelsY(line->Top)};
    line->Box->OffsetToPage(p);
    return p.y;
}

void TDoc::ScrollToEditedHeaderFooter() {
    const TPage* page = nullptr;
    const TBox* area = EditedAreaBox(*this, page);
    if (!area) return;
    POINT top{0, 0};
    area->OffsetToRoot(top);
    const Integer bottom = top.y + (area->PixelRect.bottom - area->PixelRect.top);
    const SIZE client = GetWindowClientSize();
    const Integer margin = std::min(client.cy / 8, MaxHeaderFooterMargin);
    // Only vertically: the area is shown from the current x on.
    POINT origin = ScrollOrigin;
    if (top.y - margin < origin.y)
        origin.y = top.y - margin;
    else if (bottom + margin > origin.y + client.cy)
        origin.y = std::min(top.y - margin, bottom + margin - client.cy);
    SetScrollOrigin(origin);
}

void TDoc::RefreshEditedHeaderFooter() {
    if (!EditedHeaderFooter) return;
    if (EditedHeaderFooterPage >= 0 && EditedHeaderFooterPage < Pages.Count()) {
        const TPage* page = Pages[EditedHeaderFooterPage];
        if (page->HeaderObject != EditedHeaderFooter && page->FooterObject != EditedHeaderFooter) {
            // Its page shows another header or footer now.
            ToggleHeaderFooterEditing(nullptr, EditedHeaderFooterPage, nullptr);
            return;
        }
    }
    Integer first = 0;
    Integer last = 0;
    if (!GetHeaderFooterSpan(EditedHeaderFooter, first, last)) return;
    if (Caret.Par >= first && Caret.Par <= last) return;
    TDocPosition start;
    MakeDocPosition(first, 0, start);
    Caret = start;
    Anchor = start;
    Selection->SetSingleRange(first, 0, first, 0);
}

Integer PlacedPageOf(const TDoc& doc, const TDocPosition& pos, Integer* top) {
    const TPar* par = doc.Par(pos.Par);
    if (!par->Lines || par->Lines->Count() == 0) return -1;
    const Integer index = std::max<Integer>(par->FindLineOfChar(pos.Offset, 0, false), 0);
    const TLine* line = (*par->Lines)[std::min(index, par->Lines->Count() - 1)];
    if (!IsLinePlaced(line) || !line->Box->Page) return -2;
    if (top) *top = line->Box->LineTopOnPage(*line);
    return line->Box->Page->PageIndex;
}

bool MainTextOnPage(const TDoc& doc, Integer page, Integer& firstPar, Integer& lastPar) {
    const TLine* first = doc.Pages[page]->GetFirstLine(AreaSetOf(stMain));
    const TLine* last = doc.Pages[page]->GetLastLine(AreaSetOf(stMain));
    if (!first || !last) return false;
    firstPar = first->Par->Index;
    lastPar = last->Par->Index;
    return true;
}
