#pragma once
// MulDiv: a * b / c with a 64-bit intermediate, rounded half away from
// zero. Returns -1 when c is 0 or the result does not fit 32 bits, as the
// Windows function does.

#include "platform/rtl/SysTypes.h"

Integer MulDiv(Integer a, Integer b, Integer c);
