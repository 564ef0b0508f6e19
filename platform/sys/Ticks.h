#pragma once
// The system tick count and sleeping.

#include "platform/rtl/SysTypes.h"

// Milliseconds since the system started, as a 32-bit count that wraps
// around after about 49.7 days.
Cardinal GetTickCount();

// A replacement clock for tests; nullptr goes back to the system clock.
using TTickSource = Cardinal (*)();
void SetTickSource(TTickSource source);

// Suspends the calling thread for at least the given time.
void Sleep(Cardinal milliseconds);
