// The caret of a document: its size from the typing format's font (slanted
// for italic text), its place from the caret's line, scrolling it into
// view by the scroll modes, laying a position out before it is used, the
// visibility of ranges, and the position under a window point (the same
// geometry painting uses, so a click lands where the caret is drawn).

#include <algorithm>
#include <vector>

#include "document/layout/Box.h"
#include "document/layout/lines/Line.h"
#include "document/layout/Page.h"
#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/shapes/Shape.h"
#include "foundation/fonts/FontManager.h"
#include "document/model/LayoutUnits.h"
#include "foundation/settings/Options.h"
#include "platform/gui/Gdi.h"

namespace {

// The placed line holding the position, or nullptr.
TLine* LineOfPosition(const TDoc& doc, const TDocPosition& pos, bool previousAtBoundary) {
    if (pos.Par < 0 || pos.Par >= doc.ParCount()) return nullptr;
    const TPar* par = doc.Par(pos.Par);
    if (!par->Lines || par->Lines->Count() == 0) return nullptr;
    const Integer index = par->FindLineOfChar(pos.Offset, previousAtBoundary ? 0 : 0x7FFFFFFF, previousAtBoundary);
    // The clamp lets an offset outside the lines still give the first or last line.
    TLine* line = par->Lines->Get(std::clamp<Integer>(index, 0, par->Lines->Count() - 1));
    // Callers read the line's Box without testing it, so a line not yet placed must not get out.
    return IsLinePlaced(line) ? line : nullptr;
}

Integer ZoomedUnits(const TDoc& doc, Integer units) { return doc.ApplyZoom(FromLayoutUnitsY(units, &doc)); }

// The pages laid out at a time while a selected shape is looked for.
constexpr Integer ShapePagesStep = 8;
// The side in pixels of the square above and left of a scroll point that
// comes into view with it.
constexpr Integer ScrollPointSquare = 50;

}  // namespace

// Measures the font that TypingFormat selects and derives height, width and slant from it.
// CalcCaretPos uses the slant and height, so this must run before it whenever the typing format
// changes.
void TDoc::UpdateCaretSize() {
    TCharFormat format = TypingFormat;
    if (format[csSize] <= 0) format = DefaultCharFormat;
    // Raised and lowered text is drawn at 65 percent: a size of 24 half-points becomes 15.
    if (format[csScript] != 0) format[csSize] = format[csSize] * 65 / 100;
    TSharedFont* font = SelectFormatFont(format, sffZoomedHeight | sffSmallCaps);
    Integer height = 0;
    Integer overhang = 0;
    if (font != nullptr) {
        height = font->Metrics.tmAscent + font->Metrics.tmDescent;
        // The font selected for small capitals is taken as 80 percent of full size, so the height
        // is scaled back: 16 pixels become 20.
        if (format[csSmallCaps] != 0) height = height * 100 / 80;
        overhang = font->Metrics.tmOverhang;
    } else {
        // Without a font the height comes from the size alone; the sign is turned because font
        // heights are given as negative numbers.
        height = -HalfPointsToFontHeight(format[csSize]);
    }
    CaretHeight = std::max<Integer>(height, 1);
    CaretWidth = std::max<Integer>(CaretWidthSetting, 1);
    CaretSteps.clear();
    CaretSlanted = SlantedCaretEnabled && format[csItalic] != 0;
    if (CaretSlanted) {
        CaretSlant = overhang / 4 + 1;
        // The width grows to cover the slanted steps. A caret 20 pixels high and 1 wide gains 4,
        // giving 5 pixels for the five steps 0 to 4.
        CaretWidth += std::max<Integer>(CaretHeight / 4 - 1, 0);
        // Each 4 pixels up move the caret one pixel right.
        for (Integer c = 0; 4 * c < CaretHeight; ++c) CaretSteps.push_back(c);
    } else {
        // CalcCaretPos subtracts the slant, so an upright caret stands one pixel left of the
        // character edge.
        CaretSlant = 1;
    }
}

