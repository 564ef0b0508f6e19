// The word processor's entry point.

#include <cstdio>

#include "commands/ProgramServices.h"
#include "platform/gui/GuiModule.h"
#include "shell/ProgramMain.h"

int main(int argc, char** argv) {
    // The program needs the window layer's module from its first step (the
    // options read the screen): it is loaded now, once, so that the first
    // window waits for nothing and a missing module is told before anything
    // starts.
    AnsiString moduleError;
    if (!LoadGuiModule(moduleError)) {
        std::fprintf(stderr, "Quorvane Word Processor cannot start: %s\n", moduleError.c_str());
        return 1;
    }
    InstallProgramServices();
    InstallOutputServices();
    return ProgramMain(argc, argv);
}
