// SPDX-License-Identifier: MIT
// Decimal scaling of an input number: M * 10^E in Extended, one rounded
// product per octal digit of |E|, then rounded to a Double. Exact integer
// arithmetic only, so every CPU and compiler gives the same bits. Three
// tiers give that result: the exact one for values that are Doubles, the
// quick one where one product vouches for it, the full scaling for the
// rest. The functions are inline because the numeric field reader spends
// most of its time here.
#pragma once
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "numeric/decimal_powers.h"
#include "numeric/exact_extended.h"

// M has exactly this many digits.
constexpr int significant_digits = 18;

inline constexpr std::uint64_t powers_of_ten_u64[19] = {
    1,
    10,
    100,
    1000,
    10000,
    100000,
    1000000,
    10000000,
    100000000,
    1000000000,
    10000000000,
    100000000000,
    1000000000000,
    10000000000000,
    100000000000000,
    1000000000000000,
    10000000000000000,
    100000000000000000,
    1000000000000000000,
};

// How many decimal digits a nonzero value has.
inline int decimal_length(std::uint64_t v) {
    int guess = ((64 - std::countl_zero(v)) * 1233) >> 12;  // 1233 / 4096 is just above log10(2)
    return guess + (guess < 19 && v >= powers_of_ten_u64[guess]);
}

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

// A nonzero integer as a value of the scaling, exactly.
inline scaled_extended scaled_from_integer(std::uint64_t n) {
    int shift = std::countl_zero(n);
    return {n << shift, 63 - shift};
}

inline scaled_extended scale_decimal_extended(decimal_digits digits) {
    scaled_extended x = scaled_from_integer(digits.significand);
    bool negative = digits.exponent < 0;
    unsigned magnitude = static_cast<unsigned>(negative ? -digits.exponent : digits.exponent);
    const auto& table = negative ? decimal_scaling_tables.negative : decimal_scaling_tables.positive;
    x = scaling_multiply(x, table[0][magnitude & 7]);
    x = scaling_multiply(x, table[1][(magnitude >> 3) & 7]);
    x = scaling_multiply(x, table[2][magnitude >> 6]);
    return x;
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

// The exact tier. Values that are Doubles exactly: the Extended scaling
// stays within 6 units of its 64-bit significand of them, far closer than
// the halfway points a Double's rounding turns on, so it gives them
// exactly. For n * 10^k with |k| <= 22 such a value is recognised, and
// formed, with exact operations.
constexpr int exact_power_max = 22;  // 5^22 < 2^53
constexpr std::uint64_t exact_integer_max = std::uint64_t{1} << 53;

// One row per k in -22..22, so that every k takes the same steps: n * 10^k
// is q * scale with q = n * multiplier (modulo 2^64), and it is a Double
// exactly when q <= limit. For k > 0 the multiplier is 1 and the limit keeps
// n * 5^k within 2^53; for k <= 0 the multiplier is the inverse of 5^-k,
// which gives n / 5^-k when that divides and a number above the limit when
// it does not.
struct exact_power {
    std::uint64_t multiplier;
    std::uint64_t limit;
    double scale;  // 10^k for k > 0, 2^k for k <= 0; exact
};

constexpr std::array<exact_power, 2 * exact_power_max + 1> make_exact_powers() {
    std::array<exact_power, 2 * exact_power_max + 1> table{};
    std::uint64_t five = 1;
    double ten = 1.0, half = 1.0;
    constexpr auto middle = static_cast<std::size_t>(exact_power_max);  // the row of 10^0
    for (std::size_t k = 0; k <= middle; ++k) {
        std::uint64_t inverse = five;  // Newton's iteration for the inverse of an odd number modulo 2^64
        for (int i = 0; i < 6; ++i) inverse *= 2 - five * inverse;
        // n is a multiple of 5^k exactly when n * inverse <= (2^64 - 1) / 5^k.
        std::uint64_t multiple_limit = ~std::uint64_t{0} / five;
        table[middle - k] = {inverse, multiple_limit < exact_integer_max ? multiple_limit : exact_integer_max,
                                      half};
        if (k > 0) table[middle + k] = {1, exact_integer_max / five, ten};
        five *= 5;
        ten *= 10.0;  // exact: 10^k has at most 52 significant bits here
        half *= 0.5;
    }
    return table;
}
inline constexpr auto exact_powers = make_exact_powers();
constexpr bool exact_powers_hold() {
    std::uint64_t five = 1;
    constexpr auto middle = static_cast<std::size_t>(exact_power_max);
    for (std::size_t k = 0; k <= middle; ++k, five *= 5)
        if (five * exact_powers[middle - k].multiplier != 1) return false;
    return true;
}
static_assert(exact_powers_hold());

// n * 10^k as a Double, negated when asked, when it is one exactly. The
// sign goes in before the conversion, so that the value stays in a
// floating-point register. Zero comes out as +0 whatever the sign.
inline bool exact_double(std::uint64_t n, std::int64_t k, bool negative, double& out) {
    // One test that machine-written numbers, with their wide exponents, fail alike.
    std::uint64_t row = static_cast<std::uint64_t>(k + exact_power_max);
    if (row > 2 * exact_power_max) return false;
    const exact_power& p = exact_powers[row];
    std::uint64_t q = n * p.multiplier;
    if (q > p.limit) return false;
    // Negated without a branch: typed signs follow no pattern.
    std::uint64_t flip = 0 - static_cast<std::uint64_t>(negative);
    out = static_cast<double>(static_cast<std::int64_t>((q ^ flip) + (flip & 1))) * p.scale;
    return true;
}

// The full tier: n * 10^k (n nonzero, at most 18 digits) as M * 10^E, E
// clamped, by the Extended scaling, rounded to a Double. Out of line, so
// that the callers' loops stay small: few values come here.
[[gnu::noinline, gnu::cold]] inline scaled_double scale_decimal_fully(std::uint64_t n, std::int64_t k) {
    int length = decimal_length(n);
    std::int64_t e = k - (significant_digits - length);
    e = e < decimal_exponent_min ? decimal_exponent_min : e > decimal_exponent_max ? decimal_exponent_max : e;
    scaled_extended x =
        scale_decimal_extended({n * powers_of_ten_u64[significant_digits - length], static_cast<int>(e)});
    double_rounding r = round_to_double(x.significand, x.exponent);
    return {r.overflow ? 0 : r.bits, r.overflow};
}
