// The document window's scrolling: the two scroll bars and the browse
// buttons, the mouse wheel (Ctrl zooms), the auto-scroll timer of drags and
// the cancel-mode message that ends every mouse mode.

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "dialogs/CommandRunner.h"
#include "document/layout/Page.h"
#include "document/layout/lines/Line.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "foundation/app/App.h"
#include "foundation/sound/SoundEvents.h"
#include "foundation/sound/SoundManager.h"
#include "foundation/text/CodePages.h"
#include "foundation/controls/ScrollBarEx.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/HintWindow.h"
#include "platform/gui/User.h"
#include "platform/rtl/Format.h"
#include "platform/sys/Ticks.h"
#include "shell/docwindow/DocForm.h"
#include "shell/ruler/Ruler.h"

namespace {

constexpr Integer cmChooseBrowseObject = 4227;
constexpr Integer cmZoomOut = 6195;
constexpr Integer cmZoomIn = 6196;

// Auto-scroll: the margin inside the text area, the delay before a
// selection drag scrolls, and the step for an overshoot.
constexpr Integer AutoScrollMargin = 10;
constexpr Cardinal DragScrollDelay = 200;
Integer AutoScrollStepOf(Integer overshoot) { return static_cast<Integer>(std::lround(overshoot * 5.0 / 9.0)); }

}  // namespace

void TDocForm::ScrollBarChange(TScrollBarEx& bar) {
    // The view moving the bars itself.
    if ((State & dsScrolled) || !IsReady()) return;
    if (&bar == VertScrollBar()) {
        if (bar.Position() > bar.Max / 10 * 9 && !Doc->PaginationComplete) {
            const Integer count = Doc->Pages.Count();
            Doc->Paginate(count, count + std::max<Integer>(1, count / 4));
        }
        Doc->ScrollToY(bar.Position());
    } else {
        Doc->ScrollToX(bar.Position());
    }
    RecreateCaret();
}

void TDocForm::ScrollView(Integer dx, Integer dy) {
    if (painting_ || !HandleAllocated() || std::abs(dx) >= ClientSize.cx || std::abs(dy) >= ClientSize.cy) {
        InvalidateView();
        return;
    }
    PaneStale = true;
    // What is drawn over the document stays where it stands: the drag
    // figures and the rulers' guides come off before the pixels move (a
    // ruler's drag shows its guide again as it follows the scroll), and
    // the pan mark is hidden and shown again at its place.
    Feedback.Suspend();
    for (TRuler* ruler : {ruler_.get(), verRuler_.get()})
        if (ruler) ruler->HideDragFeedback();
    const bool panMark = PanMarkShown;
    HidePanMark();
    const RECT view{TextRect.left, TextRect.top, TextRect.left + ClientSize.cx, TextRect.top + ClientSize.cy};
    ScrollWindow(Handle(), dx, dy, &view, &view);
    if (panMark) ShowPanMark();
    Feedback.Restore();
}

void TDocForm::BrowseButtonClick(Byte part) {
    if (!IsReady()) return;
    CommandRunner().Execute(part == 4 ? cmBrowsePrevious : part == 5 ? cmChooseBrowseObject : cmBrowseNext);
}

void TDocForm::MouseWheel(WPARAM keys, Integer delta) {
    if (!IsReady() || CommandRunner().CustomizingToolbars) return;
    const bool shift = (keys & MK_SHIFT) != 0;
    const bool ctrl = (keys & MK_CONTROL) != 0;
    const bool buttons = (keys & (MK_LBUTTON | MK_RBUTTON)) != 0;
    // +1 towards the user (down the document), -1 away.
    const Integer direction = delta <= 0 ? 1 : -1;
    if (ctrl && !shift && !buttons) {
        // One zoom step per message, however far the wheel turned.
        CommandRunner().Execute(direction > 0 ? cmZoomOut : cmZoomIn);
        return;
    }
    if (ctrl || buttons) return;
    const Integer notches = (std::abs(delta) + WHEEL_DELTA - 1) / WHEEL_DELTA;
    const Integer lines = GetWheelScrollLines();
    const Integer small = VertScrollBar()->SmallChange;
    const Integer large = std::max<Integer>(Doc->ScrollLargeChange.cy, 1);
    for (Integer i = 0; i < notches; ++i) {
        if (shift || lines < 0 || lines * small >= large) {
            Doc->ScrollToY(Doc->ScrollOrigin.y + direction * large);
        } else {
            for (Integer l = 0; l < lines; ++l) Doc->ScrollToY(Doc->ScrollOrigin.y + direction * small);
        }
    }
    RecreateCaret();
}