// Works down from the line's top to its baseline, then up by the ascent of the typing font, so
// that a caret of another size than the line's text still stands on the same baseline. If the
// caret's line is not placed, the old coordinates remain.
void TDoc::CalcCaretPos() {
    TLine* line = LineOfPosition(*this, Caret, Caret.Line < 0);
    if (line == nullptr) return;
    const POINT origin = LineOrigin(*line);
    CaretX = origin.x + ApplyZoom(line->GetCharX(Caret.Offset - line->FirstChar)) - CaretSlant;
    const TPar& par = *line->Par;
    Integer y = origin.y + TwipsToPixelsY(line->Top) + TwipsToPixelsY(line->GetSpaceBefore());
    y += ZoomedUnits(*this, line->Ascent);
    // Spacing under 240, which is single spacing, draws the text higher in its line. With spacing
    // 180 and a zoomed text ascent of 16 pixels, the caret rises by 16 * 60 / 240 = 4.
    if (par.Format[psLineSpacingMode] != 0 && par.Format[psLineSpacing] > 0 && par.Format[psLineSpacing] < 240)
        y -= ZoomedUnits(*this, line->TextAscent) * (240 - par.Format[psLineSpacing]) / 240;
    TCharFormat format = TypingFormat;
    if (format[csSize] <= 0) format = DefaultCharFormat;
    TCharFormat sized = format;
    if (sized[csScript] != 0) sized[csSize] = sized[csSize] * 65 / 100;
    const TSharedFont* font = SelectFormatFont(sized, sffZoomedHeight | sffSmallCaps);
    // Without a font the caret's height is split four to one: 20 pixels give an ascent of 16 and a
    // descent of 4.
    const Integer ascent = font != nullptr ? font->Metrics.tmAscent : CaretHeight * 4 / 5;
    const Integer descent = font != nullptr ? font->Metrics.tmDescent : CaretHeight - ascent;
    y -= ascent;
    // The ascent is that of the reduced font, so scaling it back gives the full-size ascent, and
    // the difference is the rise: 13 gives 20 - 13 = 7 pixels. Lowered text moves down by the same
    // rule on the descent.
    if (format[csScript] == 1) y -= ascent * 100 / 65 - ascent;
    else if (format[csScript] == 2) y += descent * 100 / 65 - descent;
    // The offset is in points, 20 twips each, and a positive one raises the caret.
    if (format[csOffset] != 0) y -= TwipsToPixelsY(format[csOffset] * 20);
    CaretY = y;
    // The line and page found are stored back in the caret; GetFocusBand uses the page to choose
    // which part of a block to light.
    Caret.Line = line->LineIndex;
    if (line->Box->Page != nullptr) Caret.Page = line->Box->Page->PageIndex;
}

