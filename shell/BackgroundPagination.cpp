// TBackgroundPagination: the active document laid out a few pages at a
// time while the user is idle.

#include "shell/BackgroundPagination.h"

#include "document/model/Document.h"
#include "platform/sys/Ticks.h"
#include "shell/DocDisp.h"

namespace {

constexpr UINT StepInterval = 100;
constexpr Cardinal IdleBeforeStep = 300;
constexpr Cardinal StepBudget = 50;
constexpr Integer PagesPerCall = 6;
constexpr Integer BackgroundPageLimit = 1000;

bool IsInputMessage(UINT message) {
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEMOVE && message <= WM_MOUSELAST) ||
           message == WM_IME_CHAR;
}

}  // namespace

TBackgroundPagination::TBackgroundPagination() : lastInput_(GetTickCount()) {
    timer_.SetOnTimer([this](TTimer&) { Step(GetTickCount()); });
    timer_.SetInterval(StepInterval);
}

void TBackgroundPagination::NoteMessage(const MSG& message, Cardinal now) {
    if (IsInputMessage(message.message)) lastInput_ = now;
}

void TBackgroundPagination::Step(Cardinal now) {
    if (now - lastInput_ < IdleBeforeStep) return;
    TDoc* doc = GetDocDispatcher().ActiveDoc;
    if (doc == nullptr || doc->Window == nullptr || doc->PaginationComplete || doc->BackgroundStopped) return;
    const Cardinal start = GetTickCount();
    do {
        const Integer count = doc->Pages.Count();
        if (count >= BackgroundPageLimit) {
            doc->BackgroundStopped = true;
            return;
        }
        doc->Paginate(count, count + PagesPerCall - 1);
    } while (!doc->PaginationComplete && GetTickCount() - start < StepBudget);
}
