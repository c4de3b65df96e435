// SPDX-License-Identifier: MIT
// Every power of ten that decimal input scales by, cut to a 64-bit
// significand: 10^E lies in [s, s + 1) * 2^(exponent - 63). They let one
// product tell which Double the Extended scaling gives, whenever the answer
// is certain.
#pragma once
#include <cstdint>

// The decimal exponents input scaling works with: the exponent of a number is
// clamped to this range before it is scaled, and the tables below hold one
// power of ten for each.
constexpr int decimal_exponent_min = -346;
constexpr int decimal_exponent_max = 314;
constexpr int decimal_power_count = decimal_exponent_max - decimal_exponent_min + 1;

extern const std::uint64_t decimal_power_significands[decimal_power_count];
extern const std::int16_t decimal_power_exponents[decimal_power_count];