// Gathers the lines to light, then returns the band that encloses them in document pixels. It
// returns false and leaves band alone when none of those lines is placed.
bool TDoc::GetFocusBand(RECT& band) {
    // Without a selection the spotlight is the caret's line, or its
    // paragraph when the settings say so; a selection lights all of its
    // lines.
    std::vector<const TLine*> lines;
    if (!HasSelection() && (Options.View.Spotlight & sbParagraph) == 0) {
        if (const TLine* line = LineOfPosition(*this, Caret, Caret.Line < 0)) lines.push_back(line);
    } else {
        TDocRange block{};
        GetFocusBlock(block);
        const Integer last = std::min<Integer>(block.End.Par, ParCount() - 1);
        for (Integer p = std::max<Integer>(block.Start.Par, 0); p <= last; ++p) {
            const TPar* par = Par(p);
            if (!par->Lines) continue;
            for (const TLine* line : *par->Lines) {
                if (!IsLinePlaced(line)) continue;
                const Integer end = line->FirstChar + line->CharCount;
                // A line ending exactly where the block starts is left out: with a start offset of
                // 40, the line holding characters 0 to 39 is skipped. An empty line has no
                // characters to compare and stays in.
                if (p == block.Start.Par && end <= block.Start.Offset && line->CharCount > 0) continue;
                if (p == block.End.Par && line->FirstChar > block.End.Offset) continue;
                lines.push_back(line);
            }
        }
        // A block over several pages lights the part on the caret's page.
        const bool caretPage = std::any_of(lines.begin(), lines.end(), [&](const TLine* line) {
            return line->Box->Page != nullptr && line->Box->Page->PageIndex == Caret.Page;
        });
        // If no line of the block lies on the caret's page, the whole block is kept rather than
        // nothing.
        if (caretPage) {
            std::erase_if(lines, [&](const TLine* line) {
                return line->Box->Page == nullptr || line->Box->Page->PageIndex != Caret.Page;
            });
        }
    }
    if (lines.empty()) return false;
    Integer top = 0x7FFFFFFF, bottom = -0x7FFFFFFF;
    for (const TLine* line : lines) {
        const Integer y = LineOrigin(*line).y + TwipsToPixelsY(line->Top);
        top = std::min(top, y);
        bottom = std::max(bottom, y + line->GetPixelHeight());
    }
    const Integer least = Options.View.SpotlightHeight;
    // A band lower than the set height grows evenly about its middle: 100 to 120 with a least
    // height of 60 becomes 80 to 140.
    if (bottom - top < least) {
        top -= (least - (bottom - top)) / 2;
        bottom = top + least;
    }
    // The band covers the wider of document and window, so it reaches both sides at any sideways
    // scroll.
    band = RECT{0, top, std::max<Integer>(DocumentExtent.cx, GetWindowClientSize().cx), bottom};
    return true;
}

Integer TDoc::SpotlightMargin() const { return GetWindowClientSize().cy; }

// Puts the middle of the focus band at the middle of the window, as far as the scroll limits
// allow. Nothing happens when the window has no height or there is no band.
void TDoc::CentreFocusBand() {
    const SIZE client = GetWindowClientSize();
    RECT band{};
    if (client.cy <= 0 || !GetFocusBand(band)) return;
    POINT origin{};
    // Sideways the caret is kept in view as any scroll would.
    GetScrollToShowRect(GetCaretAreaRect(), 0, origin, false);
    // This replaces only the vertical part of the origin worked out above. A band from 400 to 440
    // in a window 600 high gives 420 - 300 = 120. The new value has not been limited yet, hence
    // the second clamp.
    origin.y = (band.top + band.bottom) / 2 - client.cy / 2;
    origin = ClampScrollOrigin(origin);
    if (origin == ScrollOrigin) return;
    ScrollOrigin = origin;
    UpdateScrollBars();
    RecreateCaret();
}

// The area in document pixels, with some room around the caret. It is only as current as the last
// UpdateCaretSize and CalcCaretPos.
RECT TDoc::GetCaretAreaRect() const {
    return RECT{CaretX - 14, CaretY - 2, CaretX + CaretWidth + 14, CaretY + CaretHeight + 2};
}

