// SPDX-License-Identifier: MIT
// Decimal scaling against references built independently with GMP and MPFR:
// the factor tables, the rounded products, the rounding to Double, and many
// random decimal texts against both an exact model of the Extended scaling
// and the correctly rounded Double of their exact rational value.
#include <gmp.h>
#include <mpfr.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "numeric/decimal_powers.h"
#include "numeric/decimal_scaling.h"
#include "numeric/numeric_syntax.h"
#include "support/full_scaling.h"
#include "support/mpfr_number.h"
#include "support/raised.h"
#include "support/sweep.h"

namespace {

std::uint64_t double_bits(double d) { return std::bit_cast<std::uint64_t>(d); }

using ext_ref = test_support::mpfr_number;

// Nearest Extended to 10^k (negative: to 10^-k), from the exact integer or rational.
void nearest_power_of_ten(mpfr_t out, unsigned k, bool negative) {
    mpz_t p;
    mpz_init(p);
    mpz_ui_pow_ui(p, 10, k);
    if (negative) {
        mpq_t q;
        mpq_init(q);
        mpq_set_z(q, p);
        mpq_inv(q, q);
        mpfr_set_q(out, q, MPFR_RNDN);
        mpq_clear(q);
    } else {
        mpfr_set_z(out, p, MPFR_RNDN);
    }
    mpz_clear(p);
}

void set_extended(mpfr_t out, std::uint64_t significand, int exponent) {
    test_support::set_significand(out, significand, exponent);
}

// Significand and exponent of a 64-bit MPFR number in the layout of the scaling code.
scaled_extended to_scaled(const mpfr_t x) {
    test_support::significand_and_exponent r = test_support::get_significand(x);
    return {r.significand, static_cast<int>(r.exponent)};
}

const ext_ref& overflow_threshold() {
    static ext_ref t;
    static bool ready = [] {
        mpfr_set_ui_2exp(t.v, (std::uint64_t{1} << 54) - 1, 970, MPFR_RNDN);  // 2^1024 - 2^970, exact
        return true;
    }();
    (void)ready;
    return t;
}

// The Extended value rounded to Double the way MPFR does it (subnormals included), or overflow.
scaled_double double_of(const mpfr_t x) {
    if (mpfr_cmp(x, overflow_threshold().v) >= 0) return {0, true};
    return {double_bits(mpfr_get_d(x, MPFR_RNDN)), false};
}

// The rounding gives the bits of infinity where the value overflows.
std::uint64_t bits_or_infinity(scaled_double d) { return d.overflow ? 0x7FF0000000000000 : d.bits; }

// The exact model of the scaling: M, then one rounded product per octal digit of |E|.
scaled_double model_scale(std::uint64_t m, int e) {
    ext_ref x, factor;
    mpfr_set_ui(x.v, m, MPFR_RNDN);
    unsigned magnitude = static_cast<unsigned>(e < 0 ? -e : e);
    for (unsigned part : {magnitude % 8, magnitude / 8 % 8 * 8, magnitude / 64 * 64}) {
        if (part == 0) continue;
        nearest_power_of_ten(factor.v, part, e < 0);
        mpfr_mul(x.v, x.v, factor.v, MPFR_RNDN);
    }
    return double_of(x.v);
}

TEST(DecimalScaling, FactorTablesAreTheNearestExtendedPowersOfTen) {
    ext_ref ref;
    for (int j = 0; j < 3; ++j) {
        for (unsigned o = 0; o < 8; ++o) {
            for (bool negative : {false, true}) {
                const scaling_factor& f =
                    negative ? decimal_scaling_tables.negative[j][o] : decimal_scaling_tables.positive[j][o];
                unsigned k = o << (3 * j);
                SCOPED_TRACE("10^" + std::string(negative ? "-" : "") + std::to_string(k));
                if (o == 0 || k > 346) {  // unused rows and the zero digit multiply by exactly 1
                    EXPECT_EQ(f.significand, 0x8000000000000000u);
                    EXPECT_EQ(f.exponent, 0);
                    continue;
                }
                nearest_power_of_ten(ref.v, k, negative);
                scaled_extended want = to_scaled(ref.v);
                EXPECT_EQ(f.significand, want.significand);
                EXPECT_EQ(f.exponent, want.exponent);
            }
        }
    }
}

// The cut powers that let one product vouch for a result: 10^E must lie in
// [s, s + 1) * 2^(exponent - 63), with s a full 64-bit significand.
TEST(DecimalScaling, CutPowersOfTenBracketTheExactPowers) {
    mpz_t power, low, high, s;
    mpz_inits(power, low, high, s, nullptr);
    for (int e = decimal_exponent_min; e <= decimal_exponent_max; ++e) {
        SCOPED_TRACE("10^" + std::to_string(e));
        int index = e - decimal_exponent_min;
        std::uint64_t significand = decimal_power_significands[index];
        int exponent = decimal_power_exponents[index];
        ASSERT_NE(significand >> 63, 0u);
        mpz_import(s, 1, 1, sizeof significand, 0, 0, &significand);
        // Compare s * 2^(exponent - 63) <= 10^e < (s + 1) * 2^(exponent - 63), all scaled to integers.
        long binary = exponent - 63;
        mpz_ui_pow_ui(power, 10, static_cast<unsigned long>(e < 0 ? -e : e));
        mpz_set(low, s);
        mpz_add_ui(high, s, 1);
        if (e >= 0) {
            if (binary >= 0) {
                mpz_mul_2exp(low, low, static_cast<unsigned long>(binary));
                mpz_mul_2exp(high, high, static_cast<unsigned long>(binary));
            } else {
                mpz_mul_2exp(power, power, static_cast<unsigned long>(-binary));
            }
            EXPECT_LE(mpz_cmp(low, power), 0);
            EXPECT_GT(mpz_cmp(high, power), 0);
        } else {
            // 10^e = 1 / power: s * power <= 2^(63 - exponent) < (s + 1) * power.
            mpz_mul(low, low, power);
            mpz_mul(high, high, power);
            mpz_set_ui(power, 1);
            mpz_mul_2exp(power, power, static_cast<unsigned long>(-binary));
            EXPECT_LE(mpz_cmp(low, power), 0);
            EXPECT_GT(mpz_cmp(high, power), 0);
        }
    }
    mpz_clears(power, low, high, s, nullptr);
}

TEST(DecimalScaling, IntegersAreExact) {
    const std::uint64_t cases[] = {1, 2, 3, 10, 100000000000000000, 999999999999999999, 0x8000000000000000,
                                   0xFFFFFFFFFFFFFFFF};
    ext_ref m;
    for (std::uint64_t v : cases) {
        scaled_extended x = scaled_from_integer(v);
        set_extended(m.v, x.significand, x.exponent);
        EXPECT_EQ(mpfr_cmp_ui(m.v, static_cast<unsigned long>(v)), 0) << v;
        EXPECT_TRUE(x.significand >> 63) << v;
    }
}

TEST(DecimalScaling, ProductsRoundToNearestEven) {
    std::mt19937_64 rng(7);
    ext_ref a, b, p;
    for (int i = 0; i < 20000; ++i) {
        std::uint64_t sa = rng() | 0x8000000000000000, sb = rng() | 0x8000000000000000;
        if (i % 2 == 0) {
            // Odd A of 32 bits times odd B of 33 bits, shifted into place: the
            // product A * B * 2^63 is an exact tie whenever A * B needs 65 bits.
            sa = ((sa >> 32) | 1) << 32;
            sb = ((sb >> 31) | 1) << 31;
        }
        int ea = static_cast<int>(rng() % 2000) - 1000, eb = static_cast<int>(rng() % 2000) - 1000;
        scaled_extended got = scaling_multiply({sa, ea}, {sb, eb});
        set_extended(a.v, sa, ea);
        set_extended(b.v, sb, eb);
        mpfr_mul(p.v, a.v, b.v, MPFR_RNDN);
        scaled_extended want = to_scaled(p.v);
        ASSERT_EQ(got.significand, want.significand) << std::hex << sa << " * " << sb;
        ASSERT_EQ(got.exponent, want.exponent);
    }
}

TEST(DecimalScaling, RoundingToDoubleKeepsSubnormalsAndTheOverflowBound) {
    struct { std::uint64_t significand; int exponent; } edges[] = {
        {0xFFFFFFFFFFFFFC00, 1023}, {0xFFFFFFFFFFFFFBFF, 1023}, {0xFFFFFFFFFFFFF800, 1023},
        {0x8000000000000000, 1024}, {0x8000000000000000, -1022}, {0xFFFFFFFFFFFFFFFF, -1023},
        {0xFFFFFFFFFFFFF400, -1023}, {0x8000000000000000, -1074}, {0x8000000000000000, -1075},
        {0x8000000000000001, -1075}, {0xC000000000000000, -1074}, {0xFFFFFFFFFFFFFFFF, -1076},
        {0x8000000000000000, -1076}, {0x8000000000000000, -2000}, {0x8000000000000400, 0},
        {0x8000000000000C00, 0},     {0x8000000000000401, 0},     {0xFFFFFFFFFFFFFC00, 0},
    };
    ext_ref x;
    for (auto e : edges) {
        set_extended(x.v, e.significand, e.exponent);
        scaled_double want = double_of(x.v);
        double_rounding got = round_to_double(e.significand, e.exponent);
        EXPECT_EQ(got.overflow, want.overflow) << std::hex << e.significand << " " << std::dec << e.exponent;
        EXPECT_EQ(got.bits, bits_or_infinity(want)) << std::hex << e.significand << " " << std::dec << e.exponent;
    }
    // The bounds themselves, so that the reference is not trusted blindly.
    EXPECT_TRUE(round_to_double(0xFFFFFFFFFFFFFC00, 1023).overflow);
    EXPECT_EQ(round_to_double(0xFFFFFFFFFFFFFBFF, 1023).bits, 0x7FEFFFFFFFFFFFFFu);
    EXPECT_EQ(round_to_double(0x8000000000000000, -1074).bits, 1u);
    EXPECT_EQ(round_to_double(0x8000000000000000, -1075).bits, 0u);
    EXPECT_EQ(round_to_double(0xC000000000000000, -1074).bits, 2u);

    std::mt19937_64 rng(11);
    for (int i = 0; i < 20000; ++i) {
        std::uint64_t s = rng() | 0x8000000000000000;
        if (i % 3 == 0) s &= ~((std::uint64_t{1} << (rng() % 64)) - 1);  // ties and exact values
        int exponent = static_cast<int>(rng() % 2200) - 1150;
        set_extended(x.v, s, exponent);
        scaled_double want = double_of(x.v);
        double_rounding got = round_to_double(s, exponent);
        ASSERT_EQ(got.overflow, want.overflow) << std::hex << s << " " << std::dec << exponent;
        ASSERT_EQ(got.bits, bits_or_infinity(want)) << std::hex << s << " " << std::dec << exponent;
    }
}

// The one-product shortcut must give what the full scaling gives, or decline.
TEST(DecimalScaling, QuickScalingAgreesWithTheFullScaling) {
    std::mt19937_64 rng(3);
    int declined = 0;
    const int count = sweep_size(1000000);
    sweep_report report([&] {
        return formatted("  the one-product scaling declined %d of %d (%.2f%%)\n", declined, count,
                         100.0 * declined / count);
    });
    for (int i = 0; i < count; ++i) {
        std::uint64_t m = 100000000000000000 + rng() % 900000000000000000;
        if (i % 2) m -= m % 1000000000;  // short texts: trailing zeros
        int e = static_cast<int>(rng() % (decimal_exponent_max - decimal_exponent_min + 1)) + decimal_exponent_min;
        scaled_double full = scale_decimal_fully(m, e);
        scaled_double quick;
        if (!scale_decimal_quick({m, e}, quick)) {
            ++declined;
            continue;
        }
        ASSERT_EQ(quick.overflow, full.overflow) << m << "e" << e;
        ASSERT_EQ(quick.bits, full.bits) << m << "e" << e;
    }
    EXPECT_LT(declined, count / 4);  // subnormals and near-halfway values only
}

// --- Random decimal texts -----------------------------------------------

// The correctly rounded Double of a positive rational, subnormals included,
// by exact integer division; overflow when it would round to infinity.
scaled_double nearest_double(const mpq_t q) {
    if (mpq_sgn(q) == 0) return {0, false};
    mpz_t num, den, quotient, remainder;
    mpz_inits(num, den, quotient, remainder, nullptr);
    mpz_set(num, mpq_numref(q));
    mpz_set(den, mpq_denref(q));
    long e = static_cast<long>(mpz_sizeinbase(num, 2)) - static_cast<long>(mpz_sizeinbase(den, 2));
    // Make e = floor(log2 q).
    mpz_t lhs, rhs;
    mpz_inits(lhs, rhs, nullptr);
    auto compare_pow2 = [&](long exponent) {  // sign of q - 2^exponent
        mpz_set(lhs, num);
        mpz_set(rhs, den);
        if (exponent >= 0) mpz_mul_2exp(rhs, rhs, static_cast<unsigned long>(exponent));
        else mpz_mul_2exp(lhs, lhs, static_cast<unsigned long>(-exponent));
        return mpz_cmp(lhs, rhs);
    };
    while (compare_pow2(e) < 0) --e;
    while (compare_pow2(e + 1) >= 0) ++e;
    long scale = std::max(e - 52, -1074L);  // the weight of the last kept bit
    if (scale >= 0) mpz_mul_2exp(den, den, static_cast<unsigned long>(scale));
    else mpz_mul_2exp(num, num, static_cast<unsigned long>(-scale));
    mpz_fdiv_qr(quotient, remainder, num, den);
    mpz_mul_2exp(remainder, remainder, 1);
    int c = mpz_cmp(remainder, den);
    if (c > 0 || (c == 0 && mpz_odd_p(quotient))) mpz_add_ui(quotient, quotient, 1);
    double n = mpz_get_d(quotient);  // at most 2^53: exact
    mpz_clears(num, den, quotient, remainder, lhs, rhs, nullptr);
    if (scale > 971 || (scale == 971 && n >= 9007199254740992.0)) return {0, true};
    return {double_bits(std::ldexp(n, static_cast<int>(scale))), false};
}

// digits * 10^exponent as an exact rational.
void decimal_rational(mpq_t out, const std::string& digits, long exponent) {
    mpz_t n, p;
    mpz_inits(n, p, nullptr);
    mpz_set_str(n, digits.empty() ? "0" : digits.c_str(), 10);
    mpz_ui_pow_ui(p, 10, static_cast<unsigned long>(exponent < 0 ? -exponent : exponent));
    if (exponent >= 0) {
        mpz_mul(n, n, p);
        mpz_set_ui(p, 1);
    }
    mpq_set_num(out, n);
    mpq_set_den(out, p);
    mpq_canonicalize(out);
    mpz_clears(n, p, nullptr);
}

struct decimal_text {
    std::string text;
    std::string digits;  // the mantissa's digits, point removed
    long exponent;       // value = digits * 10^exponent
};

// Human and machine forms: short numbers, 17-digit round trips of random
// Doubles, long digit strings, exact halfway cases between Doubles, and
// values near the overflow and subnormal bounds.
decimal_text random_text(std::mt19937_64& rng) {
    auto pick = [&](std::uint64_t n) { return rng() % n; };
    char buffer[64];
    switch (pick(6)) {
        case 0: {  // a round trip of a random Double
            double d;
            do d = std::bit_cast<double>(rng() & 0x7FFFFFFFFFFFFFFF); while (!std::isfinite(d));
            std::snprintf(buffer, sizeof buffer, "%.17e", d);
            break;
        }
        case 1: {  // an odd integer between 2^53 and 2^63 scaled by a power of two: a tie
            std::uint64_t odd = (rng() >> (1 + pick(10))) | (std::uint64_t{1} << 53) | 1;
            std::snprintf(buffer, sizeof buffer, "%llu", static_cast<unsigned long long>(odd));
            break;
        }
        case 2: {  // near the top and the bottom of the range
            const char* heads[] = {"1.797693134862315", "2.225073858507201", "4.940656458412465", "2.470328229206232"};
            const int exps[] = {308, -308, -324, -324};
            int i = static_cast<int>(pick(4));
            std::snprintf(buffer, sizeof buffer, "%s%llue%d", heads[i], static_cast<unsigned long long>(pick(100000)),
                          exps[i] - static_cast<int>(pick(3)) + 1);
            break;
        }
        default: {  // random digits, point and exponent
            int length = static_cast<int>(1 + pick(pick(4) == 0 ? 30 : 17));
            std::string digits;
            int zeros = pick(4) == 0 ? static_cast<int>(pick(6)) : 0;
            digits.append(static_cast<std::size_t>(zeros), '0');
            for (int i = 0; i < length; ++i) digits += static_cast<char>('0' + pick(10));
            std::size_t point = pick(digits.size() + 1);
            std::string text = digits.substr(0, point) + "." + digits.substr(point);
            if (pick(3) != 0) {
                text += 'e';
                text += std::to_string(static_cast<int>(pick(680)) - 350);
            }
            std::snprintf(buffer, sizeof buffer, "%s", text.c_str());
            break;
        }
    }
    // Split the text back into digits and exponent, independently of the reader.
    std::string text = buffer, digits;
    long exponent = 0, fraction = 0;
    bool in_fraction = false;
    std::size_t i = 0;
    for (; i < text.size() && text[i] != 'e'; ++i) {
        if (text[i] == '.') in_fraction = true;
        else {
            digits += text[i];
            if (in_fraction) ++fraction;
        }
    }
    if (i < text.size()) exponent = std::stol(text.substr(i + 1));
    return {text, digits, exponent - fraction};
}

TEST(DecimalScaling, RandomTextsMatchTheExactModelOfBothRoundings) {
    std::mt19937_64 rng(2026);
    const int count = sweep_size(200000);
    int nonzero = 0, moved = 0, moved_short = 0, short_texts = 0, truncated = 0, truncated_moved = 0;
    sweep_report report([&] {
        return formatted("  %d nonzero texts: %d (%.3f%%) one unit from the nearest Double of their first 18 digits "
                         "(%d of %d texts of at most 17 digits); %d of %d texts with dropped digits differ from the "
                         "nearest Double of all their digits\n",
                         nonzero, moved, 100.0 * moved / nonzero, moved_short, short_texts, truncated_moved, truncated);
    });
    mpq_t exact, cut;
    mpq_inits(exact, cut, nullptr);
    for (int n = 0; n < count; ++n) {
        decimal_text t = random_text(rng);
        bool negative = rng() % 4 == 0;
        std::string text = (negative ? "-" : "") + t.text;
        SCOPED_TRACE(text);

        numeric_scan scan = scan_numeric_field(text, 0), general = test_support::scan_with_full_scaling(text, 0);
        ASSERT_EQ(scan.terminator, text.size());
        ASSERT_EQ(double_bits(scan.value), double_bits(general.value));
        ASSERT_EQ(scan.failure, general.failure);

        std::size_t first = t.digits.find_first_not_of('0');
        if (first == std::string::npos) {
            ASSERT_EQ(scan.failure, run_time_error::none);
            ASSERT_EQ(double_bits(scan.value), 0u);  // +0, whatever the sign
            continue;
        }
        ++nonzero;
        std::string significant = t.digits.substr(first);
        std::string kept = significant.substr(0, 18);
        long dropped = static_cast<long>(significant.size() - kept.size());
        long e = t.exponent + static_cast<long>(significant.size()) - 18;
        std::uint64_t m = std::stoull(kept + std::string(18 - kept.size(), '0'));
        scaled_double model = model_scale(m, static_cast<int>(std::clamp(e, -346L, 314L)));

        // The reader follows the model bit for bit.
        if (model.overflow) {
            ASSERT_EQ(scan.failure, run_time_error::overflow);
        } else {
            ASSERT_EQ(scan.failure, run_time_error::none);
            std::uint64_t sign = negative ? 0x8000000000000000 : 0;
            ASSERT_EQ(double_bits(scan.value), model.bits | sign) << std::hex << double_bits(scan.value) << " " << model.bits;
        }

        // Against the correctly rounded value of what the model reads (the
        // first 18 digits): the Extended steps may move it by one unit, and
        // infinity is one unit above the largest Double.
        decimal_rational(cut, kept, t.exponent + dropped);
        scaled_double correct = nearest_double(cut);
        constexpr std::uint64_t infinity = 0x7FF0000000000000;
        std::uint64_t want = correct.overflow ? infinity : correct.bits;
        std::uint64_t got = model.overflow ? infinity : model.bits;
        if (want != got) {
            ++moved;
            if (significant.size() <= 17) ++moved_short;
            std::uint64_t gap = want > got ? want - got : got - want;
            ASSERT_EQ(gap, 1u) << "more than one unit from the nearest Double";
        }
        if (significant.size() <= 17) ++short_texts;
        if (dropped > 0) {
            ++truncated;
            decimal_rational(exact, t.digits, t.exponent);
            scaled_double full = nearest_double(exact);
            if (full.overflow != model.overflow || full.bits != model.bits) ++truncated_moved;
        }
    }
    mpq_clears(exact, cut, nullptr);
    EXPECT_LT(moved, nonzero / 100);  // two roundings move only a few results
    EXPECT_GT(nonzero, count / 2);
}

// Blanks inside a decimal number change nothing.
TEST(DecimalScaling, BlanksInsideANumberAreIgnored) {
    std::mt19937_64 rng(5);
    for (int n = 0; n < 5000; ++n) {
        std::string text = random_text(rng).text, spaced;
        for (char c : text) {
            if (rng() % 3 == 0) spaced += " \r\t"[rng() % 3];
            spaced += c;
        }
        numeric_scan unspaced = scan_numeric_field(text, 0), blanks = scan_numeric_field(spaced, 0);
        ASSERT_EQ(double_bits(unspaced.value), double_bits(blanks.value)) << '"' << spaced << '"';
        ASSERT_EQ(unspaced.failure, blanks.failure);
        ASSERT_EQ(blanks.terminator, spaced.size());
    }
}

}  // namespace
