// SPDX-License-Identifier: MIT
// The plain form of a decimal number, read without the general reader's
// bookkeeping: the shortcut that most fields take. Inline, so that the field
// reader runs it without a call; anything it does not take goes to the
// general reader (scan_numeric_field).
#pragma once
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "numeric/decimal_scaling.h"
#include "numeric/numeric_syntax.h"

namespace numeric_plain {

// Between fields: space, tab and line feed. Inside a decimal number a carriage
// return is a blank as well.
inline bool is_field_blank(unsigned char c) {
    // One test instead of three, on the path of every field.
    constexpr std::uint64_t set = (1ULL << ' ') | (1ULL << '\t') | (1ULL << '\n');
    return (c < 64) & static_cast<bool>((set >> (c & 63)) & 1);
}
inline bool is_number_blank(unsigned char c) { return is_field_blank(c) || c == '\r'; }

inline bool is_suffix(unsigned char c) { return c == '!' || c == '#' || c == '%' || c == '&'; }

inline constexpr std::uint64_t powers_of_ten_u64[19] = {
    1,
    10,
    100,
    1000,
    10000,
    100000,
    1000000,
    10000000,
    100000000,
    1000000000,
    10000000000,
    100000000000,
    1000000000000,
    10000000000000,
    100000000000000,
    1000000000000000,
    10000000000000000,
    100000000000000000,
    1000000000000000000,
};

constexpr int significant_digits = 18;
constexpr std::int64_t exponent_saturation = 32767;

// Eight ASCII digits in one little-endian word, or false when any byte is not a digit.
inline bool eight_digits(const char* p, std::uint64_t& value) {
    std::uint64_t word;
    __builtin_memcpy(&word, p, 8);
    if constexpr (std::endian::native != std::endian::little) return false;
    std::uint64_t low = word - 0x3030303030303030;        // '0' in every byte
    std::uint64_t high = word + 0x4646464646464646;       // carries into bit 7 for bytes above '9'
    if ((low | high) & 0x8080808080808080) return false;  // a byte below '0' or above '9'
    // Pairwise combine: digits -> pairs -> quads -> eight.
    low = (low * 10) + (low >> 8);
    low = (((low & 0x000000FF000000FF) * (100 + (1000000ULL << 32))) +
           (((low >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32)))) >>
          32;
    value = static_cast<std::uint32_t>(low);
    return true;
}

// How many decimal digits a nonzero value has.
inline int decimal_length(std::uint64_t v) {
    int guess = ((64 - std::countl_zero(v)) * 1233) >> 12;  // 1233 / 4096 is just above log10(2)
    return guess + (guess < 19 && v >= powers_of_ten_u64[guess]);
}

inline bool is_digit(unsigned char c) { return static_cast<unsigned>(c - '0') < 10; }

// Characters that would carry a number on past where the plain form stops:
// blanks, a point, a type suffix.
inline bool continues_number(unsigned char c) {
    constexpr std::uint64_t set = (1ULL << ' ') | (1ULL << '\t') | (1ULL << '\n') | (1ULL << '\r') | (1ULL << '.') |
                                  (1ULL << '!') | (1ULL << '#') | (1ULL << '%') | (1ULL << '&');
    return c < 64 && ((set >> c) & 1);
}

// Values that are Doubles exactly: the Extended scaling stays within 6 units
// of its 64-bit significand of them, far closer than the halfway points a
// Double's rounding turns on, so it gives them exactly. For n * 10^k with
// |k| <= 22 such a value is recognised, and formed, with exact operations.
constexpr int exact_power_max = 22;  // 5^22 < 2^53
constexpr std::uint64_t exact_integer_max = std::uint64_t{1} << 53;

// One row per k in -22..22, so that every k takes the same steps: n * 10^k
// is q * scale with q = n * multiplier (modulo 2^64), and it is a Double
// exactly when q <= limit. For k > 0 the multiplier is 1 and the limit keeps
// n * 5^k within 2^53; for k <= 0 the multiplier is the inverse of 5^-k,
// which gives n / 5^-k when that divides and a number above the limit when
// it does not.
struct exact_power {
    std::uint64_t multiplier;
    std::uint64_t limit;
    double scale;  // 10^k for k > 0, 2^k for k <= 0; exact
};

constexpr std::array<exact_power, 2 * exact_power_max + 1> make_exact_powers() {
    std::array<exact_power, 2 * exact_power_max + 1> table{};
    std::uint64_t five = 1;
    double ten = 1.0, half = 1.0;
    constexpr auto middle = static_cast<std::size_t>(exact_power_max);  // the row of 10^0
    for (std::size_t k = 0; k <= middle; ++k) {
        std::uint64_t inverse = five;  // Newton's iteration for the inverse of an odd number modulo 2^64
        for (int i = 0; i < 6; ++i) inverse *= 2 - five * inverse;
        // n is a multiple of 5^k exactly when n * inverse <= (2^64 - 1) / 5^k.
        std::uint64_t multiple_limit = ~std::uint64_t{0} / five;
        table[middle - k] = {inverse, multiple_limit < exact_integer_max ? multiple_limit : exact_integer_max,
                                      half};
        if (k > 0) table[middle + k] = {1, exact_integer_max / five, ten};
        five *= 5;
        ten *= 10.0;  // exact: 10^k has at most 52 significant bits here
        half *= 0.5;
    }
    return table;
}
inline constexpr auto exact_powers = make_exact_powers();
constexpr bool exact_powers_hold() {
    std::uint64_t five = 1;
    constexpr auto middle = static_cast<std::size_t>(exact_power_max);
    for (std::size_t k = 0; k <= middle; ++k, five *= 5)
        if (five * exact_powers[middle - k].multiplier != 1) return false;
    return true;
}
static_assert(exact_powers_hold());

// n * 10^k as a Double, negated when asked, when it is one exactly. The
// sign goes in before the conversion, so that the value stays in a
// floating-point register.
inline bool exact_double(std::uint64_t n, std::int64_t k, bool negative, double& out) {
    // One test that machine-written numbers, with their wide exponents, fail alike.
    std::uint64_t row = static_cast<std::uint64_t>(k + exact_power_max);
    if (row > 2 * exact_power_max) return false;
    const exact_power& p = exact_powers[row];
    std::uint64_t q = n * p.multiplier;
    if (q > p.limit) return false;
    // Negated without a branch: typed signs follow no pattern.
    std::uint64_t flip = 0 - static_cast<std::uint64_t>(negative);
    out = static_cast<double>(static_cast<std::int64_t>((q ^ flip) + (flip & 1))) * p.scale;
    return true;
}

// Appends the digits from p on to digits; returns where they end.
inline const char* add_digits(const char* p, const char* end, std::uint64_t& digits) {
    for (; p != end; ++p) {
        unsigned d = static_cast<unsigned char>(*p) - unsigned{'0'};
        if (d > 9) break;
        digits = digits * 10 + d;
    }
    return p;
}

// digits * 10^k (digits nonzero, below 10^18) by the full Extended scaling:
// the few values the quick scaling cannot vouch for. Out of line, so that
// the callers' loops stay small.
[[gnu::noinline, gnu::cold]] inline scaled_double scale_plain_fully(std::uint64_t digits, std::int64_t k) {
    int length = decimal_length(digits);
    std::int64_t e = k - (significant_digits - length);
    e = e < decimal_exponent_min ? decimal_exponent_min : e > decimal_exponent_max ? decimal_exponent_max : e;
    return extended_to_double(
        scale_decimal_extended({digits * powers_of_ten_u64[significant_digits - length], static_cast<int>(e)}));
}

// Most typed and all machine-written numbers take the plain form: a sign,
// at most 18 significant digits with at most one point, an exponent, and no
// blank or suffix. That form needs none of the general reader's bookkeeping;
// anything else (or nothing read) returns false, and the general reader
// starts over from the same place.
[[gnu::always_inline]] inline bool scan_plain_decimal(const char* p, const char* end, const char* begin, numeric_scan& out) {
    // Signs without branches: random signs would defeat the predictor.
    unsigned char first = p != end ? static_cast<unsigned char>(*p) : 0;
    bool negative = first == '-';
    p += negative | (first == '+');
    std::uint64_t digits = 0;  // wraps with more than 19 digits, which go to the general reader
    const char* integer_start = p;
    std::uint64_t eight;
    // Eight digits at a time only where a second digit suggests a long integer part.
    while (end - p >= 8 && is_digit(static_cast<unsigned char>(p[1])) && eight_digits(p, eight)) {
        digits = digits * 100000000 + eight;
        p += 8;
    }
    p = add_digits(p, end, digits);
    std::int64_t count = p - integer_start;
    std::int64_t fraction = 0;
    if (p != end && *p == '.') {
        const char* fraction_start = ++p;
        while (end - p >= 8 && eight_digits(p, eight)) {
            digits = digits * 100000000 + eight;
            p += 8;
        }
        p = add_digits(p, end, digits);
        fraction = p - fraction_start;
        count += fraction;
    }
    if (static_cast<std::uint64_t>(count - 1) > 18) return false;  // no digit, or more than 19
    std::int64_t exponent = 0;
    // The character after the mantissa, or 0 at the end of the line: read
    // without a branch (a digit stands before p), so that the end of the line
    // and the other characters share the tests below.
    auto next_character = [end](const char* at) {
        unsigned char c = static_cast<unsigned char>(at[-static_cast<std::ptrdiff_t>(at == end)]);
        return at == end ? static_cast<unsigned char>(0) : c;
    };
    if (((next_character(p) | 0x20) - unsigned{'d'}) < 2) {  // "D", "E", "d" or "e"
        ++p;
        unsigned char sign = p != end ? static_cast<unsigned char>(*p) : 0;
        bool exponent_negative = sign == '-';
        p += exponent_negative | (sign == '+');
        // More digits never make the magnitude smaller, so it can be capped once at the end.
        while (p != end && is_digit(static_cast<unsigned char>(*p))) {
            std::int64_t next = exponent * 10 + (*p++ - '0');
            exponent = exponent > exponent_saturation ? exponent : next;
        }
        if (exponent > exponent_saturation) exponent = exponent_saturation;
        std::int64_t flip = -static_cast<std::int64_t>(exponent_negative);
        exponent = (exponent ^ flip) - flip;  // without a branch, for the same reason as the sign
    }
    if (continues_number(next_character(p))) return false;
    std::size_t terminator = static_cast<std::size_t>(p - begin);
    if (digits >= powers_of_ten_u64[significant_digits]) return false;  // digits to drop
    std::int64_t k = exponent - fraction;  // the value is digits * 10^k
    double exact;
    // Zero comes out of the exact path as +0 whatever the sign, as it must.
    if (exact_double(digits, k, negative, exact)) {
        out = {exact, terminator, run_time_error::none};
        return true;
    }
    if (digits == 0) {
        out = {0.0, terminator, run_time_error::none};  // +0 whatever the sign and the exponent
        return true;
    }
    std::uint64_t sign = negative ? 0x8000000000000000 : 0;
    scaled_double scaled;
    // Without dropped digits, M * 10^E is digits * 10^k. Where E is clamped
    // the value is far below the Double range, which the quick scaling leaves
    // to the full one.
    if (k < decimal_exponent_min || k > decimal_exponent_max || !scale_decimal_quick({digits, static_cast<int>(k)}, scaled)) {
        scaled = scale_plain_fully(digits, k);
    }
    if (scaled.overflow) {
        out = {0.0, terminator, run_time_error::overflow};
        return true;
    }
    out = {std::bit_cast<double>(scaled.bits | sign), terminator, run_time_error::none};
    return true;
}

inline const char* skip_field_blanks(const char* p, const char* end) {
    while (p != end && is_field_blank(static_cast<unsigned char>(*p))) ++p;
    return p;
}

}  // namespace numeric_plain
