// Exact-integer Extended arithmetic for the number display form and decimal
// input scaling: the same bits on every CPU and compiler, no long double.
#pragma once
#include <cstdint>

#include "arith/extended.h"

// Product of two normal, finite, positive Extended values, rounded to a
// 64-bit significand, to nearest with ties to even.
extended exact_multiply(extended a, extended b);
