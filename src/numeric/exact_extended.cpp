// SPDX-License-Identifier: MIT
// Extended conversions done on the integer unit, so that decimal scaling and
// digit generation give the same bits whatever the FPU does. The product is
// inline in the header.
#include "numeric/exact_extended.h"

#include <bit>

namespace {
constexpr std::uint64_t top_bit = 0x8000000000000000;
}  // namespace

extended ext_from_uint64(std::uint64_t value) {
    if (value == 0) return {0, 0};
    int shift = std::countl_zero(value);
    return {value << shift, static_cast<std::uint16_t>(extended_bias + 63 - shift)};
}

std::uint64_t ext_to_double_bits(extended x) {
    const std::uint64_t sign = ext_is_negative(x) ? top_bit : 0;
    const int biased = ext_biased_exponent(x);
    const std::uint64_t infinity = 0x7FF0000000000000;
    if (biased == extended_max_exponent) {
        std::uint64_t fraction = x.significand << 1;  // without the integer bit
        if (fraction == 0) return sign | infinity;
        return sign | infinity | 0x0008000000000000 | (fraction >> 12);
    }
    if (biased == 0 || x.significand == 0) return sign;
    // Unnormal patterns (integer bit clear) are brought to normal form so
    // that the rounding sees the true value.
    int leading = std::countl_zero(x.significand);
    return sign | round_to_double(x.significand << leading, biased - extended_bias - leading).bits;
}
