// TBackgroundPagination: the active document laid out a few pages at a
// time while the user is idle.

#include "shell/BackgroundPagination.h"

#include "document/layout/printing/DocPrint.h"
#include "document/model/Document.h"
#include "foundation/graphics/ColorManager.h"
#include "platform/sys/Ticks.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/mainwindow/Main.h"
#include "shell/statusbar/StatusBar.h"

namespace {

constexpr UINT StepInterval = 100;

// Mere movement of the mouse counts as input too. WM_IME_CHAR lies outside the range of key
// messages and has to be named separately.
bool IsInputMessage(UINT message) {
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEMOVE && message <= WM_MOUSELAST) ||
           message == WM_IME_CHAR;
}

}  // namespace

void ApplyDocumentPalette(TDoc* doc) {
    if (doc == nullptr || ColorManager == nullptr) return;
    // The palettes are told apart by address: if the same object is active after the choice,
    // nothing is repainted, which matters because Step calls this on each tick.
    const TColorPalette* before = &ColorManager->ActivePalette();
    if (doc->PrintPreview) ColorManager->UseDefaultPalette();
    else ColorManager->UseSchemePalette();
    if (&ColorManager->ActivePalette() != before) doc->InvalidateWindow();
}

TBackgroundPagination::TBackgroundPagination() : lastInput_(GetTickCount()) {
    timer_.SetOnTimer([this](TTimer&) { Step(GetTickCount()); });
    timer_.SetInterval(StepInterval);
}

void TBackgroundPagination::NoteMessage(const MSG& message, Cardinal now) {
    if (IsInputMessage(message.message)) lastInput_ = now;
}

Integer TBackgroundPagination::LayOutSlice(TDoc& doc, Cardinal budget) {
    const Integer before = doc.Pages.Count();
    const Cardinal start = GetTickCount();
    while (!doc.PaginationComplete && !doc.BackgroundStopped) {
        const Integer count = doc.Pages.Count();
        if (count >= PageLimit) {
            doc.BackgroundStopped = true;
            break;
        }
        doc.Paginate(count, count + PagesPerCall);
        // The clock is read after the call, so a slice lays out at least one batch however small
        // the budget is.
        if (GetTickCount() - start >= budget) break;
    }
    return doc.Pages.Count() - before;
}

void TBackgroundPagination::Step(Cardinal now) {
    TMainForm* main = GetMainForm();
    if (main == nullptr || main->Terminating || main->InEmergency || main->StartupPending) return;
    TDocDispatcher& dispatcher = GetDocDispatcher();
    // Placed ahead of the idle test, so a change of palette shows even while the user is typing.
    if (!IsPrintingInProgress()) ApplyDocumentPalette(dispatcher.ActiveDoc);
    const Cardinal idle = now - lastInput_;
    if (idle < IdleBeforeStep) return;
    TDoc* docs[3] = {dispatcher.ActiveDoc, nullptr, nullptr};
    if (dispatcher.IsSideBySide()) {
        // A document that is also the active one is left out, so it does not get two slices in one
        // step. With the active document on the left, docs holds it, null and the right one; the
        // loop below skips the null.
        for (int i = 0; i < 2; ++i)
            if (dispatcher.SideBySide[i] != docs[0]) docs[i + 1] = dispatcher.SideBySide[i];
    }
    bool grew = false;
    for (TDoc* doc : docs) {
        if (doc == nullptr || doc->Window == nullptr || doc->IsMouseOperationActive()) continue;
        const bool stopped = doc->BackgroundStopped;
        // A document that reaches the page limit adds no pages in that slice, yet its changed
        // state must reach the bars as well.
        if (LayOutSlice(*doc, StepBudget) > 0 || doc->BackgroundStopped != stopped) grew = true;
        if (idle >= IdleBeforeFields) doc->RefreshPageDependentFields(idle);
    }
    // The counts of the status bar follow the last input once the user
    // paused.
    if (docs[0] != nullptr && main->StatusBar() != nullptr && main->StatusBar()->RefreshCounts(*docs[0], lastInput_))
        grew = true;
    // The page count and the counts of the status bar follow.
    if (grew) main->RequestUIUpdate();
}
