// SPDX-License-Identifier: MIT
// The scaling factors of decimal input, laid out by octal digit from the
// shared nearest-Extended powers of ten.
#include "numeric/decimal_scaling.h"

#include "numeric/power_tables.h"

namespace {

// |E| reaches at most 5 * 64 + 7 * 8 + 7 = 383: the third octal digit of
// |E| never passes 5, so 10^384 and 10^448 are never needed.
constexpr int largest_top_digit = 5;
static_assert(-decimal_exponent_min <= largest_top_digit * 64 + 7 * 8 + 7 && decimal_exponent_max <= -decimal_exponent_min);
static_assert(power_table_row(2, largest_top_digit) == power_table_size - 1);

scaling_factor factor_of(extended x) {
    return {x.significand, ext_biased_exponent(x) - extended_bias};
}

scaling_tables build_scaling_tables() {
    scaling_tables tables{};
    for (int j = 0; j < 3; ++j) {
        tables.positive[j][0] = tables.negative[j][0] = {0x8000000000000000, 0};  // exactly 1
        for (int o = 1; o < 8; ++o) {
            if (j == 2 && o > largest_top_digit) {
                tables.positive[j][o] = tables.negative[j][o] = {0x8000000000000000, 0};
                continue;
            }
            const power_of_ten_pair& pair = powers_of_ten[power_table_row(j, o)];
            tables.positive[j][o] = factor_of(pair.positive);
            tables.negative[j][o] = factor_of(pair.negative);
        }
    }
    return tables;
}

}  // namespace

// powers_of_ten is constant-initialised, so it is ready before this runs.
const scaling_tables decimal_scaling_tables = build_scaling_tables();