void TDocForm::StartAutoScroll(UINT msg, WPARAM keys, POINT clientPoint) {
    if (!HandleAllocated()) return;
    StopAutoScroll();
    const RECT inner{TextRect.left + AutoScrollMargin, TextRect.top + AutoScrollMargin,
                     TextRect.right - AutoScrollMargin, TextRect.bottom - AutoScrollMargin};
    const bool outside = clientPoint.x < inner.left || clientPoint.x >= inner.right || clientPoint.y < inner.top ||
                         clientPoint.y >= inner.bottom;
    if (outside) {
        SetTimer(Handle(), AutoScrollTimer, 1, nullptr);
        State |= dsAutoScroll;
    }
    AutoScrollMsg = msg;
    AutoScrollKeys = keys;
    AutoScrollPoint = clientPoint;
    AutoScrollStart = GetTickCount();
}

void TDocForm::StopAutoScroll() {
    if ((State & dsAutoScroll) != 0 && HandleAllocated()) KillTimer(Handle(), AutoScrollTimer);
    State &= ~dsAutoScroll;
}

void TDocForm::AutoScrollStep() {
    if (!IsReady()) return;
    if ((State & dsWheelScroll) != 0) {
        WheelScrollStep();
        return;
    }
    if ((State & (dsSelDrag | dsShapeMove)) && GetTickCount() - AutoScrollStart < DragScrollDelay) return;
    const RECT inner{TextRect.left + AutoScrollMargin, TextRect.top + AutoScrollMargin,
                     TextRect.right - AutoScrollMargin, TextRect.bottom - AutoScrollMargin};
    POINT origin = Doc->ScrollOrigin;
    POINT point = AutoScrollPoint;
    if (point.x <= inner.left) {
        const Integer step = AutoScrollStepOf(inner.left - point.x);
        origin.x -= step;
        point.x -= step;
    } else if (point.x >= inner.right) {
        const Integer step = AutoScrollStepOf(point.x - inner.right);
        origin.x += step;
        point.x += step;
    }
    if (point.y <= inner.top) {
        const Integer step = AutoScrollStepOf(inner.top - point.y);
        origin.y -= step;
        point.y -= step;
    } else if (point.y >= inner.bottom) {
        const Integer step = AutoScrollStepOf(point.y - inner.bottom);
        origin.y += step;
        point.y += step;
    }
    origin = Doc->ClampScrollOrigin(origin);
    // Nothing scrolls: the overshoot does not grow either.
    if (origin == Doc->ScrollOrigin) return;
    AutoScrollPoint = point;
    Doc->SetScrollOrigin(origin);
    const Cardinal start = AutoScrollStart;
    if (RulerDragging) {
        // The ruler's drag goes on over the page that moved under it.
        for (TRuler* ruler : {ruler_.get(), verRuler_.get()})
            if (ruler) ruler->FollowScroll();
    } else {
        SendMessage(Handle(), AutoScrollMsg, AutoScrollKeys, MAKELPARAM(point.x, point.y));
    }
    AutoScrollStart = start;
}

void TDocForm::WMMButtonDown(POINT client) {
    if (!IsReady() || !HandleAllocated()) return;
    // Whatever the other buttons began ends without being applied.
    EndMouseOperation();
    SetFocus();
    State |= dsWheelScroll | dsAutoScroll;
    PanStart = client;
    AutoScrollPoint = client;
    CaptureMouse();
    ShowPanMark();
    ApplyCursor(dcWheel11Static);
    SetTimer(Handle(), AutoScrollTimer, 1, nullptr);
}

void TDocForm::ZoomAtPoint(POINT client, bool enlarge, UINT keys) {
    const Integer step = (keys & MK_CONTROL) != 0 ? 10 : (keys & MK_SHIFT) != 0 ? 100 : 25;
    TZoomStepCommandData data{enlarge, client, step};
    CommandRunner().ExecuteWithData(cmZoomStep, &data);
    PlayEventSound(enlarge ? seMagnifierEnlarge : seMagnifierShrink);
}

void TDocForm::WheelScrollStep() {
    // Pixels per step for the mouse's distance from the press point along
    // one axis: none inside the dead zone, then one for each eight pixels
    // beyond it (at least one).
    const auto speed = [](Integer distance) -> Integer {
        const Integer beyond = std::abs(distance) - WheelScrollDeadZone;
        if (beyond <= 0) return 0;
        return (distance < 0 ? -1 : 1) * std::max<Integer>(1, beyond / 8);
    };
    const POINT from = Doc->ScrollOrigin;
    const POINT to = Doc->ClampScrollOrigin(
        POINT{from.x + speed(AutoScrollPoint.x - PanStart.x), from.y + speed(AutoScrollPoint.y - PanStart.y)});
    if (to == from) return;
    // The mark stays where the press was: it comes off before the text
    // moves under it and goes on again after.
    HidePanMark();
    UpdateWindow(Handle());
    Doc->SetScrollOrigin(to);
    UpdateWindow(Handle());
    ShowPanMark();
}

