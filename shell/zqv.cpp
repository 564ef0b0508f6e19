// The word processor's entry point.

#include "commands/ProgramServices.h"
#include "shell/ProgramMain.h"

int main(int argc, char** argv) {
    InstallProgramServices();
    return ProgramMain(argc, argv);
}
