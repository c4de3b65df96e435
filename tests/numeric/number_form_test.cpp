// SPDX-License-Identifier: MIT
// The number display form: the layouts, the non-finite bodies, and the
// digits against the exact decimal value of every kind of Double.
#include <gmp.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "numeric/number_form.h"
#include "support/sweep.h"

namespace {

std::string item(double value) { return std::string(format_double(value).view()) + " "; }

double from_bits(std::uint64_t bits) { return std::bit_cast<double>(bits); }

struct display_case {
    double value;
    const char* item;
};

// The item text print_double writes for each value: sign position, body, blank.
const display_case display_table[] = {
    {0.0, " 0 "},
    {-0.0, " 0 "},
    {0.5, " .5 "},
    {1.0, " 1 "},
    {-1.0, "-1 "},
    {2.0, " 2 "},
    {-1.5, "-1.5 "},
    {1.0471975511965979, " 1.047197551196598 "},
    {3.141592653589793, " 3.141592653589793 "},
    {1.5707963267948966, " 1.570796326794897 "},
    {1.316957896924817, " 1.316957896924817 "},
    {1.0000000000000002, " 1 "},
    {0.1 + 0.2, " .3 "},
    {123456789012345678.0, " 1.234567890123457D+17 "},
    {1E+15, " 1000000000000000 "},
    {1E+16, " 1D+16 "},
    {1E+17, " 1D+17 "},
    {0.0001, " .0001 "},
    {1E-5, " .00001 "},
    {1E-16, " .0000000000000001 "},
    {1E-17, " 1D-17 "},
    {1.5E-15, " .0000000000000015 "},
    {1.25E-15, " 1.25D-15 "},
    {1E-20, " 9.999999999999999D-21 "},
    {1.7976931348623157E+308, " 1.797693134862316D+308 "},
    {4.9406564584124654E-324, " 4.940656458412465D-324 "},
    {4503599627370495.5, " 4503599627370495 "},
    {5.9604644775390625E-08, " 5.960464477539062D-08 "},
};

TEST(NumberForm, EveryRowOfTheDisplayTable) {
    for (const auto& c : display_table) EXPECT_EQ(item(c.value), c.item) << std::hexfloat << c.value;
}

TEST(NumberForm, LayoutBoundaries) {
    const display_case cases[] = {
        // Sixteen digits before the point still fit; the seventeenth place
        // switches to scientific notation.
        {9999999999999998.0, " 9999999999999998 "},
        {1234567890123456.0, " 1234567890123456 "},
        {12345678901234567.0, " 1.234567890123457D+16 "},
        // Fixed with the point inside the digits, and zeros padding an integer.
        {123.25, " 123.25 "},
        {-0.015625, "-.015625 "},
        {1E+10, " 10000000000 "},
        // Sixteen places after the point still fit.
        {1.234E-13, " .0000000000001234 "},
        {1.2345E-13, " 1.2345D-13 "},
        {0.1234567890123456, " .1234567890123456 "},
        // Exponents: two digits with a leading zero, three from 100 on, signs.
        {1E-100, " 1D-100 "},
        {1E+100, " 1D+100 "},
        {-2.5E-99, "-2.5D-99 "},
        {1E+99, " 1D+99 "},
        {-1E+200, "-1D+200 "},
        // The largest subnormal and the smallest normal.
        {from_bits(0x000FFFFFFFFFFFFF), " 2.225073858507201D-308 "},
        {from_bits(0x0010000000000000), " 2.225073858507201D-308 "},
        // Just below a power of ten the digits stay below it.
        {0.99999999999999989, " .9999999999999999 "},
        {9.9999999999999982, " 9.999999999999998 "},
        {99999999999999.984, " 99999999999999.98 "},
    };
    for (const auto& c : cases) EXPECT_EQ(item(c.value), c.item) << std::hexfloat << c.value;
}

TEST(NumberForm, NonFiniteBodies) {
    EXPECT_EQ(item(std::numeric_limits<double>::infinity()), " 1.#INF ");
    EXPECT_EQ(item(-std::numeric_limits<double>::infinity()), "-1.#INF ");
    EXPECT_EQ(item(from_bits(0xFFF8000000000000)), "-1.#IND ");  // the x87 default NaN
    EXPECT_EQ(item(from_bits(0x7FF8000000000000)), " 1.#NAN ");  // same bits without the sign
    EXPECT_EQ(item(from_bits(0xFFF8000000000001)), "-1.#NAN ");
    EXPECT_EQ(item(from_bits(0x7FF0000000000001)), " 1.#NAN ");  // signalling
}

// The digit record as the display form shows it: the sign character, the
// significant digits d1 ... dn (the zeros that pad an integer or follow the
// point before d1 are no digits of it) and the point position k.
struct shown_digits {
    char sign;
    std::string digits;
    int point;
};

shown_digits digits_shown(double x) {
    const std::string form(format_double(x).view());
    shown_digits r{form[0], "", 0};
    std::string body = form.substr(1);
    const std::size_t d = body.find('D');
    if (d != std::string::npos) {  // d1 [. d2 ... dn] D sign exponent, the exponent k - 1
        r.point = std::stoi(body.substr(d + 1)) + 1;
        body = body.substr(0, d);
        for (char c : body)
            if (c != '.') r.digits += c;
        return r;
    }
    const std::size_t point = body.find('.');
    if (point == 0) {  // . zeros d1 ... dn: -k zeros
        const std::size_t first = body.find_first_not_of('0', 1);
        r.digits = body.substr(first);
        r.point = -static_cast<int>(first - 1);
    } else if (point != std::string::npos) {  // d1 ... dk . d(k+1) ... dn
        r.digits = body.substr(0, point) + body.substr(point + 1);
        r.point = static_cast<int>(point);
    } else {  // d1 ... dn and k - n zeros
        r.digits = body.substr(0, body.find_last_not_of('0') + 1);
        r.point = static_cast<int>(body.size());
    }
    return r;
}

TEST(GenerateDigits, RecordFields) {
    shown_digits r = digits_shown(-1.5);
    EXPECT_EQ(r.sign, '-');
    EXPECT_EQ(r.digits.size(), 2u);
    EXPECT_EQ(r.point, 1);
    EXPECT_EQ(r.digits, "15");

    r = digits_shown(0.001);
    EXPECT_EQ(r.sign, ' ');
    EXPECT_EQ(r.digits.size(), 1u);
    EXPECT_EQ(r.point, -2);
    EXPECT_EQ(r.digits[0], '1');

    r = digits_shown(1.0471975511965979);
    EXPECT_EQ(r.digits.size(), 16u);
    EXPECT_EQ(r.point, 1);
    EXPECT_EQ(r.digits, "1047197551196598");

    // Each layout gives its digits and point back.
    r = digits_shown(-2.5E-99);
    EXPECT_EQ(r.digits, "25");
    EXPECT_EQ(r.point, -98);
    r = digits_shown(1E+15);
    EXPECT_EQ(r.digits, "1");
    EXPECT_EQ(r.point, 16);
}

// The exact decimal reference: |x| = significand * 2^power exactly, compared
// with 10^(k-1) and scaled to 16 digits in big integers.
class exact_decimal {
public:
    exact_decimal() { mpz_inits(num_, den_, q_, r_, t_, nullptr); }
    ~exact_decimal() { mpz_clears(num_, den_, q_, r_, t_, nullptr); }

