#pragma once
// Starting other programs. Arguments go to the program as they are, never
// through a shell; a program name without a delimiter is looked up in PATH.

#include <vector>

#include "platform/rtl/SysTypes.h"

// args[0] is the program. An empty work folder keeps the current one.

// Starts the program in a session of its own and returns at once; true
// when it was started. It goes on running when this program ends.
bool StartProgram(const std::vector<AnsiString>& args, const AnsiString& workFolder = AnsiString());

// Starts the program and waits until it ends: its exit code, 128 + the
// signal number when a signal ended it, or -1 when it could not be started.
int RunProgramAndWait(const std::vector<AnsiString>& args, const AnsiString& workFolder = AnsiString());

// The same with variables set for the program only: each entry is
// "NAME=value" and replaces the variable of that name.
int RunProgramAndWait(const std::vector<AnsiString>& args, const std::vector<AnsiString>& environment);
