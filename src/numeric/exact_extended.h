// Exact-integer Extended arithmetic for the number display form and decimal
// input scaling: the same bits on every CPU and compiler, no long double.
#pragma once
#include <cstdint>

#include "numeric/extended.h"

// The significand of the product of two significands in [2^63, 2^64),
// rounded to 64 bits, to nearest with ties to even, and the binades it
// rises (0 to 2) over the plain sum of the exponents. Digit generation
// chains up to four of these, so the work after the product is kept short:
// both ways of normalising it are rounded side by side and the one its top
// bit calls for is picked without a branch (it goes either way as often).
struct significand_product {
    std::uint64_t significand;
    int rise;
};

inline significand_product multiply_significands(std::uint64_t a, std::uint64_t b) {
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    const auto high = static_cast<std::uint64_t>(product >> 64), low = static_cast<std::uint64_t>(product);
    // Nearest, ties to even: the discarded bits plus just under half, plus
    // one more when the kept part is odd, carry exactly when rounding up.
    std::uint64_t discarded;
    // Top bit at 127: the high word is kept.
    const std::uint64_t kept_wide = high + __builtin_add_overflow(low, 0x7FFFFFFFFFFFFFFF + (high & 1), &discarded);
    // Top bit at 126: bits 126 to 63 are kept, bit 63 of the low word the last of them.
    const std::uint64_t kept_narrow = (high << 1 | low >> 63) +
                                      __builtin_add_overflow(low << 1, 0x7FFFFFFFFFFFFFFF + (low >> 63), &discarded);
    // Picked by a mask: a compiler turns a plain choice into a branch,
    // mispredicted half the time.
    const std::uint64_t top = high >> 63, wide = std::uint64_t{0} - top;
    significand_product result{kept_narrow ^ ((kept_narrow ^ kept_wide) & wide), static_cast<int>(top)};
    // Rounded up to 2^64: that is 2^63 one binade higher. All but never
    // happens, so a branch costs nothing here.
    if (result.significand == 0) [[unlikely]] {
        result.significand = std::uint64_t{1} << 63;
        ++result.rise;
    }
    return result;
}

// Product of two normal, finite Extended values, rounded to a 64-bit
// significand, to nearest with ties to even. The caller keeps the result
// inside the Extended range (decimal scaling and digit generation stay far
// inside it); the sign is the exclusive or of the operands' signs.
inline extended exact_multiply(extended a, extended b) {
    const significand_product p = multiply_significands(a.significand, b.significand);
    const int exponent = ext_biased_exponent(a) + ext_biased_exponent(b) - extended_bias + p.rise;
    const auto sign = static_cast<std::uint16_t>((a.sign_exponent ^ b.sign_exponent) & 0x8000);
    return {p.significand, static_cast<std::uint16_t>(sign | exponent)};
}

// An unsigned integer as an Extended, exactly (0 gives +0).
extended ext_from_uint64(std::uint64_t value);

// The bit pattern of the Double nearest to x, ties to even: subnormal or
// zero below the Double range, infinity above it, the sign kept. A NaN
// keeps its payload's top bits and stays quiet. Values with a biased
// exponent of 0 count as zero.
std::uint64_t ext_to_double_bits(extended x);