RECT TDocForm::PanMarkRect() const {
    return RECT{PanStart.x - 15, PanStart.y - 15, PanStart.x + 17, PanStart.y + 17};
}

void TDocForm::ShowPanMark() {
    if (PanMarkShown || !HandleAllocated()) return;
    PanMarkShown = true;
    HDC dc = GetDC(Handle());
    DrawPanMark(dc);
    ReleaseDC(Handle(), dc);
}

void TDocForm::HidePanMark() {
    if (!PanMarkShown) return;
    PanMarkShown = false;
    const RECT square = PanMarkRect();
    if (HandleAllocated()) InvalidateRect(Handle(), &square, false);
}

void TDocForm::DrawPanMark(HDC dc) const {
    // A white disc ringed in black with a dot in its middle and an arrow
    // up and down from it: the point the document scrolls away from.
    const RECT r = PanMarkRect();
    const int x = r.left, y = r.top;
    const HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    const HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    Ellipse(dc, x + 3, y + 3, x + 29, y + 29);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Ellipse(dc, x + 14, y + 14, x + 18, y + 18);
    const POINT up[] = {{x + 16, y + 6}, {x + 11, y + 11}, {x + 21, y + 11}};
    const POINT down[] = {{x + 16, y + 26}, {x + 11, y + 21}, {x + 21, y + 21}};
    Polygon(dc, up, 3);
    Polygon(dc, down, 3);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
}

void TDocForm::WMTimer(UINT_PTR id) {
    if (id == AutoScrollTimer) AutoScrollStep();
    else if (id == CompletionTimer) RunPendingCompletion(false);
}

void TDocForm::WMCancelMode() {
    const bool mouseOperation = Doc != nullptr && Doc->IsMouseOperationActive();
    // A cancel ends the rulers' drags too, without applying them.
    for (TRuler* ruler : {ruler_.get(), verRuler_.get()})
        if (ruler) ruler->CancelMode();
    StopAutoScroll();
    EndDragStatus();
    HidePanMark();
    // A pan's pointer goes free (EndMouseOperation has cleared the state).
    ClipCursor(nullptr);
    if ((State & dsPanning) != 0) PlayEventSound(seHandRelease);
    State &= ~dsCancelledByCancelMode;
    // A shape's anchor mark shown where a drag would put it goes home.
    if (Doc != nullptr && Doc->MovedAnchorPar != nullptr) {
        Doc->MovedAnchorPar = nullptr;
        Doc->InvalidateWindow();
    }
    if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
    if (mouseOperation) RecreateCaret();
}

namespace {

// The thumb's hint: headings longer than this are cut, each outline level
// is indented by this many spaces.
constexpr std::size_t ThumbHeadingLimit = 100;
constexpr std::size_t ThumbIndentPerLevel = 7;
constexpr Integer NoThumbHintPage = static_cast<Integer>(0x80000000u);

// The outline level of a heading of the main text (0..8), -1 for body text.
Integer HeadingLevel(const TDoc& doc, Integer par) {
    const TPar* p = doc.Par(par);
    if (p == nullptr || doc.GetStoryOfPar(par) != stMain) return -1;
    const Integer level = p->Format[psOutlineLevel];
    return level >= 0 && level < 9 ? level : -1;
}

// The paragraphs of the page's main-text lines, top down.
std::vector<Integer> PageParagraphs(const TPage& page) {
    std::vector<Integer> pars;
    const std::unique_ptr<TLineList> lines = page.CollectLines(AreaSetOf(stMain));
    for (Integer i = 0; lines != nullptr && i < lines->Count(); ++i) {
        const TPar* par = (*lines)[i]->Par;
        if (par != nullptr && (pars.empty() || pars.back() != par->Index)) pars.push_back(par->Index);
    }
    return pars;
}

}  // namespace

