// The scaling factors of decimal input, laid out by octal digit from the
// shared nearest-Extended powers of ten.
#include "numeric/decimal_scaling.h"

#include "numeric/power_tables.h"

namespace {

scaling_factor factor_of(extended x) {
    return {x.significand, ext_biased_exponent(x) - extended_bias};
}

scaling_tables build_scaling_tables() {
    scaling_tables tables{};
    for (int j = 0; j < 3; ++j) {
        tables.positive[j][0] = tables.negative[j][0] = {0x8000000000000000, 0};  // exactly 1
        for (int o = 1; o < 8; ++o) {
            if (j == 2 && o > 5) {  // |E| <= 346 never needs 384 or 448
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
