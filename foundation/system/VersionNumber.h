#pragma once
// Dotted version texts as numbers that compare in version order.

#include "platform/rtl/SysTypes.h"

// "a.b.c.d" gives a x 10000000 + b x 100000 + c x 1000 + d; parts after the
// fourth add with weight 1, and a part that is not a decimal number counts
// as 0. 64-bit, so that a large first part still compares correctly.
Int64 VersionToNumber(const AnsiString& version);
