// SPDX-License-Identifier: MIT
// Exact Extended products and conversions against MPFR at 64 bits, which
// rounds by its own independent method.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

#include "numeric/exact_extended.h"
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

void expect_product(extended a, extended b) {
    extended want = reference_product(a, b);
    extended got = exact_multiply(a, b);
    EXPECT_EQ(got.significand, want.significand) << std::hex << a.significand << " * " << b.significand;
    EXPECT_EQ(got.sign_exponent, want.sign_exponent) << std::hex << a.significand << " * " << b.significand;
}

TEST(ExactMultiply, RoundingCasesAgreeWithMpfr) {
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

TEST(ExactMultiply, CarryIntoANewBinade) {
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

TEST(ExactMultiply, RandomOperandsAgreeWithMpfr) {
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
        extended got = exact_multiply(x, y);
        ASSERT_EQ(got.significand, want.significand) << std::hex << a << " * " << b;
        ASSERT_EQ(got.sign_exponent, want.sign_exponent) << std::hex << a << " * " << b;
    }
}

TEST(ExtFromUint64, IsExact) {
    const std::uint64_t cases[] = {1, 2, 3, 10, 100000000000000000, 999999999999999999, 0x8000000000000000,
                                   0xFFFFFFFFFFFFFFFF};
    for (std::uint64_t v : cases) {
        extended x = ext_from_uint64(v);
        mp64 m;
        set_extended(m, x);
        EXPECT_EQ(mpfr_cmp_ui(m.v, static_cast<unsigned long>(v)), 0) << v;
        EXPECT_TRUE(x.significand >> 63) << v;
    }
    EXPECT_EQ(ext_from_uint64(0), (extended{0, 0}));
}

std::uint64_t reference_double_bits(extended x) {
    mp64 m;
    set_extended(m, x);
    return std::bit_cast<std::uint64_t>(mpfr_get_d(m.v, MPFR_RNDN));
}

TEST(ExtToDoubleBits, BoundariesOfTheDoubleRange) {
    struct conversion {
        extended x;
        std::uint64_t bits;
    };
    const std::uint16_t bias = extended_bias;
    const conversion cases[] = {
        {{0x8000000000000000, bias}, 0x3FF0000000000000},                   // 1
        {{0x8000000000000400, bias}, 0x3FF0000000000000},                   // 1 + half an ulp: tie to even
        {{0x8000000000000C00, bias}, 0x3FF0000000000002},                   // 1 + 1.5 ulp: tie to even, up
        {{0x8000000000000401, bias}, 0x3FF0000000000001},                   // above the tie
        {{0xFFFFFFFFFFFFFC00, bias + 1023}, 0x7FF0000000000000},            // 2^1024 - 2^970: infinity
        {{0xFFFFFFFFFFFFFBFF, bias + 1023}, 0x7FEFFFFFFFFFFFFF},            // just below it
        {{0x8000000000000000, bias + 1024}, 0x7FF0000000000000},            // 2^1024
        {{0x8000000000000000, bias - 1022}, 0x0010000000000000},            // smallest normal
        {{0xFFFFFFFFFFFFF800, bias - 1023}, 0x0010000000000000},            // rounds up into it
        {{0x8000000000000000, bias - 1074}, 0x0000000000000001},            // smallest subnormal
        {{0x8000000000000000, bias - 1075}, 0x0000000000000000},            // half of it: tie to 0
        {{0x8000000000000001, bias - 1075}, 0x0000000000000001},            // above half
        {{0xC000000000000000, bias - 1074}, 0x0000000000000002},            // 1.5 units: tie to 2
        {{0x8000000000000000, bias - 2000}, 0x0000000000000000},            // far below
        {{0x8000000000000000, 0x8000 | (bias - 1074)}, 0x8000000000000001}, // sign kept
        {{0, 0x8000}, 0x8000000000000000},                                  // -0
        {{0x8000000000000000, 0x7FFF}, 0x7FF0000000000000},                 // infinity
        {{0xC000000000000000, 0xFFFF}, 0xFFF8000000000000},                 // the default NaN
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ext_to_double_bits(c.x), c.bits) << std::hex << c.x.significand << " " << c.x.sign_exponent;
        if (ext_biased_exponent(c.x) != 0x7FFF) {
            EXPECT_EQ(reference_double_bits(c.x), c.bits);
        }
    }
}

TEST(ExtToDoubleBits, RandomValuesAgreeWithMpfr) {
    std::mt19937_64 random(5);
    for (int i = 0; i < 200000; ++i) {
        std::uint64_t s = random() | 0x8000000000000000;
        if (i % 2 == 0) s &= ~((std::uint64_t{1} << (random() % 20)) - 1);  // exact and tied cases
        // Exponents around the whole Double range, subnormals and overflow included.
        auto e = static_cast<std::uint16_t>(extended_bias - 1100 + random() % 2200);
        extended x{s, static_cast<std::uint16_t>(e | (i % 3 == 0 ? 0x8000 : 0))};
        ASSERT_EQ(ext_to_double_bits(x), reference_double_bits(x)) << std::hex << s << " " << e;
    }
}

}  // namespace
