// The handler of the window commands (ids 90000 to 92999): arranging,
// minimising and activating the document windows, and viewing two
// documents side by side.

#include "commands/handlers/CommandHandlers.h"
#include "commands/CommandManager.h"
#include "document/model/Document.h"
#include "foundation/settings/Options.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/docwindow/DocForm.h"
#include "shell/mainwindow/Main.h"
#include "shell/ShellDialogs.h"

namespace {

// The ids are grouped by meaning. ExecuteWindowCommand computes with the offsets inside the two
// First to Last ranges, so the values in those ranges must stay contiguous.
constexpr Integer cmCascade = 90000;
constexpr Integer cmTileHorizontal = 90020;
constexpr Integer cmTileVertical = 90040;
constexpr Integer cmMinimizeAll = 90060;
constexpr Integer cmUndoMinimizeAll = 90080;
constexpr Integer cmActivateDocument = 90100;
// Nine ids, 90105 to 90113, stand for positions 0 to 8 in the dispatcher's Docs.
constexpr Integer cmActivateFirst = 90105;
constexpr Integer cmActivateLast = 90113;
// The offset from this id is the window state itself: 90160 gives 0, 90161 gives 1 (the state
// MinimizeAll sets) and 90162 gives 2.
constexpr Integer cmWindowStateFirst = 90160;
constexpr Integer cmWindowStateLast = 90162;
constexpr Integer cmSideBySide = 90400;
constexpr Integer cmSyncScrolling = 90401;
constexpr Integer cmSideBySideStacked = 90402;
constexpr Integer cmSideBySideBeside = 90403;
constexpr Integer cmRestoreSideBySide = 90405;
constexpr Integer cmSwapSideBySide = 90406;
constexpr Integer cmCloseSideBySide = 90407;

constexpr Integer ActivateWindowHelpTopic = 35000;
// "Internal" flags: synchronised scrolling of the pair; the pair stacked.
constexpr Integer SyncScrollingFlag = 0x1000;
constexpr Integer StackedFlag = 0x80000;

void UpdateMainControls() {
    if (TMainForm* main = GetMainForm()) main->UpdateUI();
}

// Works in two passes, so each state to return to is saved before the first window changes. A
// window that is already minimised is skipped in the first pass. If an earlier run minimised it,
// it keeps its mark and saved state, so a second run does not overwrite that state with 1.
void MinimizeAll() {
    TList<TDoc>& docs = GetDocDispatcher().Docs;
    for (TDoc* doc : docs) {
        TDocForm* window = doc->Window;
        if (!window || window->Minimized) continue;
        window->StateBeforeMinimizeAll = window->WindowState();
        window->MinimizedByCommand = true;
    }
    for (Integer i = docs.Count() - 1; i >= 0; --i) {
        TDocForm* window = docs[i]->Window;
        if (window && window->MinimizedByCommand) window->SetWindowState(1);
    }
    UpdateMainControls();
}

// Touches only the windows MinimizeAll marked, so one the user had minimised before stays
// minimised. Each mark is cleared as it is used, which makes a second undo do nothing.
void UndoMinimizeAll() {
    TList<TDoc>& docs = GetDocDispatcher().Docs;
    for (Integer i = docs.Count() - 1; i >= 0; --i) {
        TDocForm* window = docs[i]->Window;
        if (!window || !window->MinimizedByCommand) continue;
        window->MinimizedByCommand = false;
        // A window the user has already brought back to its saved state needs no call. With 2
        // saved and 1 current, it is set to 2.
        if (window->WindowState() != window->StateBeforeMinimizeAll)
            window->SetWindowState(window->StateBeforeMinimizeAll);
    }
    UpdateMainControls();
}

// Starts side-by-side viewing of the target and another document (the
// only other one, else the one chosen), or ends it.
void ToggleSideBySide(TDoc* target) {
    TDocDispatcher& dispatcher = GetDocDispatcher();
    // While a pair is shown the target plays no part: two null documents end the view.
    if (dispatcher.IsSideBySide()) {
        dispatcher.ViewSideBySide(nullptr, nullptr);
        return;
    }
    if (!target || dispatcher.Docs.Count() < 2) return;
    TDoc* other = nullptr;
    if (dispatcher.Docs.Count() == 2) {
        // With two documents open, the partner is whichever is not the target.
        other = dispatcher.Docs[0] == target ? dispatcher.Docs[1] : dispatcher.Docs[0];
    } else {
        other = ChooseDocumentDialog("View Side by Side With ...", target, 0);
    }
    if (other) dispatcher.ViewSideBySide(target, other);
}

// Synchronised scrolling keeps the distance the two documents have now.
void ToggleSyncScrolling() {
    // Flips the one bit, whether or not a pair is shown.
    Options.Internal.Flags ^= SyncScrollingFlag;
    TDocDispatcher& dispatcher = GetDocDispatcher();
    TDoc* first = dispatcher.SideBySide[0];
    TDoc* second = dispatcher.SideBySide[1];
    if (first && second) {
        // With origins at 100 and 250, the first document gets 150 and the second -150, so the two
        // offsets stay mirror images.
        first->SideBySideOffset = second->ScrollOrigin.y - first->ScrollOrigin.y;
        second->SideBySideOffset = -first->SideBySideOffset;
    }
    RequestCommandUIUpdate();
}

// Lays the pair out again; after a cascade or tile ended the view, pairs
// the two documents it showed again while both are open.
void ArrangeSideBySideAgain() {
    TDocDispatcher& dispatcher = GetDocDispatcher();
    if (dispatcher.IsSideBySide()) {
        dispatcher.ViewSideBySide(dispatcher.SideBySide[0], dispatcher.SideBySide[1]);
        return;
    }
    TDoc* first = dispatcher.RememberedPair[0];
    TDoc* second = dispatcher.RememberedPair[1];
    // Forgotten before the pair is shown again, so a remembered pair serves for one restore at
    // most. A null in either slot means there is nothing to restore.
    dispatcher.RememberedPair[0] = dispatcher.RememberedPair[1] = nullptr;
    if (first && second) dispatcher.ViewSideBySide(first, second);
}

// A cascade or tile arranges every window: a side-by-side view ends first
// (its windows, zooms and states put back), its pair remembered for
// "Restore side by side".
void EndSideBySideForArranging() {
    TDocDispatcher& dispatcher = GetDocDispatcher();
    // Without a view the remembered pair is left alone, so a cascade followed by a tile can still
    // be undone to the same pair.
    if (!dispatcher.IsSideBySide()) return;
    // Both documents are noted while the view still exists, because the last call ends it.
    dispatcher.RememberedPair[0] = dispatcher.SideBySide[0];
    dispatcher.RememberedPair[1] = dispatcher.SideBySide[1];
    dispatcher.ViewSideBySide(nullptr, nullptr);
}

}  // namespace

