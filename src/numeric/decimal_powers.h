// Every power of ten that decimal input scales by, cut to a 64-bit
// significand: 10^E lies in [s, s + 1) * 2^(exponent - 63). They let one
// product tell which Double the Extended scaling gives, whenever the answer
// is certain.
#pragma once
#include <cstdint>

constexpr int decimal_power_min = -346;
constexpr int decimal_power_max = 314;
constexpr int decimal_power_count = decimal_power_max - decimal_power_min + 1;

extern const std::uint64_t decimal_power_significands[decimal_power_count];
extern const std::int16_t decimal_power_exponents[decimal_power_count];