WideString TDocForm::ThumbHintTextAt(Integer thumbPosition) {
    TDoc& doc = *Doc;
    const Integer count = doc.Pages.Count();
    if (count <= 1) return WideString();
    // The row of pages whose middle lies nearest the middle of the view.
    const Integer middle = thumbPosition + (TextRect.bottom - TextRect.top) / 2;
    const Integer perRow = std::max<Integer>(doc.PagesPerRow, 1);
    Integer page = 0;
    Integer best = -1;
    for (Integer row = 0; row < count; row += perRow) {
        const RECT& r = doc.Pages[row]->PixelRect;
        const Integer distance = std::abs((r.top + r.bottom) / 2 - middle);
        if (best >= 0 && distance >= best) break;
        best = distance;
        page = row;
    }
    page = std::min(page, count - 1);
    std::vector<Integer> pars = PageParagraphs(*doc.Pages[page]);
    while (pars.empty() && page > 0) pars = PageParagraphs(*doc.Pages[--page]);
    const bool draft = doc.ViewMode == vmDraft || doc.ViewMode == vmDraftWrapped;
    if (!draft && page == thumbHintPage_) return thumbHintText_;
    thumbHintPage_ = page;

    // The heading of reference: the page's first heading (its last in the
    // draft views), else the nearest one before the page.
    Integer reference = -1;
    if (draft) {
        for (auto it = pars.rbegin(); it != pars.rend() && reference < 0; ++it)
            if (HeadingLevel(doc, *it) >= 0) reference = *it;
    } else {
        for (Integer par : pars)
            if (reference < 0 && HeadingLevel(doc, par) >= 0) reference = par;
    }
    for (Integer par = pars.empty() ? -1 : pars.front() - 1; reference < 0 && par >= 0; --par)
        if (HeadingLevel(doc, par) >= 0) reference = par;

    // The outline around it: the headings above it level by level, then the
    // deeper ones that follow on the page.
    Integer slots[9];
    std::fill(std::begin(slots), std::end(slots), -1);
    if (reference >= 0) {
        Integer lowest = HeadingLevel(doc, reference);
        slots[lowest] = reference;
        for (Integer par = reference - 1; par >= 0 && lowest > 0; --par) {
            const Integer level = HeadingLevel(doc, par);
            if (level >= 0 && level < lowest) slots[lowest = level] = par;
        }
        Integer last = HeadingLevel(doc, reference);
        const auto after = std::find(pars.begin(), pars.end(), reference);
        for (auto it = after == pars.end() ? pars.end() : after + 1; it != pars.end() && last < 8; ++it) {
            const Integer level = HeadingLevel(doc, *it);
            if (level < 0) continue;
            if (level <= last) break;
            slots[last = level] = *it;
        }
    }

    HDC dc = CreateCompatibleDC(0);
    SelectObject(dc, GetBoldDialogFont());
    const Integer limit = App != nullptr && App->ScreenWidth > 0 ? App->ScreenWidth * 2 / 5 : 400;
    WideString text = draft ? WideString() : Utf8ToWide(Format("Page %d", page + 1));
    std::size_t shown = 0;
    for (Integer par : slots) {
        if (par < 0) continue;
        WideString heading = doc.GetParDisplayText(par);
        if (heading.size() > ThumbHeadingLimit) heading = heading.substr(0, ThumbHeadingLimit) + u"\u2026";
        WideString line = WideString(ThumbIndentPerLevel * shown++, u' ') + heading;
        if (TextWidthW(dc, line) + 6 > limit) {
            while (!line.empty() && TextWidthW(dc, line + u"\u2026") + 6 > limit) line.pop_back();
            line += u"\u2026";
        }
        text += u'\r' + line;
    }
    DeleteDC(dc);
    if (draft && !text.empty()) text.erase(0, 1);
    return text;
}

void TDocForm::VertThumbTrack() {
    if (!IsReady()) return;
    // The pages the thumb brought into view are laid out before the hint
    // names one of them: painting them would come only after it, and a
    // thumb thrown to the end of a document just opened named nothing.
    Doc->LayOutPagesTo(Doc->GetLastVisiblePage());
    if (Doc->Pages.Count() <= 1) return;
    if ((State & dsThumbDrag) == 0) {
        State |= dsThumbDrag;
        thumbHintPage_ = NoThumbHintPage;
        thumbHintText_.clear();
        thumbHintWindow_ = THintWindow::New();
        thumbHintWindow_->Color = GetSysColor(COLOR_INFOBK);
        thumbHintWindow_->Font = GetBoldDialogFont();
    }
    const WideString text = ThumbHintTextAt(VertScrollBar()->Position());
    if (text == thumbHintText_) return;
    thumbHintText_ = text;
    if (text.empty()) {
        thumbHintWindow_->HideHint();
        return;
    }
    const Integer screenWidth = App != nullptr && App->ScreenWidth > 0 ? App->ScreenWidth : 1000;
    RECT r = thumbHintWindow_->CalcHintRect(screenWidth / 2, text, nullptr);
    thumbHintWidth_ = std::max<Integer>(thumbHintWidth_, r.right - r.left + 2);
    const POINT topRight = ClientToScreen(POINT{TextRect.right, TextRect.top});
    const Integer height = r.bottom - r.top + 2;
    Integer left = topRight.x - thumbHintWidth_;
    Integer width = thumbHintWidth_;
    if (left < 0) {
        width -= left;
        left = 0;
    }
    thumbHintWindow_->ActivateHint(RECT{left, topRight.y, left + width, topRight.y + height}, text);
}

void TDocForm::VertThumbRelease() {
    if ((State & dsThumbDrag) == 0) return;
    thumbHintWindow_.reset();
    State &= ~dsThumbDrag;
    thumbHintWidth_ = 0;
}
