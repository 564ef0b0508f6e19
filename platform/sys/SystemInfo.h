#pragma once
// Facts about the user, the machine and the running program.

#include <cstddef>

#include "platform/rtl/SysTypes.h"

// The user's login name; empty when it cannot be found.
AnsiString GetLogonUserName();

// Fills the buffer from the system's random source; false when it cannot
// give enough bytes (the buffer is then partly filled).
bool FillRandomBytes(void* buffer, std::size_t count);

// A new random GUID in registry form without braces, 36 characters such as
// "1B4E28BA-2FA1-11D2-883F-0016D3CCA427"; empty when no randomness is to be had.
AnsiString MakeGuidText();

// The machine's physical memory in bytes; 0 when unknown.
Int64 GetTotalPhysicalMemory();

// The running program's file and its folder (without a trailing delimiter).
AnsiString GetProgramFilePath();
AnsiString GetProgramFolder();
