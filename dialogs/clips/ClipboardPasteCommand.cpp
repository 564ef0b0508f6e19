// The clipboard manager's paste commands (a history entry, the clipboard
// collected into the Rizuda Zida), run through the command runner: the
// clipboard manager sits a floor below it.

#include "dialogs/CommandRunner.h"
#include "panels/ClipboardManager.h"

void TClipboardManager::RunPasteCommand(TDoc* target, Integer command) {
    if (!target) {
        CommandRunner().Execute(command);
        return;
    }
    const TCommandTargetScope scope(target);
    CommandRunner().Execute(command);
}
