// Bit-level facts about Extended values that need no arithmetic unit: the
// exact load of a Double and the value classes.
#include <bit>

#include "numeric/extended.h"

extended ext_from_double_bits(std::uint64_t bits) {
    std::uint16_t sign = (bits >> 63) ? 0x8000 : 0;
    int exponent = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (exponent == 0x7FF) {
        // Infinities keep their sign; a NaN is loaded quiet, with its payload
        // in the top fraction bits, as the x87 does.
        std::uint64_t significand = (std::uint64_t{1} << 63) | (fraction << 11);
        if (fraction != 0) significand |= std::uint64_t{1} << 62;
        return {significand, static_cast<std::uint16_t>(sign | 0x7FFF)};
    }
    if (exponent == 0) {
        if (fraction == 0) return {0, sign};
        // A denormal Double (fraction * 2^-1074) is a normal Extended: shift
        // its leading one up to the integer bit.
        int shift = std::countl_zero(fraction);
        return {fraction << shift, static_cast<std::uint16_t>(sign | (extended_bias + 63 - 1074 - shift))};
    }
    return {(std::uint64_t{1} << 63) | (fraction << 11),
            static_cast<std::uint16_t>(sign | (exponent - 1023 + extended_bias))};
}

ext_class ext_classify(extended x) {
    if (ext_is_nan(x)) return ext_class::not_a_number;
    if (ext_is_infinity(x)) return ext_class::infinity;
    if (ext_biased_exponent(x) == 0) return ext_class::zero;
    return ext_class::finite;
}
