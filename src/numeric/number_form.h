// SPDX-License-Identifier: MIT
// The number display form of a Double, from exact 64-bit-significand arithmetic.
#pragma once
#include <cstdint>
#include <string_view>

struct number_text {
    // 2 to 23 characters are the form; the room behind them lets the layout
    // store whole blocks of digits and zeros, and the print statement add
    // its blank.
    char chars[40];
    std::uint8_t length;  // 2 to 23
    std::string_view view() const { return {chars, length}; }
};

// The display form without the trailing blank.
number_text format_double(double value);
