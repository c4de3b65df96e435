// SPDX-License-Identifier: MIT
// A numeric field read as the program reads it, but with every decimal
// value converted by the full Extended scaling alone, without the exact and
// the one-product tiers: what the tiers must give back bit for bit.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "numeric/decimal_number.h"
#include "numeric/numeric_syntax.h"

namespace test_support {

inline numeric_scan scan_with_full_scaling(std::string_view line, std::size_t position) {
    const char* begin = line.data();
    const char* end = begin + line.size();
    const char* p = skip_field_blanks(begin + (position < line.size() ? position : line.size()), end);
    if (p != end && *p == '&') return scan_radix_number(p + 1, end, begin);
    const decimal_number n = scan_decimal_number(p, end, begin);
    const numeric_scan tiers = decimal_number_value(n);
    // The suffix rules and a zero take no scaling.
    if (tiers.failure == run_time_error::type_mismatch || n.digits == 0) return tiers;
    const scaled_double scaled = scale_decimal_fully(n.digits, n.exponent);
    if (scaled.overflow) return {0.0, n.terminator, run_time_error::overflow};
    const std::uint64_t sign = n.negative ? 0x8000000000000000 : 0;
    return {std::bit_cast<double>(scaled.bits | sign), n.terminator, run_time_error::none};
}

}  // namespace test_support
