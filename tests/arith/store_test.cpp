// SPDX-License-Identifier: MIT
// The store of an Extended value into a Double on each back end, against
// MPFR's own rounding: the edges of the Double range, ties, subnormals, the
// sign, and random values over the whole range.
#include <gtest/gtest.h>

#include <bit>
#include <random>

#include "arith_support.h"
#include "support/mpfr_number.h"

using namespace arith;
using namespace arith_test;

namespace {

using mp64 = test_support::mpfr_number;

// The bits a store gives, its exception conditions aside (they are the
// inline operations' business and tested with them).
std::uint64_t stored_bits(const backend& b, extended x) {
    unsigned st = 0;
    return std::bit_cast<std::uint64_t>(b.store(x, st));
}

std::uint64_t reference_double_bits(extended x) {
    mp64 m;
    test_support::set_significand(m.v, x.significand, ext_biased_exponent(x) - extended_bias);
    if (ext_is_negative(x)) mpfr_neg(m.v, m.v, MPFR_RNDN);
    return std::bit_cast<std::uint64_t>(mpfr_get_d(m.v, MPFR_RNDN));
}

struct Store : testing::TestWithParam<const backend*> {};

TEST_P(Store, BoundariesOfTheDoubleRange) {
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
        EXPECT_EQ(stored_bits(*GetParam(), c.x), c.bits) << std::hex << c.x.significand << " " << c.x.sign_exponent;
        if (ext_biased_exponent(c.x) != 0x7FFF) {
            EXPECT_EQ(reference_double_bits(c.x), c.bits);
        }
    }
}

TEST_P(Store, RandomValuesAgreeWithMpfr) {
    std::mt19937_64 random(5);
    for (int i = 0; i < 200000; ++i) {
        std::uint64_t s = random() | 0x8000000000000000;
        if (i % 2 == 0) s &= ~((std::uint64_t{1} << (random() % 20)) - 1);  // exact and tied cases
        // Exponents around the whole Double range, subnormals and overflow included.
        auto e = static_cast<std::uint16_t>(extended_bias - 1100 + random() % 2200);
        extended x{s, static_cast<std::uint16_t>(e | (i % 3 == 0 ? 0x8000 : 0))};
        ASSERT_EQ(stored_bits(*GetParam(), x), reference_double_bits(x)) << std::hex << s << " " << e;
    }
}

INSTANTIATE_TEST_SUITE_P(EachBackEnd, Store, testing::ValuesIn(all_backends()),
                         [](const testing::TestParamInfo<const backend*>& p) { return backend_name(p.param); });

}  // namespace
