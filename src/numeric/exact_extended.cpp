// Extended conversions done on the integer unit, so that decimal scaling and
// digit generation give the same bits whatever the FPU does. The product is
// inline in the header.
#include "numeric/exact_extended.h"

#include <bit>

namespace {

constexpr std::uint64_t top_bit = 0x8000000000000000;

// value / 2^shift rounded to nearest, ties to even, for shift >= 1.
std::uint64_t shift_right_rounded(std::uint64_t value, int shift) {
    if (shift > 64) return 0;  // less than half of the last unit
    if (shift == 64) return value > top_bit ? 1 : 0;  // a tie goes to 0, the even one
    std::uint64_t kept = value >> shift;
    std::uint64_t rest = value & ((std::uint64_t{1} << shift) - 1);
    std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && (kept & 1))) ++kept;
    return kept;
}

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
    // that the rounding below sees the true value.
    int leading = std::countl_zero(x.significand);
    std::uint64_t significand = x.significand << leading;
    int exponent = biased - extended_bias - leading;  // value = significand * 2^(exponent - 63)
    if (exponent > 1023) return sign | infinity;
    if (exponent >= -1022) {
        std::uint64_t rounded = shift_right_rounded(significand, 11);  // 53 bits, maybe 2^53
        if (rounded >> 53) {
            rounded >>= 1;
            ++exponent;
            if (exponent > 1023) return sign | infinity;
        }
        return sign | (static_cast<std::uint64_t>(exponent + 1023) << 52) | (rounded & 0x000FFFFFFFFFFFFF);
    }
    // Subnormal: units of 2^-1074. Rounding up to 2^52 gives the smallest
    // normal Double, whose pattern is that same number.
    return sign | shift_right_rounded(significand, -1011 - exponent);
}
