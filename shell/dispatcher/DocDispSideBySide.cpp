// Two documents side by side: their windows in the two halves of the
// document area, at one view mode and one zoom, and put back afterwards.

#include <utility>

#include "dialogs/CommandRunner.h"
#include "document/model/Document.h"
#include "foundation/settings/Options.h"
#include "platform/gui/User.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/docwindow/DocForm.h"
#include "shell/mainwindow/Main.h"

namespace {

// "Internal" flags: the pair stacked top and bottom; synchronised
// scrolling.
constexpr Integer StackedFlag = 0x80000;
// Tested only when a pair is first formed, to start the second window at the first one's scroll
// origin; SyncScrolling itself is set without looking at this bit.
constexpr Integer SyncScrollingFlag = 0x1000;

// Zooms through the ordinary command, with the target scope making it act on this document
// whichever one is active; the scope ends on return.
void ApplyZoom(TDoc& doc, Integer percent, Byte mode) {
    TZoomCommandData data;
    data.Percent = static_cast<Word>(percent);
    data.Mode = mode;
    TCommandTargetScope target(&doc);
    CommandRunner().ExecuteWithData(cmSetZoom, &data);
}

// The window in the normal state (shown again when it was minimised) at
// the bounds.
void PlaceWindow(TDoc& doc, const RECT& bounds) {
    TDocForm* window = doc.Window;
    if (window == nullptr) return;
    window->NormalBounds = bounds;
    window->SetWindowState(0);
    doc.ArrangeWindowControls();
}

// Goes through the normal state first, so the saved bounds are back in NormalBounds even for a
// window that then returns to minimised (1) or maximised (2). The zoom comes last and is applied
// even without a window.
void RestoreWindow(TDoc& doc, const TDocDispatcher::TSavedPlacement& saved) {
    PlaceWindow(doc, saved.NormalBounds);
    if (doc.Window != nullptr && saved.WindowState == 1) {
        doc.Window->SetWindowState(1);
    } else if (doc.Window != nullptr && saved.WindowState == 2) {
        doc.Window->Maximized = true;
        if (TMainForm* main = GetMainForm()) main->ArrangeControls();
    }
    ApplyZoom(doc, saved.Zoom, saved.ZoomMode);
}

}  // namespace

// Two different documents form the pair or lay it out again; a null or the same document twice
// ends the mode and puts the windows back.
void TDocDispatcher::ViewSideBySide(TDoc* first, TDoc* second) {
    if (first != nullptr && second != nullptr && first != second) {
        second->SetViewMode(first->ViewMode);
        SideBySide[0] = first;
        SideBySide[1] = second;
        Flags |= dfSideBySide;
        // Placements are saved once per pairing. A second call while the pair stands must not save
        // again, or the half-size windows would replace the placements to go back to.
        const bool firstTime = !SideBySidePlacementSaved;
        if (firstTime) {
            TDoc* pair[2] = {first, second};
            for (int i = 0; i < 2; ++i) {
                TSavedPlacement& saved = SideBySideSaved[i];
                const TDocForm* window = pair[i]->Window;
                saved.WindowState = window != nullptr ? window->WindowState() : 0;
                saved.NormalBounds = window != nullptr ? window->NormalBounds : RECT{0, 0, 0, 0};
                saved.Zoom = pair[i]->ZoomPercent;
                saved.ZoomMode = pair[i]->ZoomMode;
                pair[i]->SideBySideOffset = 0;
            }
            // A maximised first window comes back with a maximised partner.
            if (SideBySideSaved[0].WindowState == 2) SideBySideSaved[1].WindowState = 2;
        }
        // A maximised third window would cover the pair.
        if (TDoc* active = ActiveDoc; active != nullptr && active != first && active != second && active->Window != nullptr)
            active->Window->SetWindowState(0);
        // Without a client window the fallback gives 800 by 600 once the 4 is taken off each side.
        const RECT area = WindowClient != nullptr ? WindowClient->ClientRect() : RECT{0, 0, 804, 604};
        const int w = static_cast<int>(area.right - area.left) - 4;
        const int h = static_cast<int>(area.bottom - area.top) - 4;
        if ((Options.Internal.Flags & StackedFlag) != 0) {
            PlaceWindow(*first, RECT{0, 0, w, h / 2});
            // The bottom edge is twice h / 2 rather than h, so both halves are equally high: with
            // h = 601 they span 0 to 300 and 300 to 600, leaving one pixel unused.
            PlaceWindow(*second, RECT{0, h / 2, w, h / 2 + h / 2});
        } else {
            PlaceWindow(*first, RECT{0, 0, w / 2, h});
            PlaceWindow(*second, RECT{w / 2, 0, w / 2 + w / 2, h});
        }
        for (TDoc* doc : {first, second})
            ApplyZoom(*doc, Options.Internal.SideBySideZoom, Options.Internal.SideBySideZoomKind);
        SyncScrolling = true;
        // Raised before the first document is activated, so the second window is brought up while
        // the first still ends as the active one.
        if (second->Window != nullptr && second->Window->HandleAllocated())
            BringWindowToTop(second->Window->Handle());
        Activate(first);
        // Limited to the first layout, so laying the pair out again keeps the scroll positions
        // reached since.
        if (firstTime && (Options.Internal.Flags & SyncScrollingFlag) != 0) second->SetScrollOrigin(first->ScrollOrigin);
        SideBySidePlacementSaved = true;
    } else {
        Flags &= static_cast<Word>(~dfSideBySide);
        SyncScrolling = false;
        // Noted before the restoring, which rearranges windows and runs commands on both
        // documents, so that the same document can be activated afterwards.
        TDoc* active = ActiveDoc;
        for (int i = 1; i >= 0; --i) {
            TDoc* doc = SideBySide[i];
            // A document of the pair may have been closed meanwhile; its pointer is looked up in
            // Docs before anything is read through it.
            if (doc != nullptr && Docs.IndexOf(doc) >= 0) RestoreWindow(*doc, SideBySideSaved[i]);
        }
        if (active != nullptr && Docs.IndexOf(active) >= 0) Activate(active);
        // Lets the next pairing save fresh placements.
        SideBySidePlacementSaved = false;
        SideBySide[0] = nullptr;
        SideBySide[1] = nullptr;
    }
    if (TMainForm* main = GetMainForm()) main->RequestUIUpdate();
}

void TDocDispatcher::SwapSideBySide() {
    if (!IsSideBySide() || SideBySide[0] == nullptr || SideBySide[1] == nullptr) return;
    TDocForm* a = SideBySide[0]->Window;
    TDocForm* b = SideBySide[1]->Window;
    if (a != nullptr && b != nullptr) {
        // Both rectangles are copied first, because PlaceWindow overwrites NormalBounds.
        const RECT first = a->NormalBounds;
        const RECT second = b->NormalBounds;
        PlaceWindow(*SideBySide[0], second);
        PlaceWindow(*SideBySide[1], first);
    }
    std::swap(SideBySide[0], SideBySide[1]);
    // The saved placements move with their documents, as the restoring matches them by index.
    std::swap(SideBySideSaved[0], SideBySideSaved[1]);
    if (TMainForm* main = GetMainForm()) main->RequestUIUpdate();
}
