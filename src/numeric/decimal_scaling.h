// SPDX-License-Identifier: MIT
// Decimal scaling of an input number: M * 10^E in Extended, one rounded
// product per octal digit of |E|, then rounded to a Double. Exact integer
// arithmetic only, so every CPU and compiler gives the same bits. The
// functions are inline because the numeric field reader spends most of its
// time here.
#pragma once
#include <bit>
#include <cstdint>

#include "numeric/decimal_powers.h"
#include "numeric/exact_extended.h"

// A nonzero 18-digit significand and its decimal exponent.
struct decimal_digits {
    std::uint64_t significand;  // 10^17 <= significand < 10^18
    int exponent;               // within decimal_exponent_min..decimal_exponent_max
};

// A positive Extended value during scaling: significand * 2^(exponent - 63).
struct scaled_extended {
    std::uint64_t significand;  // bit 63 set
    int exponent;               // unbiased binary exponent
};

struct scaled_double {
    std::uint64_t bits;  // the magnitude as Double bits; 0 when overflowing
    bool overflow;       // the Extended value is at least 2^1024 - 2^970
};

// Factors for one octal digit of |E|: row o is 10^(o * 8^j) (or its reciprocal)
// and row 0 is exactly 1, so that a zero digit costs an exact product instead
// of a hard-to-predict branch.
struct scaling_factor {
    std::uint64_t significand;
    int exponent;
};
struct scaling_tables {
    scaling_factor positive[3][8];
    scaling_factor negative[3][8];
};
extern const scaling_tables decimal_scaling_tables;

// a * b rounded to a 64-bit significand, to nearest with ties to even.
inline scaled_extended scaling_multiply(scaled_extended a, scaling_factor b) {
    significand_product p = multiply_significands(a.significand, b.significand);
    return {p.significand, a.exponent + b.exponent + p.rise};
}

inline scaled_extended scale_decimal_extended(decimal_digits digits) {
    int shift = std::countl_zero(digits.significand);
    scaled_extended x{digits.significand << shift, 63 - shift};  // exact
    bool negative = digits.exponent < 0;
    unsigned magnitude = static_cast<unsigned>(negative ? -digits.exponent : digits.exponent);
    const auto& table = negative ? decimal_scaling_tables.negative : decimal_scaling_tables.positive;
    x = scaling_multiply(x, table[0][magnitude & 7]);
    x = scaling_multiply(x, table[1][(magnitude >> 3) & 7]);
    x = scaling_multiply(x, table[2][magnitude >> 6]);
    return x;
}

// Rounds a positive Extended value to a Double, to nearest with ties to even,
// subnormals included; values from 2^1024 - 2^970 up would round to infinity.
inline scaled_double extended_to_double(scaled_extended x) {
    double_rounding r = round_to_double(x.significand, x.exponent);
    return {r.overflow ? 0 : r.bits, r.overflow};
}

// The Double that the Extended scaling gives, found with one product when
// that product can vouch for it. The Extended steps stay within 6 units of
// the 64-bit significand of M * 10^E (three factors and three products, each
// within half a unit), and M times the cut power of ten lies less than 3
// units below it. Unless the result is near a point halfway between two
// Doubles, or subnormal, everything within 16 units of the product rounds to
// the same Double, so the product's rounding is the Extended value's.
// The significand may be any nonzero integer here, not only 18 digits.
inline bool scale_decimal_quick(decimal_digits digits, scaled_double& out) {
    int shift = __builtin_clzll(digits.significand);  // nonzero
    std::uint64_t m = digits.significand << shift;
    int index = digits.exponent - decimal_exponent_min;
    unsigned __int128 product = static_cast<unsigned __int128>(m) * decimal_power_significands[index];
    int exponent = 63 - shift + decimal_power_exponents[index];
    std::uint64_t high = static_cast<std::uint64_t>(product >> 64), low = static_cast<std::uint64_t>(product);
    // The product has its top bit at 126 or 127, each about as often: shifted
    // into place without a branch, which the predictor would miss half the time.
    std::uint64_t low_top = (high >> 63) ^ 1;  // 1 when the top bit is at 126
    __asm__("" : "+r"(low_top));                // kept from being turned back into a branch
    std::uint64_t approximation = (high << low_top) | ((low >> 63) & low_top);
    exponent += static_cast<int>(low_top ^ 1);
    constexpr std::uint64_t margin = 16;  // in units of the 64-bit significand
    constexpr std::uint64_t halfway = 0x400;  // the 11 bits below a Double's 53
    bool near_halfway = ((approximation - (halfway - margin)) & 0x7FF) <= 2 * margin;
    if (near_halfway || exponent < -1022) return false;
    // Never a tie here, so the bit below the kept 53 alone says which way to
    // round. A carry runs into the exponent field as it should, and whatever
    // reaches the exponent of infinity is at least 2^1024 - 2^970.
    std::uint64_t bits = (static_cast<std::uint64_t>(exponent + 1022) << 52) + (approximation >> 11) +
                         ((approximation >> 10) & 1);
    constexpr std::uint64_t infinity = 0x7FF0000000000000;
    out = bits >= infinity ? scaled_double{0, true} : scaled_double{bits, false};
    return true;
}

inline scaled_double scale_decimal(decimal_digits digits) {
    scaled_double quick;
    if (scale_decimal_quick(digits, quick)) [[likely]]
        return quick;
    return extended_to_double(scale_decimal_extended(digits));
}