// Works out a scroll origin that shows rect, without scrolling. It starts from the present origin
// and changes an axis only where rect reaches outside, or, in modes 1 and 2, below the height they
// allow. A window without a client area keeps the present origin.
void TDoc::GetScrollToShowRect(const RECT& rect, Byte mode, POINT& origin, bool) {
    origin = ScrollOrigin;
    const SIZE client = GetWindowClientSize();
    if (client.cx <= 0 || client.cy <= 0) return;
    // Horizontally.
    const Integer margin = mode == 3 && ZoomMode != zmTextWidth ? client.cx / 5 : 0;
    if (rect.left < origin.x) {
        origin.x = rect.left - margin;
    } else if (rect.right > origin.x + client.cx) {
        // A rectangle wider than the window cannot fit, so its left edge is shown.
        if (rect.right - rect.left > client.cx) origin.x = rect.left;
        else origin.x = rect.right - client.cx + margin;
    }
    // Vertically.
    const Integer height = rect.bottom - rect.top;
    const Integer before = origin.y;
    if (mode == 1 || mode == 2) {
        // Mode 1 holds the bottom of rect to the upper half of the window, mode 2 near its top. In
        // a window 800 high with rect 24 high and ending at 1000, mode 1 gives an origin of 600,
        // and mode 2, with a limit of 40, gives 960.
        const Integer limit = mode == 1 ? client.cy / 2 : std::max<Integer>(client.cy * 5 / 100, height);
        if (rect.top < origin.y || rect.bottom > origin.y + limit) origin.y = rect.bottom - limit;
    } else if (rect.top < origin.y) {
        origin.y = rect.top;
    } else if (rect.bottom > origin.y + client.cy) {
        origin.y = height > client.cy ? rect.top : rect.bottom - client.cy;
    }
    if (KeepScrollMargin && origin.y != before && mode != 1 && mode != 2) {
        // The view moves on in the direction it was already going, by a third of the free height:
        // 800 and 50 give 250 pixels. Modes 1 and 2 are left out because they have already chosen
        // the place.
        const Integer keep = std::max<Integer>(0, client.cy - height) / 3;
        origin.y += origin.y > before ? keep : -keep;
    }
    origin = ClampScrollOrigin(origin);
}

// Builds a target around the caret, widened as the mode asks, and scrolls only when the target is
// not wholly visible. Modes 4 to 7 act through the target alone; GetScrollToShowRect treats them
// like mode 0.
void TDoc::ScrollCaretIntoView(Byte mode) {
    if (Busy) return;
    // With a centred spotlight the scroll is only noted as pending, so the two ways of scrolling
    // do not compete.
    if ((Options.View.Spotlight & sbCentred) && IsSpotlightActive()) {
        TypewriterScrollPending = true;
        return;
    }
    const SIZE client = GetWindowClientSize();
    if (client.cx <= 0 || client.cy <= 0) return;
    // The layout may have changed since the caret was last placed, so its position is worked out
    // afresh.
    CalcCaretPos();
    RECT target = GetCaretAreaRect();
    const Integer h = target.bottom - target.top;
    switch (mode) {
        case 4:
            target.top -= 2 * h;
            target.bottom += 2 * h;
            break;
        // The limit keeps the enlarged target within the window: with h 24, a window 300 high
        // allows 144 more, while one 100 high allows only 76, making exactly 100.
        case 5: target.top -= std::min<Integer>(client.cy - h, 6 * h); break;
        case 6: target.bottom += std::min<Integer>(client.cy - h, 6 * h); break;
        // A target as high as the window and ending at the caret brings the caret to the bottom
        // edge.
        case 7: target.top = target.bottom - client.cy; break;
        default: target.bottom += 4; break;
    }
    // Keep the caret's line above the caret area's bottom.
    if (const TLine* line = LineOfPosition(*this, Caret, false)) {
        const Integer lineHeight = TwipsToPixelsY(line->Height);
        // The whole line and a tenth more is shown above the target's bottom, but never more than
        // nine tenths of the window: a line of 40 pixels asks for 44.
        const Integer above = std::min<Integer>(client.cy * 9 / 10, lineHeight * 11 / 10);
        target.top = std::min<Integer>(target.top, target.bottom - above);
        // A list label at the paragraph's start shows too.
        if (Caret.Offset == 0 && line->ShowsListLabel()) {
            const TLine* label = line->Par->LabelPar->Lines->Last();
            const Integer width = ApplyZoom(FromLayoutUnitsX(label->EndX(), this));
            const Integer shift = std::min<Integer>(client.cx * 9 / 10, width);
            // Both edges move, so the target keeps its width and the view goes far enough left for
            // the label.
            target.left -= shift;
            target.right -= shift;
        }
    }
    const RECT visible{ScrollOrigin.x, ScrollOrigin.y, ScrollOrigin.x + client.cx, ScrollOrigin.y + client.cy};
    RECT common{};
    IntersectRect(common, visible, target);
    // The overlap equals the target only when all of it is visible. Modes 1 and 2 go on
    // regardless, since they ask for a certain height in the window and not just visibility.
    if (common == target && mode != 1 && mode != 2) return;
    POINT origin{};
    GetScrollToShowRect(target, mode, origin, true);
    if (!(origin == ScrollOrigin)) SetScrollOrigin(origin);
}

