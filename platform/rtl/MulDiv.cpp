/*
 * Scales an integer by a fraction, widening to 64 bits so that the product of two 32-bit values
 * cannot overflow, and rounding the truncated quotient by its remainder.
 */
#include "platform/rtl/MulDiv.h"

#include <limits>

Integer MulDiv(Integer a, Integer b, Integer c) {
    if (c == 0) return -1;
    const Int64 product = static_cast<Int64>(a) * b;
    Int64 quotient = product / c;
    const Int64 remainder = product % c;
    // |remainder| * 2 >= |c| rounds away from zero; 64 bits hold it.
    const Int64 absRemainder = remainder < 0 ? -remainder : remainder;
    const Int64 absDivisor = c < 0 ? -static_cast<Int64>(c) : c;
    // The signs of product and divisor choose the direction because a quotient truncated to 0 has
    // none. For -5 * 3 / 2 the quotient is -7 and the remainder -1; 1 * 2 >= 2, so the result is
    // -8.
    if (absRemainder * 2 >= absDivisor) quotient += ((product < 0) != (c < 0)) ? -1 : 1;
    if (quotient > std::numeric_limits<Integer>::max() || quotient < std::numeric_limits<Integer>::min()) return -1;
    return static_cast<Integer>(quotient);
}
