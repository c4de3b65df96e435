// SPDX-License-Identifier: MIT
// The pure numeric field reader: syntax, decimal and radix values, type
// suffixes. It reports a failure instead of raising it, so that it
// can be tested, fuzzed and timed on its own.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/run_time_errors.h"

struct numeric_scan {
    double value;            // +0 when the field failed
    std::size_t terminator;  // position of the first non-blank character after the field, or line.size()
    run_time_error failure;  // none, overflow or type_mismatch
};

// Reads one field starting at position (which may be line.size()).
numeric_scan scan_numeric_field(std::string_view line, std::size_t position);

// A radix number: p just after its "&", begin the start of the line.
numeric_scan scan_radix_number(const char* p, const char* end, const char* begin);
