// The syntax and decimal conversion of one numeric input field.
#pragma once
#include <cstddef>
#include <string_view>

struct field_result {
    double value;
    std::size_t terminator;  // position of the terminator; line.size() for the end of the line
};

// Reads the field starting at position. A failure (6 "Overflow", 13 "Type
// mismatch") is raised with raise_error.
field_result read_numeric_field(std::string_view line, std::size_t position);
