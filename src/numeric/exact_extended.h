// SPDX-License-Identifier: MIT
// Exact-integer Extended arithmetic: the one rounded product of two
// significands (the number display form and decimal input scaling) and the
// one rounding of an Extended magnitude to a Double (decimal input and the
// software store): the same bits on every CPU and compiler, no long double.
#pragma once
#include <cstdint>

// The exact products need a 128-bit integer type: gcc and clang have one on
// every 64-bit processor.
#if !defined(__SIZEOF_INT128__)
#error "exact Extended arithmetic needs unsigned __int128 (a 64-bit target)"
#endif

// The significand of the product of two significands in [2^63, 2^64),
// rounded to 64 bits, to nearest with ties to even, and the binades it
// rises (0 to 2) over the sum of the exponents. Digit generation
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
    // Picked by a mask: a compiler turns a choice written as such into a branch,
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

// The one rounding of an Extended magnitude to a Double: the nearest one,
// ties to even, subnormal or zero below the Double range, infinity from
// 2^1024 - 2^970 up (what would round past the largest Double).
struct double_rounding {
    std::uint64_t bits;  // of the magnitude: a finite Double, or infinity
    bool inexact;        // the value was not a Double
    bool overflow;       // the value rounds past the largest Double
    bool tiny;           // the value lies below the smallest normal Double
};

// Of significand * 2^(exponent - 63), the significand's top bit set.
inline double_rounding round_to_double(std::uint64_t significand, long exponent) {
    constexpr std::uint64_t infinity_bits = 0x7FF0000000000000;
    constexpr int max_exponent = 1023, min_normal_exponent = -1022;
    constexpr int dropped_bits = 11;  // of 64, to keep a Double's 53
    constexpr std::uint64_t dropped_mask = (std::uint64_t{1} << dropped_bits) - 1;
    constexpr std::uint64_t half_unit = std::uint64_t{1} << (dropped_bits - 1);
    // (2^1024 - 2^970) / 2^960: the point from which the rounding reaches 2^1024.
    constexpr std::uint64_t overflow_threshold = 0xFFFFFFFFFFFFFC00;
    if (exponent > max_exponent || (exponent == max_exponent && significand >= overflow_threshold))
        return {infinity_bits, true, true, false};
    if (exponent >= min_normal_exponent) {
        std::uint64_t kept = significand >> dropped_bits;
        std::uint64_t dropped = significand & dropped_mask;
        // Without a branch: which way a rounding goes is a coin toss for the predictor.
        kept += static_cast<std::uint64_t>(dropped > half_unit) |
                (static_cast<std::uint64_t>(dropped == half_unit) & kept & 1);
        // The implicit bit adds one to the biased exponent field, and a carry
        // out of the 53 bits lands there too, as it should.
        auto biased = static_cast<std::uint64_t>(exponent - min_normal_exponent);
        return {(biased << 52) + kept, dropped != 0, false, false};
    }
    // Subnormal: units of 2^-1074. A rounding up to 2^52 units lands exactly
    // on the smallest normal encoding.
    long shift = 11 + (min_normal_exponent - exponent);  // at least 12
    if (shift > 64) return {0, true, false, true};       // below half the smallest subnormal
    std::uint64_t kept = shift == 64 ? 0 : significand >> shift;
    std::uint64_t dropped = shift == 64 ? significand : significand & ((std::uint64_t{1} << shift) - 1);
    std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (dropped > half || (dropped == half && (kept & 1))) kept += 1;
    return {kept, dropped != 0, false, true};
}
