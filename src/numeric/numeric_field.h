// SPDX-License-Identifier: MIT
// The syntax and decimal conversion of one numeric input field.
#pragma once
#include <cstddef>
#include <string_view>

#include "numeric/numeric_plain.h"

struct field_result {
    double value;
    std::size_t terminator;  // position of the terminator; line.size() for the end of the line
};

// Every field that is not a plain number that reads without failing: the
// general reader, and the raise_error of a failure.
[[gnu::noinline]] field_result read_numeric_field_general(std::string_view line, std::size_t position);

// Reads the field starting at position. A failure (Overflow, Type mismatch)
// is raised with raise_error.
//
// Inline, so that the input statement's loop over its fields runs the plain
// form without a call and without saving the registers the general reader
// needs; everything else leaves for the general reader at once.
[[gnu::always_inline]] inline field_result read_numeric_field(std::string_view line, std::size_t position) {
    const char* begin = line.data();
    const char* end = begin + line.size();
    const char* p = numeric_plain::skip_field_blanks(begin + (position < line.size() ? position : line.size()), end);
    numeric_scan plain;
    if (numeric_plain::scan_plain_decimal(p, end, begin, plain) && plain.failure == run_time_error::none) [[likely]]
        return {plain.value, plain.terminator};
    return read_numeric_field_general(line, position);
}
