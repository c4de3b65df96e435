// Exact-integer Extended arithmetic for the number display form and decimal
// input scaling: the same bits on every CPU and compiler, no long double.
#pragma once
#include <cstdint>

#include "arith/extended.h"

// Product of two normal, finite, positive Extended values, rounded to a
// 64-bit significand, to nearest with ties to even. The caller keeps the
// result inside the Extended range (decimal scaling and digit generation
// stay far inside it); the sign is the exclusive or of the operands' signs.
extended exact_multiply(extended a, extended b);

// An unsigned integer as an Extended, exactly (0 gives +0).
extended ext_from_uint64(std::uint64_t value);

// The bit pattern of the Double nearest to x, ties to even: subnormal or
// zero below the Double range, infinity above it, the sign kept. A NaN
// keeps its payload's top bits and stays quiet. Values with a biased
// exponent of 0 count as zero.
std::uint64_t ext_to_double_bits(extended x);
