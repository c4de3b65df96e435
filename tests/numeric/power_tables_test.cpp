// SPDX-License-Identifier: MIT
// Re-derives every power-of-ten entry with exact big integers, independently
// of the generator: the nearest 64-bit-significand value, ties to even.
#include <gmp.h>
#include <gtest/gtest.h>

#include "numeric/power_tables.h"

namespace {

// Rounds num / den (both positive) to a 64-bit significand, ties to even.
extended nearest_extended(const mpz_t num, const mpz_t den) {
    mpz_t q, r, a, b;
    mpz_inits(q, r, a, b, nullptr);
    // Pick the binary exponent s so that 2^63 <= num * 2^s / den < 2^64.
    long s = 63 - static_cast<long>(mpz_sizeinbase(num, 2)) + static_cast<long>(mpz_sizeinbase(den, 2));
    for (;;) {
        mpz_set(a, num);
        mpz_set(b, den);
        if (s >= 0) mpz_mul_2exp(a, a, static_cast<mp_bitcnt_t>(s)); else mpz_mul_2exp(b, b, static_cast<mp_bitcnt_t>(-s));
        mpz_fdiv_qr(q, r, a, b);
        std::size_t bits = mpz_sizeinbase(q, 2);
        if (bits == 64) break;
        s += bits < 64 ? 1 : -1;
    }
    mpz_mul_2exp(r, r, 1);
    int c = mpz_cmp(r, b);
    if (c > 0 || (c == 0 && mpz_odd_p(q))) mpz_add_ui(q, q, 1);
    if (mpz_sizeinbase(q, 2) == 65) {
        mpz_fdiv_q_2exp(q, q, 1);
        --s;
    }
    extended x{};
    mpz_export(&x.significand, nullptr, -1, sizeof x.significand, 0, 0, q);
    // value = significand * 2^-s = significand * 2^(E - bias - 63)
    x.sign_exponent = static_cast<std::uint16_t>(extended_bias + 63 - s);
    mpz_clears(q, r, a, b, nullptr);
    return x;
}

TEST(PowerTables, EveryEntryIsTheNearestExtended) {
    mpz_t power, one;
    mpz_inits(power, one, nullptr);
    mpz_set_ui(one, 1);
    for (int row = 0; row < power_table_size; ++row) {
        int k = power_table_exponent(row);
        mpz_ui_pow_ui(power, 10, static_cast<unsigned long>(k));
        extended up = nearest_extended(power, one);
        extended down = nearest_extended(one, power);
        EXPECT_EQ(powers_of_ten[row].positive.significand, up.significand) << "10^" << k;
        EXPECT_EQ(powers_of_ten[row].positive.sign_exponent, up.sign_exponent) << "10^" << k;
        EXPECT_EQ(powers_of_ten[row].negative.significand, down.significand) << "10^-" << k;
        EXPECT_EQ(powers_of_ten[row].negative.sign_exponent, down.sign_exponent) << "10^-" << k;
    }
    mpz_clears(power, one, nullptr);
}

TEST(PowerTables, RowsCoverEachOctalDigitOfTheExponent) {
    // |k| = o0 + 8 o1 + 64 o2 for every |k| the scalings meet (up to 346).
    for (int j = 0; j < 3; ++j) {
        int place = j == 0 ? 1 : j == 1 ? 8 : 64;
        for (int o = 1; o <= (j == 2 ? 5 : 7); ++o) {
            int row = power_table_row(j, o);
            ASSERT_GE(row, 0);
            ASSERT_LT(row, power_table_size);
            EXPECT_EQ(power_table_exponent(row), o * place) << "j=" << j << " o=" << o;
        }
    }
}

TEST(PowerTables, OneTenthIsTheCorrectionFactor) {
    // CCCCCCCCCCCCCCCDh * 2^-67, rounded up from 0.1.
    EXPECT_EQ(powers_of_ten[power_table_row(0, 1)].negative.significand, 0xCCCCCCCCCCCCCCCDu);
    EXPECT_EQ(powers_of_ten[power_table_row(0, 1)].negative.sign_exponent, 0x3FFB);
}

}  // namespace