// The point is in twips. It counts from the origin of the line holding the given paragraph and
// offset if that line is placed on a page, and otherwise from the document's origin.
void TDoc::ScrollPointIntoView(Integer x, Integer y, Integer par, Integer offset) {
    POINT point{TwipsToPixelsX(x), TwipsToPixelsY(y)};
    if (par >= 0 && par < ParCount()) {
        const TPar* p = Par(par);
        if (p->Lines && p->Lines->Count() > 0) {
            const Integer index = std::clamp<Integer>(p->FindLineOfChar(offset, 0, false), 0, p->Lines->Count() - 1);
            const TLine* line = (*p->Lines)[index];
            if (IsLinePlaced(line) && line->Box->Page) {
                line->Box->Page->UpdatePixelRects();
                const POINT origin = LineOrigin(*line);
                point.x += origin.x;
                point.y += origin.y;
            }
        }
    }
    POINT origin{};
    // The point is the lower right corner of the square, so what lies just above and left of it
    // shows too.
    GetScrollToShowRect(RECT{point.x - ScrollPointSquare, point.y - ScrollPointSquare, point.x, point.y}, 0, origin,
                        false);
    if (!(origin == ScrollOrigin)) SetScrollOrigin(origin);
}

// Lays out further pages until each selected shape has a page or the layout ends, then scrolls to
// the rectangle around those found. Returns false, without scrolling, when none has a page.
bool TDoc::ScrollSelectedShapesIntoView() {
    const auto pageShowing = [&](const TShape* shape) -> TPage* {
        for (Integer i = 0; i < Pages.Count(); ++i)
            if (Pages[i]->Shapes.IndexOf(shape) >= 0) return Pages[i];
        return nullptr;
    };
    const auto unplaced = [&] {
        for (Integer i = 0; i < SelectedShapes.Count(); ++i)
            if (!pageShowing(SelectedShapes[i])) return true;
        return false;
    };
    while (unplaced() && !PaginationComplete) {
        const Integer pages = Pages.Count();
        Paginate(pages, pages + ShapePagesStep);
        // A round that adds no page would repeat for ever, so it ends the search.
        if (Pages.Count() == pages) break;
    }
    bool any = false;
    RECT around{};
    for (Integer i = 0; i < SelectedShapes.Count(); ++i) {
        const TShape* shape = SelectedShapes[i];
        TPage* page = pageShowing(shape);
        if (!page) continue;
        RECT r{};
        shape->GetScreenRect(r);
        page->UpdatePixelRects();
        // The shape's rectangle is relative to its page; adding the page's position makes it
        // comparable with shapes on other pages.
        OffsetRect(r, page->PixelRect.left, page->PixelRect.top);
        // The first rectangle is taken as it is; joining it with the empty starting one would
        // stretch the result to the document's corner.
        around = any ? RECT{std::min(around.left, r.left), std::min(around.top, r.top), std::max(around.right, r.right),
                            std::max(around.bottom, r.bottom)}
                     : r;
        any = true;
    }
    if (!any) return false;
    POINT origin{};
    GetScrollToShowRect(around, 0, origin, false);
    if (!(origin == ScrollOrigin)) SetScrollOrigin(origin);
    return true;
}

