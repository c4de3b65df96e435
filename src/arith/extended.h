// The 80-bit Extended value in the x87 register layout. Both arithmetic back
// ends, the number display form and decimal input share this one type.
#pragma once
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

// Exact conversion of a Double to Extended (denormals normalised, as the x87 loads them).
extended ext_from_double_bits(std::uint64_t bits);
