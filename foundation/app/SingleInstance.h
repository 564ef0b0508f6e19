#pragma once
// The sending side of the single-instance hand-off: a second start of the
// word processor finds a running instance, passes its command-line
// documents on, and quits.

#include "platform/rtl/SysTypes.h"

// Request codes (message 2024).
enum : Integer {
    irRestore = 0,
    irCanAccept = 1,
    irOpen = 2,
    irOpenAndPrint = 3,
    irIsMinimized = 4,
    irMinimize = 5,
    irStartedWithoutSettings = 6,
};

// What FindRunningInstance looks for.
enum : Integer {
    rfAnyInstance = 0,
    rfToOpen = 1,           // one that can accept documents to open
    rfToPrint = 2,          // the same, to print them
    rfWithoutSettings = 3,  // one started with "dls" and "dss" (a test copy)
};

// The address of the first running instance that qualifies (the modes
// above); empty when there is none.
AnsiString FindRunningInstance(Integer mode);
// Sends a request without a path and returns the answer (0 when none came).
Integer SendToInstance(const AnsiString& instance, Integer code);
// Sends a file request (codes 2 and 3) carrying the path.
Integer SendFileToInstance(const AnsiString& instance, Integer code, const AnsiString& path);

// Hands the command-line documents to a running instance. Documents the
// instance refused or failed to open stay in CommandLineFiles for this
// instance to open; true when every document was handed over and this
// instance should quit.
bool ForwardToRunningInstance();
