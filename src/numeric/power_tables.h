// SPDX-License-Identifier: MIT
// The nearest-Extended powers of ten shared by the number display form and
// decimal input scaling: 10^k and 10^-k for k = o * 8^j, j = 0, 1, 2.
#pragma once
#include "numeric/extended.h"

struct power_of_ten_pair {
    extended positive;  // nearest Extended to 10^k
    extended negative;  // nearest Extended to 10^-k
};

constexpr int power_table_size = 19;

// Rows: exponents 1..7, then 8..56 in steps of 8, then 64..320 in steps of 64.
extern const power_of_ten_pair powers_of_ten[power_table_size];

// Row of 10^(o * 8^j) for octal position j (0 to 2) and digit o (1 to 7; at most 5 for j = 2).
constexpr int power_table_row(int j, int o) { return j * 7 + o - 1; }

// The exponent a row stands for.
constexpr int power_table_exponent(int row) {
    return row < 7 ? row + 1 : row < 14 ? (row - 6) * 8 : (row - 13) * 64;
}
