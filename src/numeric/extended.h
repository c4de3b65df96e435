// SPDX-License-Identifier: MIT
// The 80-bit Extended value in the x87 register layout. Both arithmetic back
// ends, the number display form and decimal input share this one type.
#pragma once
#include <bit>
#include <cstdint>

struct extended {
    std::uint64_t significand;    // bit 63 is the explicit integer bit
    std::uint16_t sign_exponent;  // bit 15 sign, bits 0-14 exponent biased by 16383
};

constexpr int extended_bias = 16383;
constexpr std::uint16_t extended_max_exponent = 0x7FFF;

constexpr bool ext_is_negative(extended x) { return (x.sign_exponent & 0x8000) != 0; }
constexpr int ext_biased_exponent(extended x) { return x.sign_exponent & 0x7FFF; }
constexpr bool operator==(extended a, extended b) {
    return a.significand == b.significand && a.sign_exponent == b.sign_exponent;
}

// Exact conversion of a Double to Extended (denormals normalised, as the x87
// loads them). Inline: the number display form starts from it.
constexpr extended ext_from_double_bits(std::uint64_t bits) {
    const auto sign = static_cast<std::uint16_t>((bits >> 63) ? 0x8000 : 0);
    int exponent = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    // Normal numbers first, with one test for both ends of the exponent range.
    if (static_cast<unsigned>(exponent - 1) < 0x7FE) [[likely]]
        return {(std::uint64_t{1} << 63) | (fraction << 11),
                static_cast<std::uint16_t>(sign | (exponent - 1023 + extended_bias))};
    if (exponent == 0x7FF) {
        // Infinities keep their sign; a NaN is loaded quiet, with its payload
        // in the top fraction bits, as the x87 does.
        std::uint64_t significand = (std::uint64_t{1} << 63) | (fraction << 11);
        if (fraction != 0) significand |= std::uint64_t{1} << 62;
        return {significand, static_cast<std::uint16_t>(sign | 0x7FFF)};
    }
    if (fraction == 0) return {0, sign};
    // A denormal Double (fraction * 2^-1074) is a normal Extended: shift its
    // leading one up to the integer bit.
    int shift = std::countl_zero(fraction);
    return {fraction << shift, static_cast<std::uint16_t>(sign | (extended_bias + 63 - 1074 - shift))};
}

// Value classes as the library functions see them: denormals count as zero,
// every unsupported encoding as not-a-number.
enum class ext_class { finite, zero, not_a_number, infinity };
ext_class ext_classify(extended x);

// Encodings the x87 refuses as operands: unnormals (integer bit clear with a
// non-zero exponent) and the pseudo-infinities and pseudo-NaNs.
constexpr bool ext_is_unsupported(extended x) {
    int e = ext_biased_exponent(x);
    return e != 0 && (x.significand >> 63) == 0;
}
constexpr bool ext_is_nan(extended x) {
    return ext_is_unsupported(x) ||
           (ext_biased_exponent(x) == extended_max_exponent && (x.significand << 1) != 0);
}
constexpr bool ext_is_infinity(extended x) {
    return ext_biased_exponent(x) == extended_max_exponent && x.significand == (std::uint64_t{1} << 63);
}
// True zero (not a denormal).
constexpr bool ext_is_zero(extended x) { return ext_biased_exponent(x) == 0 && x.significand == 0; }

constexpr extended ext_with_sign(extended x, bool negative) {
    return {x.significand, static_cast<std::uint16_t>((x.sign_exponent & 0x7FFF) | (negative ? 0x8000 : 0))};
}

// Constants of the library functions.
constexpr extended ext_one{0x8000000000000000u, 0x3FFF};
constexpr extended ext_plus_infinity{0x8000000000000000u, 0x7FFF};
constexpr extended ext_half_pi{0xC90FDAA22168C235u, 0x3FFF};     // pi/2 rounded to nearest
constexpr extended ext_ln2{0xB17217F7D1CF79ACu, 0x3FFE};         // ln 2 as the x87 loads it
constexpr extended ext_pow_limit{0xFFFF000000000000u, 0x400D};   // 32767.5
constexpr extended ext_indefinite{0xC000000000000000u, 0xFFFF};  // the x87's default NaN
