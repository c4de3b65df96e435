// SPDX-License-Identifier: MIT
// The one rounded product of two significands against MPFR at 64 bits,
// which rounds by its own independent method.
#include <gtest/gtest.h>

#include <random>

#include "numeric/exact_extended.h"
#include "numeric/extended.h"
#include "support/mpfr_number.h"

namespace {

using mp64 = test_support::mpfr_number;

void set_extended(mp64& m, extended x) {
    test_support::set_significand(m.v, x.significand, ext_biased_exponent(x) - extended_bias);
    if (ext_is_negative(x)) mpfr_neg(m.v, m.v, MPFR_RNDN);
}

extended get_extended(const mp64& m) {
    test_support::significand_and_exponent r = test_support::get_significand(m.v);
    auto sign = static_cast<std::uint16_t>(mpfr_signbit(m.v) ? 0x8000 : 0);
    return {r.significand, static_cast<std::uint16_t>(sign | (r.exponent + extended_bias))};
}

extended reference_product(extended a, extended b) {
    mp64 x, y, p;
    set_extended(x, a);
    set_extended(y, b);
    mpfr_mul(p.v, x.v, y.v, MPFR_RNDN);
    return get_extended(p);
}

// The product of two normal, finite Extended values as the display form
// and the decimal scaling form it: the rounded product of the significands,
// and the sum of the exponents raised by the binades the product rises.
extended product_of(extended a, extended b) {
    const significand_product p = multiply_significands(a.significand, b.significand);
    const int exponent = ext_biased_exponent(a) + ext_biased_exponent(b) - extended_bias + p.rise;
    const auto sign = static_cast<std::uint16_t>((a.sign_exponent ^ b.sign_exponent) & 0x8000);
    return {p.significand, static_cast<std::uint16_t>(sign | exponent)};
}

void expect_product(extended a, extended b) {
    extended want = reference_product(a, b);
    extended got = product_of(a, b);
    EXPECT_EQ(got.significand, want.significand) << std::hex << a.significand << " * " << b.significand;
    EXPECT_EQ(got.sign_exponent, want.sign_exponent) << std::hex << a.significand << " * " << b.significand;
}

TEST(SignificandProduct, RoundingCasesAgreeWithMpfr) {
    struct pair {
        std::uint64_t a, b;
    };
    const pair cases[] = {
        {0x8000000000000000, 0x8000000000000000},  // 1 * 1: exact, no shift
        {0xC000000000000000, 0x8000000000000001},  // tie, odd last bit: rounds up
        {0xC000000000000000, 0x8000000000000003},  // tie, even last bit: stays
        {0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF},  // product just below 2^128
        {0xFFFFFFFFFFFFFFFF, 0x8000000000000001},  // top bit 127 set, below half
        {0xAAAAAAAAAAAAAAAB, 0xC000000000000000},  // (2^65 + 1) * 2^62: just above 2^127
        {0xB504F333F9DE6484, 0xB504F333F9DE6484},  // about sqrt(2)^2: just below 2^127
        {0xB504F333F9DE6485, 0xB504F333F9DE6485},
        {0xCCCCCCCCCCCCCCCD, 0xA000000000000000},  // one tenth times ten
        {0xFFFFFFFFFFFFFFFF, 0xC000000000000001},
    };
    for (const auto& c : cases) {
        expect_product({c.a, 0x3FFF}, {c.b, 0x3FFF});
        expect_product({c.a, 0x4100}, {c.b, 0x3C00});
        expect_product({c.a, 0xBFFF}, {c.b, 0x3FFF});  // negative operand
    }
}

TEST(SignificandProduct, CarryIntoANewBinade) {
    // a = floor(2^127 / b) makes a * b fall just below 2^127; with the rest
    // above half of the last place, rounding carries to 2^64 after the shift.
    int carries = 0;
    for (std::uint64_t b = 0xFFFFFFFFFFFFFFFF; carries < 3 && b > 0xFFFFFFFFFFF00000; --b) {
        auto a = static_cast<std::uint64_t>((static_cast<unsigned __int128>(1) << 127) / b);
        // a is about 1 and b about 2: a carry gives exactly 2.
        if (reference_product({a, 0x3FFF}, {b, 0x3FFF}) == extended{0x8000000000000000, 0x4000}) {
            ++carries;
            expect_product({a, 0x3FFF}, {b, 0x3FFF});
        }
    }
    EXPECT_EQ(carries, 3);
}

TEST(SignificandProduct, RandomOperandsAgreeWithMpfr) {
    std::mt19937_64 random(42);
    for (int i = 0; i < 200000; ++i) {
        std::uint64_t a = random() | 0x8000000000000000;
        std::uint64_t b = random() | 0x8000000000000000;
        // Sparse low bits make exact and tied products common.
        if (i % 3 == 0) a &= ~((std::uint64_t{1} << (random() % 64)) - 1);
        if (i % 5 == 0) b &= ~((std::uint64_t{1} << (random() % 64)) - 1);
        auto ea = static_cast<std::uint16_t>(0x3F00 + random() % 0x200);
        auto eb = static_cast<std::uint16_t>(0x3F00 + random() % 0x200);
        extended x{a, ea}, y{b, eb};
        extended want = reference_product(x, y);
        extended got = product_of(x, y);
        ASSERT_EQ(got.significand, want.significand) << std::hex << a << " * " << b;
        ASSERT_EQ(got.sign_exponent, want.sign_exponent) << std::hex << a << " * " << b;
    }
}

}  // namespace
