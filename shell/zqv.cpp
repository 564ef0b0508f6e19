// The word processor's entry point.

#include "shell/ProgramMain.h"

int main(int argc, char** argv) { return ProgramMain(argc, argv); }
