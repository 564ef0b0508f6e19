/*
 * Runs a command through the shared command manager: on the current target for a null document,
 * otherwise with that document as target.
 */
#include "commands/ProgramDocShell.h"

#include "commands/CommandManager.h"
#include "document/model/Document.h"

void TProgramDocShell::RunCommand(TDoc* target, Integer command) {
    if (target == nullptr) {
        GetCommandManager().Execute(command);
        return;
    }
    TCommandTargetScope scope(target);
    GetCommandManager().Execute(command);
}