// Repeats until the paragraph's first line is placed or the layout is complete: each round opens
// collapsed text over the paragraph and lays out more pages. Line and Page are filled in only when
// a placed line is found, so callers must still check the result.
void TDoc::EnsurePosPaginated(TDocPosition& pos, bool previousLineAtBoundary) {
    if (pos.Par < 0 || pos.Par >= ParCount()) return;
    Integer window = 2;
    for (;;) {
        const TPar* par = Par(pos.Par);
        if (par->Lines && par->Lines->Count() > 0 && IsLinePlaced(par->Lines->First())) break;
        Integer first = -1, last = -1;
        FindCollapsedRange(pos.Par, first, last);
        if (first >= 0) {
            // Collapsed text over the position opens.
            for (Integer i = first - 1; i >= 0; --i) {
                // Searching back from the start of the hidden range, only the nearest paragraph
                // marked as collapsed is opened in a round.
                if (Par(i)->Format[psCollapsed] != 0) {
                    Par(i)->Format[psCollapsed] = 0;
                    break;
                }
            }
            UpdateCollapsedRanges();
        }
        if (PaginationComplete) break;
        Paginate(Pages.Count(), Pages.Count() + window - 1);
        // The step doubles, so the end page passed lies 1, then 3, then 7 beyond the current
        // count, and a distant position is reached in few rounds.
        window *= 2;
    }
    TLine* line = LineOfPosition(*this, pos, previousLineAtBoundary);
    if (line == nullptr) return;
    pos.Line = line->LineIndex;
    pos.Page = line->Box->Page != nullptr ? line->Box->Page->PageIndex : 0;
}

// Tells whether a fair part of the range shows in the window, testing line by line on the visible
// pages and stopping at the first hit.
bool TDoc::IsRangeVisible(const TDocRange& range) {
    const SIZE client = GetWindowClientSize();
    const RECT visible{ScrollOrigin.x, ScrollOrigin.y, ScrollOrigin.x + client.cx, ScrollOrigin.y + client.cy};
    const Integer lastPage = GetLastVisiblePage();
    // The pages in view must exist before their lines can be tested.
    if (!PaginationComplete && Pages.Count() <= lastPage + 1) Paginate(Pages.Count(), lastPage + 1);
    const Integer firstPage = GetFirstVisiblePage();
    for (Integer p = range.Start.Par; p <= range.End.Par && p < ParCount(); ++p) {
        const TPar* par = Par(p);
        if (!par->Lines) continue;
        for (TLine* line : *par->Lines) {
            if (!IsLinePlaced(line) || line->Box->Page == nullptr) continue;
            const Integer pageIndex = line->Box->Page->PageIndex;
            if (pageIndex < firstPage || pageIndex > lastPage) continue;
            const Integer a = p == range.Start.Par ? std::max(range.Start.Offset, line->FirstChar) : line->FirstChar;
            const Integer b = p == range.End.Par ? std::min(range.End.Offset, line->FirstChar + line->CharCount)
                                                 : line->FirstChar + line->CharCount;
            // A line that only touches the range does not count: for offsets 10 to 20, a line
            // starting at 20 gives a and b both 20 and is skipped. An empty range has a equal to b
            // by nature and is let through.
            if (b < a || (b == a && !IsDocRangeEmpty(range))) continue;
            const POINT origin = LineOrigin(*line);
            RECT r{origin.x + ApplyZoom(line->GetCharX(a - line->FirstChar)), origin.y + TwipsToPixelsY(line->Top),
                   origin.x + ApplyZoom(line->GetCharX(b - line->FirstChar)),
                   origin.y + TwipsToPixelsY(line->Top) + line->GetPixelHeight()};
            // The rectangle is drawn in so that a sliver at the window's edge is not taken as
            // visible: 100 by 20 pixels loses 10 at each side and 4 at top and bottom.
            const Integer dx = std::min<Integer>(10, (r.right - r.left) / 5);
            const Integer dy = (r.bottom - r.top) / 5;
            r.left += dx;
            // At least one pixel must remain, because IntersectRect finds nothing in common with
            // an empty rectangle, and an empty range has no width.
            r.right = std::max(r.left + 1, static_cast<Integer>(r.right - dx));
            r.top += dy;
            r.bottom = std::max(r.top + 1, static_cast<Integer>(r.bottom - dy));
            RECT common{};
            if (IntersectRect(common, r, visible)) return true;
        }
    }
    return false;
}

