#pragma once
// The program's shell for its documents: the shell's services
// (TDocShellServices) and the commands a document runs itself (closing
// print preview, header and footer editing, the white space between
// pages, the clipboard manager's paste commands), which go through the
// command manager with the document as the target. InstallProgramServices
// registers it.

#include "shell/dispatcher/DocShellServices.h"

class TProgramDocShell : public TDocShellServices {
public:
    void RunCommand(TDoc* target, Integer command) override;
};