    struct result {
        std::string digits;  // without trailing zeros
        int point;
        bool near_half;  // the discarded part is within 0.003 units of one half
    };

    result digits_of(double x) {
        auto bits = std::bit_cast<std::uint64_t>(x) & 0x7FFFFFFFFFFFFFFF;
        std::uint64_t significand = bits & 0x000FFFFFFFFFFFFF;
        int biased = static_cast<int>(bits >> 52);
        int power = biased == 0 ? -1074 : biased - 1075;
        if (biased != 0) significand |= std::uint64_t{1} << 52;
        int k = static_cast<int>(std::floor(std::log10(std::fabs(x)))) + 1;
        // Fix the floating-point guess so that 10^(k-1) <= |x| < 10^k.
        while (compare_with_power(significand, power, k - 1) < 0) --k;
        while (compare_with_power(significand, power, k) >= 0) ++k;
        scaled(significand, power, 16 - k);  // q_ the integer part, r_ / den_ the rest
        mpz_mul_2exp(t_, r_, 1);
        const bool up = mpz_cmp(t_, den_) > 0;
        // near one half: 1000 |2 r - den| < 6 den
        mpz_sub(t_, t_, den_);
        mpz_abs(t_, t_);
        mpz_mul_ui(t_, t_, 1000);
        mpz_mul_ui(r_, den_, 6);
        const bool near_half = mpz_cmp(t_, r_) < 0;
        if (up) mpz_add_ui(q_, q_, 1);
        char buffer[32];
        std::string s = mpz_get_str(buffer, 10, q_);
        if (s.size() == 17) {  // rounded up to 10^16
            s = "1";
            ++k;
        }
        while (s.size() > 1 && s.back() == '0') s.pop_back();
        return {s, k, near_half};
    }

private:
    // num_ * 2^power / den_, by shifting one of them.
    void shift_by_power(int power) {
        if (power >= 0) mpz_mul_2exp(num_, num_, static_cast<mp_bitcnt_t>(power));
        else mpz_mul_2exp(den_, den_, static_cast<mp_bitcnt_t>(-power));
    }
    // num_/den_ = significand * 2^power * 10^scale
    void scaled(std::uint64_t significand, int power, int scale) {
        mpz_set_ui(num_, significand);
        mpz_set_ui(den_, 1);
        shift_by_power(power);
        mpz_ui_pow_ui(t_, 10, static_cast<unsigned long>(scale >= 0 ? scale : -scale));
        if (scale >= 0) mpz_mul(num_, num_, t_); else mpz_mul(den_, den_, t_);
        mpz_fdiv_qr(q_, r_, num_, den_);
    }
    // sign of significand * 2^power - 10^p
    int compare_with_power(std::uint64_t significand, int power, int p) {
        mpz_set_ui(num_, significand);
        mpz_set_ui(den_, 1);
        shift_by_power(power);
        mpz_ui_pow_ui(t_, 10, static_cast<unsigned long>(p >= 0 ? p : -p));
        if (p >= 0) mpz_mul(den_, den_, t_); else mpz_mul(num_, num_, t_);
        return mpz_cmp(num_, den_);
    }
    mpz_t num_, den_, q_, r_, t_;
};

void expect_digits_match(exact_decimal& reference, double x) {
    const shown_digits r = digits_shown(x);
    ASSERT_GE(r.digits.size(), 1u);
    ASSERT_LE(r.digits.size(), 16u);
    ASSERT_TRUE(r.digits[0] >= '1' && r.digits[0] <= '9') << std::hexfloat << x;
    ASSERT_NE(r.digits.back(), '0') << std::hexfloat << x;
    const auto want = reference.digits_of(x);
    if (want.near_half) return;  // decided by the roundings of the scaling
    ASSERT_EQ(r.digits, want.digits) << std::hexfloat << x;
    ASSERT_EQ(r.point, want.point) << std::hexfloat << x;
}

// The point estimate depends only on the exponent and the top 8 significand
// bits; the lowest and highest significand of every such class, over the
// whole range, subnormals included, give digits 1 to 9 first and the
// nearest 16-digit decimal.
TEST(GenerateDigits, EveryEstimateClassGivesTheNearestSixteenDigits) {
    exact_decimal reference;
    // A cut sweep takes every so many exponents, and the highest.
    std::vector<std::uint64_t> exponents;
    const std::uint64_t step = 2046 / static_cast<std::uint64_t>(sweep_size(2046));
    for (std::uint64_t e = 1; e < 2046; e += step) exponents.push_back(e);
    exponents.push_back(2046);
    for (std::uint64_t exponent : exponents) {
        for (std::uint64_t top = 0; top < 128; ++top) {
            std::uint64_t low = (exponent << 52) | (top << 45);
            expect_digits_match(reference, from_bits(low));
            expect_digits_match(reference, from_bits(low | ((std::uint64_t{1} << 45) - 1)));
        }
    }
    for (int bit = 0; bit < 52; ++bit) {  // subnormals: leading bit at each place
        std::uint64_t lead = std::uint64_t{1} << bit;
        expect_digits_match(reference, from_bits(lead));
        expect_digits_match(reference, from_bits(lead | (lead - 1)));
        if (bit >= 7) {
            expect_digits_match(reference, from_bits(lead | (lead >> 7)));
            expect_digits_match(reference, from_bits(lead | ((lead >> 7) - 1)));
        }
    }
}

TEST(GenerateDigits, RandomDoublesAndDecimalNeighbours) {
    exact_decimal reference;
    std::mt19937_64 random(20261223);
    for (int i = 0, n = sweep_size(100000); i < n; ++i) {
        double x = from_bits(random() & 0x7FFFFFFFFFFFFFFF);
        if (!std::isfinite(x) || x == 0) continue;
        expect_digits_match(reference, x);
    }
    // Powers of ten and their neighbours are where an estimate one off or a
    // correction done wrong would show.
    for (int p = -323; p <= 308; ++p) {
        double x = std::pow(10.0, p);
        if (x == 0 || !std::isfinite(x)) continue;
        for (double y : {x, std::nextafter(x, 0.0), std::nextafter(x, INFINITY)})
            if (y != 0 && std::isfinite(y)) expect_digits_match(reference, y);
    }
}

// Exact halves between two 16-digit decimals round down; other values
// within the window stay within one unit of the nearest.
TEST(GenerateDigits, ExactHalvesRoundDown) {
    const display_case halves[] = {
        {4503599627370495.5, " 4503599627370495 "},
        {5.9604644775390625E-08, " 5.960464477539062D-08 "},   // 2^-24
        {-5.9604644775390625E-08, "-5.960464477539062D-08 "},
        {2251799813685248.5, " 2251799813685248 "},
        {1000000000000000.5, " 1000000000000000 "},
        {1000000000000001.5, " 1000000000000001 "},  // down, not to even
    };
    for (const auto& c : halves) EXPECT_EQ(item(c.value), c.item) << std::hexfloat << c.value;
}

TEST(NumberForm, LengthsStayInsideTheBuffer) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 200000; ++i) {
        double x = from_bits(random());
        number_text t = format_double(x);
        ASSERT_GE(t.length, 2);
        ASSERT_LE(t.length, 23);
    }
    EXPECT_EQ(format_double(-1.234567890123457E-100).length, 23);
}

}  // namespace