// The order matters: the typing format decides the caret's size, the size enters into its
// position, and the visible caret is made anew from both. Scrolling comes after that.
void TDoc::SetCaret(const TDocPosition& pos, Byte flags) {
    const bool moved = Caret.Par != pos.Par || Caret.Offset != pos.Offset;
    Caret = pos;
    if (!HasSelection()) {
        // A click or key that moves the caret without selecting changes no
        // selection, so the formats at the caret are taken here: what is
        // typed next looks like the text at its new place.
        if (moved) TakeCaretCommonFormats();
        UpdateTypingFormat(Caret, false);
    }
    UpdateCaretSize();
    CalcCaretPos();
    RecreateCaret();
    // The 0x04 bit asks for mode 3, which can leave a fifth of the window's width as a margin when
    // scrolling sideways.
    if (!Flag(sfNoScrollToCaret)) ScrollCaretIntoView((flags & 0x04) ? 3 : 0);
    if (IsSpotlightActive()) {
        // The spotlight follows the caret to another line.
        RECT band{};
        // The window is repainted only if the band differs from the one last painted, so moving
        // within a line costs nothing extra.
        if (GetFocusBand(band) && !(band == PaintedFocusBand)) InvalidateWindow();
    }
    RequestStatusRefresh();
}

void TDoc::SetCaretAt(Integer par, Integer offset, Integer lineHint, Byte caretFlags) {
    // The objects at the caret are collected again when asked next.
    SelectionFieldListsCurrent = false;
    par = std::clamp<Integer>(par, 0, ParCount() - 1);
    // Hidden paragraphs are passed over.
    while (par + 1 < ParCount() && IsParHidden(par)) {
        ++par;
        // The old offset belonged to the hidden paragraph, so the caret goes to the start of the
        // next one.
        offset = 0;
    }
    TDocPosition pos;
    MakeDocPosition(par, std::clamp(offset, 0, GetParLength(par)), pos);
    pos.Line = lineHint;
    // A document whose layout has not begun keeps the position until it
    // is laid out; what is typed there takes the formats found there.
    if (Pages.Count() == 0) {
        Caret = pos;
        TakeCaretCommonFormats();
        return;
    }
    // A negative hint chooses the earlier line when the offset lies on the boundary between two
    // lines.
    EnsurePosPaginated(pos, lineHint < 0);
    const TPar* target = Par(par);
    // If the paragraph still has no placed line there is nothing to measure the caret against, so
    // only the position and formats are kept.
    if (!target->Lines || target->Lines->Count() == 0 || !IsLinePlaced(target->Lines->First())) {
        Caret = pos;
        Caret.Line = lineHint;
        TakeCaretCommonFormats();
        return;
    }
    SetCaret(pos, caretFlags);
}

