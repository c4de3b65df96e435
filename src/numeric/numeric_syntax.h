// The pure numeric field reader: syntax, decimal and radix values, type
// suffixes. It reports a failure by number instead of raising it, so that it
// can be tested, fuzzed and timed on its own.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

struct numeric_scan {
    double value;            // +0 when the field failed
    std::size_t terminator;  // position of the first non-blank character after the field, or line.size()
    std::uint16_t failure;   // 0, or the run-time error: 6 overflow, 13 type mismatch
};

constexpr std::uint16_t numeric_overflow = 6;
constexpr std::uint16_t numeric_type_mismatch = 13;

// Reads one field starting at position (which may be line.size()).
numeric_scan scan_numeric_field(std::string_view line, std::size_t position);

// The same without the shortcut for plain decimal numbers, so that tests and
// the fuzz target can hold the shortcut to the general reader.
numeric_scan scan_numeric_field_general(std::string_view line, std::size_t position);
