#pragma once
// The test sandbox: when QRV_PLATFORM_ROOT is set, everything that outlives a
// process (registry hives, special folders, temporary files, sockets, printer
// output) lives below that folder instead of the user's real ones.
//
// The value is read on every call, so a test runner may change it between
// tests; code that caches state derived from it compares SandboxRoot() with
// the value it cached.

#include "platform/rtl/SysTypes.h"

// The sandbox folder without a trailing delimiter, or empty when unset.
AnsiString SandboxRoot();

// True while a sandbox root is set.
bool InSandbox();