// Mode 0 extends the selection to the target; other modes drop the selection and just move the
// caret.
void TDoc::MoveCaretByKey(const TDocPosition& target, Byte mode) {
    // The Spotlight's block before the move, and the view asked to centre
    // the Spotlight on where the caret goes.
    TDocRange blockBefore{};
    GetFocusBlock(blockBefore);
    RequestSpotlightRecentre();
    const bool selected = HasSelection();
    TDocPosition to = target;
    while (to.Par + 1 < ParCount() && IsParHidden(to.Par)) MakeDocPosition(to.Par + 1, 0, to);
    EnsurePosPaginated(to, false);
    if (mode != 0) {
        Deselect(0);
        // The value 5 contains the 0x04 bit that SetCaret turns into scroll mode 3.
        SetCaret(to, mode == 1 ? 5 : 1);
    } else {
        const bool had = HasSelection();
        // The anchor is set only when a selection begins, so that further steps extend from the
        // same place.
        if (!had) Anchor = Caret;
        // A target at the start of a later paragraph ends the selection
        // with the paragraph before it, its mark included (Shift+Down over
        // whole lines takes whole paragraphs); in a table it stops before
        // the cell's mark, within the cell.
        TDocPosition end = to;
        // Only a forward selection is cut back. From paragraph 3 to the start of paragraph 6, the
        // selection ends at the end of paragraph 5, while the caret still goes to paragraph 6.
        if (CompareDocPositions(Anchor, to) < 0 && to.Offset == 0 && to.Par > Anchor.Par) {
            const Integer before = to.Par - 1;
            MakeDocPosition(before, GetParLength(before) - (IsTablePar(before) ? 1 : 0), end);
        }
        Select(Anchor.Par, Anchor.Offset, end.Par, end.Offset, 0);
        // When an existing selection shrinks to nothing, the caret returns to the anchor instead
        // of the target.
        if (HasSelection() || !had) SetCaret(to, 1);
        else SetCaret(Anchor, 0);
    }
    // Commands that act on a selection come and go with it.
    if (HasSelection() != selected) RequestUIUpdate();
    // The Spotlight lights another block: the whole view shows it at once.
    if (IsSpotlightActive()) {
        TDocRange block{};
        GetFocusBlock(block);
        if (!SameDocRanges(block, blockBefore)) RepaintNow();
    }
    CaptureWordForOccurrences();
}

// Turns the window point into document pixels, finds the page, the box and the nearest line, then
// the nearest character edge. When it returns false, out is unchanged.
bool TDoc::PositionAtPoint(POINT windowPoint, TDocPosition& out) {
    const Integer x = windowPoint.x + ScrollOrigin.x;
    const Integer y = windowPoint.y + ScrollOrigin.y;
    for (TPage* page : Pages) {
        const RECT& r = page->PixelRect;
        // A click up to 20 pixels beside a page still counts as on it; one between two pages,
        // above or below, does not.
        if (y < r.top || y >= r.bottom || x < r.left - 20 || x >= r.right + 20) continue;
        TBox* box = page->HitTest(x - r.left, y - r.top, BodyAreas, false);
        if (box == nullptr) return false;
        TLine* best = nullptr;
        Integer bestDistance = 0x7FFFFFFF;
        for (TLine* line : box->Lines) {
            if (line == nullptr) continue;
            const POINT origin = LineOrigin(*line);
            const Integer top = origin.y + TwipsToPixelsY(line->Top);
            const Integer bottom = top + line->GetPixelHeight();
            // The bottom is exclusive: for a line from 100 to 120, y = 120 is at distance 1, and
            // any point inside is at 0. On equal distances the earlier line wins.
            const Integer distance = y < top ? top - y : y >= bottom ? y - bottom + 1 : 0;
            if (distance < bestDistance) {
                best = line;
                bestDistance = distance;
            }
        }
        if (best == nullptr) return false;
        const POINT origin = LineOrigin(*best);
        // The character edge nearest to the point, in the line's own units.
        Integer k = 0, nearest = 0x7FFFFFFF;
        // The last character of a paragraph's last line is its mark, and the caret must not stand
        // behind it: with 6 characters the edges 0 to 5 are tried.
        const Integer limit = best->IsParLastLine() && best->CharCount > 0 ? best->CharCount - 1 : best->CharCount;
        for (Integer i = 0; i <= limit; ++i) {
            const Integer edge = origin.x + ApplyZoom(best->GetCharX(i));
            // A point halfway between two edges takes the earlier: with edges at 100 and 110, x =
            // 105 gives the first and 106 the second.
            if (std::abs(edge - x) < nearest) {
                nearest = std::abs(edge - x);
                k = i;
            }
        }
        MakeDocPosition(best->Par->Index, best->FirstChar + k, out);
        // An offset where a line wraps belongs to two lines, so the line that was hit is recorded
        // with it.
        out.Line = best->LineIndex;
        out.Page = page->PageIndex;
        return true;
    }
    return false;
}
