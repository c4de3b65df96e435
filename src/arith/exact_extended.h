// Exact-integer Extended arithmetic for the number display form and decimal
// input scaling: the same bits on every CPU and compiler, no long double.
#pragma once
#include <cstdint>

#include "arith/extended.h"

// Product of two normal, finite Extended values, rounded to a 64-bit
// significand, to nearest with ties to even. The caller keeps the result
// inside the Extended range (decimal scaling and digit generation stay far
// inside it); the sign is the exclusive or of the operands' signs.
// Inline and free of data-dependent branches: digit generation chains up to
// four of these, and a mispredicted rounding would cost more than the product.
inline extended exact_multiply(extended a, extended b) {
    const unsigned __int128 product = static_cast<unsigned __int128>(a.significand) * b.significand;
    std::uint64_t high = static_cast<std::uint64_t>(product >> 64), low = static_cast<std::uint64_t>(product);
    // Both significands lie in [2^63, 2^64), so the product lies in
    // [2^126, 2^128): at most one shift brings its top bit to bit 127.
    const std::uint64_t top = high >> 63, shift = top ^ 1;
    high = high << shift | ((low >> 63) & shift);
    low <<= shift;
    const std::uint64_t half = 0x8000000000000000;
    const std::uint64_t round_up = (low > half) | ((low == half) & (high & 1));
    high += round_up;
    const std::uint64_t carried = high == 0;  // rounded up to 2^64: that is 2^63 one binade higher
    high |= carried << 63;
    const int exponent = ext_biased_exponent(a) + ext_biased_exponent(b) - extended_bias + static_cast<int>(top) +
                         static_cast<int>(carried);
    const auto sign = static_cast<std::uint16_t>((a.sign_exponent ^ b.sign_exponent) & 0x8000);
    return {high, static_cast<std::uint16_t>(sign | exponent)};
}

// An unsigned integer as an Extended, exactly (0 gives +0).
extended ext_from_uint64(std::uint64_t value);

// The bit pattern of the Double nearest to x, ties to even: subnormal or
// zero below the Double range, infinity above it, the sign kept. A NaN
// keeps its payload's top bits and stays quiet. Values with a biased
// exponent of 0 count as zero.
std::uint64_t ext_to_double_bits(extended x);
