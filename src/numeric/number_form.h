// SPDX-License-Identifier: MIT
// The number display form of a Double, from exact 64-bit-significand arithmetic.
#pragma once
#include <cstdint>
#include <string_view>

struct digit_record {
    char sign;          // '-' or ' '
    char digits[16];    // d1 .. dn as '0'..'9'; d1 and dn not '0'
    int count;          // n, 1 to 16
    int point;          // k: |x| is about 0.d1...dn * 10^k
};

// For a finite, non-zero Double.
digit_record generate_digits(double value);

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
