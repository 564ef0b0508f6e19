// TDoc's way into the command layer: the commands a document runs itself
// (closing print preview, header and footer editing, the white space
// between pages) go through the command manager with the document as the
// target.

#include "commands/CommandManager.h"
#include "document/model/Document.h"
#include "shell/DocShellHooks.h"

void TDoc::RunCommand(Integer command) {
    if (DocCommandHook) DocCommandHook(*this, command);
    TCommandTargetScope target(this);
    GetCommandManager().Execute(command);
}
