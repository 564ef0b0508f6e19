#include "commands/ProgramServices.h"

#include "commands/CommandIds.h"
#include "commands/toolbars/ToolbarImages.h"
#include "dialogs/DialogEntryPoints.h"
#include "document/layout/HyphenationService.h"
#include "document/layout/PrintCommands.h"
#include "document/model/Document.h"
#include "document/model/SelectionCopy.h"
#include "formats/export/Encrypt.h"
#include "foundation/graphics/ToolbarImage.h"
#include "panels/ClippyBank.h"

void InstallProgramServices() {
    InstallEntropyPool();
    PrintCommands.ToggleWhiteSpace = [](TDoc& doc) { doc.RunCommand(cmToggleWhiteSpace); };
    PrintCommands.Envelopes = [](TDoc& doc) { doc.RunCommand(cmEnvelopes); };
    ManualHyphenationDialog = &ExecuteManualHyphenationDialog;
    SelectionCopyService = &TClippyBank::CopyOfSelection;
    ToolbarImageService = &CopyToolbarImage;
}
