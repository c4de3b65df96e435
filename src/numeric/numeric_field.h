// SPDX-License-Identifier: MIT
// The syntax and decimal conversion of one numeric input field.
#pragma once
#include <cstddef>
#include <string_view>

#include "core/errors.h"
#include "numeric/decimal_number.h"

struct field_result {
    double value;
    std::size_t terminator;  // position of the terminator; line.size() for the end of the line
};

// Reads the field starting at position. A failure (Overflow, Type mismatch)
// is raised with raise_error.
//
// Inline, so that the input statement's loop over its fields reads a
// decimal number without a call; a radix number and a failure leave it.
[[gnu::always_inline]] inline field_result read_numeric_field(std::string_view line, std::size_t position) {
    const char* begin = line.data();
    const char* end = begin + line.size();
    const char* p = skip_field_blanks(begin + (position < line.size() ? position : line.size()), end);
    numeric_scan scan = p != end && *p == '&' ? scan_radix_number(p + 1, end, begin)
                                              : decimal_number_value(scan_decimal_number(p, end, begin));
    if (scan.failure != run_time_error::none) [[unlikely]]
        raise_error(scan.failure);
    return {scan.value, scan.terminator};
}