// The two id ranges are handled by arithmetic before the switch takes the single ids. An id that
// matches neither does nothing.
void ExecuteWindowCommand(TCommandManager&, Integer id) {
    TDocDispatcher& dispatcher = GetDocDispatcher();
    TDoc* target = GetCommandTargetDoc();
    TMainForm* main = GetMainForm();
    if (id >= cmActivateFirst && id <= cmActivateLast) {
        const Integer index = id - cmActivateFirst;
        // Id 90107 gives index 2, the third document. With only two documents open it is ignored.
        if (index < dispatcher.Docs.Count()) dispatcher.Docs[index]->ActivateWindow();
        return;
    }
    if (id >= cmWindowStateFirst && id <= cmWindowStateLast) {
        if (target && target->Window) {
            target->Window->SetWindowState(static_cast<Byte>(id - cmWindowStateFirst));
            if (main) main->ArrangeControls();
            UpdateMainControls();
        }
        return;
    }
    switch (id) {
        case cmCascade:
            EndSideBySideForArranging();
            if (main) main->Cascade();
            break;
        case cmTileHorizontal:
            EndSideBySideForArranging();
            if (main) main->TileHorizontally();
            break;
        case cmTileVertical:
            EndSideBySideForArranging();
            if (main) main->TileVertically();
            break;
        case cmMinimizeAll: MinimizeAll(); break;
        case cmUndoMinimizeAll: UndoMinimizeAll(); break;
        case cmActivateDocument:
            if (TDoc* chosen = ChooseDocumentDialog("Activate Window", nullptr, ActivateWindowHelpTopic))
                chosen->ActivateWindow();
            break;
        // Both ids run the same toggle, so whether a view starts or ends depends on the
        // dispatcher's state and not on the id.
        case cmSideBySide:
        case cmCloseSideBySide: ToggleSideBySide(target); break;
        case cmSyncScrolling: ToggleSyncScrolling(); break;
        case cmSideBySideStacked:
        case cmSideBySideBeside:
            // The flag is written before the pair is laid out again, and it stays set or cleared
            // even when there is no pair to lay out.
            if (id == cmSideBySideStacked) Options.Internal.Flags |= StackedFlag;
            else Options.Internal.Flags &= ~StackedFlag;
            ArrangeSideBySideAgain();
            break;
        case cmRestoreSideBySide: ArrangeSideBySideAgain(); break;
        case cmSwapSideBySide: dispatcher.SwapSideBySide(); break;
        default: break;
    }
}
