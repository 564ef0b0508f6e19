// The document window's scrolling: the two scroll bars and the browse
// buttons, the mouse wheel (Ctrl zooms), the auto-scroll timer of drags and
// the cancel-mode message that ends every mouse mode.

#include <algorithm>
#include <cmath>

#include "dialogs/CommandRunner.h"
#include "document/model/Document.h"
#include "foundation/controls/ScrollBarEx.h"
#include "platform/gui/User.h"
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
        Doc->SetScrollY(bar.Position());
    } else {
        Doc->SetScrollOrigin(POINT{bar.Position(), Doc->ScrollOrigin.y});
    }
    RecreateCaret();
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
            Doc->SetScrollY(Doc->ScrollOrigin.y + direction * large);
        } else {
            for (Integer l = 0; l < lines; ++l) Doc->SetScrollY(Doc->ScrollOrigin.y + direction * small);
        }
    }
    RecreateCaret();
}

void TDocForm::StartAutoScroll(UINT msg, WPARAM keys, POINT clientPoint) {
    if (!HandleAllocated()) return;
    if (State & dsAutoScroll) {
        KillTimer(Handle(), AutoScrollTimer);
        State &= ~dsAutoScroll;
    }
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

void TDocForm::AutoScrollStep() {
    if (!IsReady()) return;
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
    SendMessage(Handle(), AutoScrollMsg, AutoScrollKeys, MAKELPARAM(point.x, point.y));
    AutoScrollStart = start;
}

void TDocForm::WMTimer(UINT_PTR id) {
    if (id == AutoScrollTimer) AutoScrollStep();
    else if (id == CompletionTimer) RunPendingCompletion();
}

void TDocForm::WMCancelMode() {
    const bool mouseOperation = Doc != nullptr && Doc->IsMouseOperationActive();
    // A cancel ends the rulers' drags too, without applying them.
    for (TRuler* ruler : {ruler_.get(), verRuler_.get()})
        if (ruler) ruler->CancelMode();
    if (HandleAllocated() && (State & dsAutoScroll)) KillTimer(Handle(), AutoScrollTimer);
    EndDragStatus();
    State &= ~dsCancelledByCancelMode;
    // A shape's anchor mark shown where a drag would put it goes home.
    if (Doc != nullptr && Doc->MovedAnchorPar != nullptr) {
        Doc->MovedAnchorPar = nullptr;
        Doc->InvalidateWindow();
    }
    if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
    if (mouseOperation) RecreateCaret();
}
