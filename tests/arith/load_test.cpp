// SPDX-License-Identifier: MIT
// The exact load of a Double into Extended, at the encodings where the two
// formats differ: denormal Doubles become normal Extended values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "arith/arith.h"

TEST(Load, EachDoubleBecomesTheSameValueInExtended) {
    const struct {
        double value;
        std::uint16_t sign_exponent;
        std::uint64_t significand;
    } cases[] = {
        {1.0, 0x3FFF, 0x8000000000000000u},
        {-2.5, 0xC000, 0xA000000000000000u},
        {0.0, 0x0000, 0},
        {-0.0, 0x8000, 0},
        {std::numeric_limits<double>::max(), 0x43FE, 0xFFFFFFFFFFFFF800u},
        {0x1p-1022, 0x3C01, 0x8000000000000000u},          // smallest normal Double
        {0x1p-1074, 0x3BCD, 0x8000000000000000u},          // smallest denormal
        {-0x3p-1074, 0xBBCE, 0xC000000000000000u},
        {0x1.ffffffffffffep-1023, 0x3C00, 0xFFFFFFFFFFFFF000u},  // largest denormal
        {std::numeric_limits<double>::infinity(), 0x7FFF, 0x8000000000000000u},
        {-std::numeric_limits<double>::infinity(), 0xFFFF, 0x8000000000000000u},
        {std::numeric_limits<double>::quiet_NaN(), 0x7FFF, 0xC000000000000000u},
    };
    for (auto c : cases) {
        extended x = arith::load(c.value);
        EXPECT_EQ(x.sign_exponent, c.sign_exponent) << c.value;
        EXPECT_EQ(x.significand, c.significand) << c.value;
    }
    // A signalling NaN arrives quiet, keeping its payload.
    extended s = arith::load(std::numeric_limits<double>::signaling_NaN());
    EXPECT_TRUE(ext_is_nan(s));
    EXPECT_NE(s.significand & (std::uint64_t{1} << 62), 0u);
}
