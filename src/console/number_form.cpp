// The number display form of a Double. Digits come from a scaling by the
// Extended powers of ten, every product rounded to a 64-bit significand on
// the integer unit, then 16 truncated digits after adding just under half a
// unit; the layout puts the point or a "D" exponent around them.
#include "console/number_form.h"

#include <bit>
#include <cstring>

#include "arith/exact_extended.h"
#include "arith/power_tables.h"

namespace {

constexpr std::uint64_t sign_bit = 0x8000000000000000;
constexpr std::uint64_t infinity_bits = 0x7FF0000000000000;
constexpr std::uint64_t x87_default_nan = 0xFFF8000000000000;  // the "indefinite" NaN

// 1 - 922 * 2^-64 as the significand of an Extended just below 1: a scaled
// value at or above it would give a first digit of 10 once the rounding
// addend below is added.
constexpr std::uint64_t just_below_one = 0xFFFFFFFFFFFFFC66;
// 922 * 2^-64 is 0.4998 of a unit in the sixteenth digit: adding it and
// truncating rounds to nearest, with an exact half going down.
constexpr std::uint64_t rounding_addend = 922;
constexpr std::uint64_t ten_to_16 = 10000000000000000;

constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// |x| exactly as an Extended; a subnormal Double is normalised the way the
// x87 unit loads it.
extended magnitude_as_extended(std::uint64_t bits) {
    std::uint64_t fraction = bits & 0x000FFFFFFFFFFFFF;
    int exponent = static_cast<int>((bits >> 52) & 0x7FF);
    if (exponent != 0)
        return {sign_bit | (fraction << 11), static_cast<std::uint16_t>(exponent - 1023 + extended_bias)};
    // value = fraction * 2^-1074 = (fraction << shift) * 2^(-1074 - shift)
    int shift = std::countl_zero(fraction);
    return {fraction << shift, static_cast<std::uint16_t>(extended_bias + 63 - 1074 - shift)};
}

std::uint64_t pair_at(std::uint32_t value) {
    std::uint16_t pair;
    std::memcpy(&pair, digit_pairs + 2 * value, 2);
    return pair;
}

// Eight decimal digits of value (< 10^8), with leading zeros, as the eight
// bytes of a word in memory order. Built in a register and stored once, so
// that reading the word back does not stall on four small stores.
std::uint64_t eight_digits(std::uint32_t value) {
    std::uint32_t high = value / 10000, low = value % 10000;
    return pair_at(high / 100) | pair_at(high % 100) << 16 | pair_at(low / 100) << 32 | pair_at(low % 100) << 48;
}

// The digits as generation leaves them: 16 characters, of which the first
// count are the significant ones. The room behind them lets the layout copy
// fixed-size blocks instead of counted ones.
struct raw_digits {
    char digits[32];
    int count;
    int point;
};

raw_digits digits_of(std::uint64_t bits) {
    raw_digits record;
    extended f = magnitude_as_extended(bits);

    // Point position estimate from the exponent and the top 8 significand
    // bits: a fixed-point log10(2) slope, in units of 2^-16. It is never
    // too high, and at most one too low, which the correction catches.
    const std::int64_t e = ext_biased_exponent(f);
    const std::int64_t t = static_cast<std::int64_t>(f.significand >> 56);
    const std::int64_t estimate = 19728 * e + 77 * (e >> 8) + 154 * t - 323162868;
    int k = static_cast<int>(estimate >> 16);  // arithmetic shift: floor towards minus infinity

    // f = |x| * 10^-k, one octal digit of |k| at a time, low digit first.
    const unsigned magnitude = static_cast<unsigned>(k < 0 ? -k : k);
    for (int j = 0; j < 3; ++j) {
        unsigned o = (magnitude >> (3 * j)) & 7;
        if (o == 0) continue;
        const power_of_ten_pair& p = powers_of_ten[power_table_row(j, static_cast<int>(o))];
        f = exact_multiply(f, k <= 0 ? p.positive : p.negative);
    }

    const int fe = ext_biased_exponent(f);
    if (fe >= extended_bias || (fe == extended_bias - 1 && f.significand >= just_below_one)) {
        ++k;
        f = exact_multiply(f, powers_of_ten[power_table_row(0, 1)].negative);  // one tenth
    }

    // f now lies in [1/16, 1): as a binary fraction of 72 bits it is the
    // significand shifted by 5 to 8 places, and adding 922 * 2^-64 is exact.
    const int shift = ext_biased_exponent(f) - (extended_bias - 9);
    unsigned __int128 fraction = static_cast<unsigned __int128>(f.significand) << shift;
    fraction += static_cast<unsigned __int128>(rounding_addend) << 8;
    // Sixteen steps of "times ten, take the integer part" keep exactly the
    // integer part of fraction * 10^16 / 2^72, which fits in 128 bits.
    const auto sixteen = static_cast<std::uint64_t>((fraction * ten_to_16) >> 72);

    std::uint64_t first = eight_digits(static_cast<std::uint32_t>(sixteen / 100000000));
    std::uint64_t second = eight_digits(static_cast<std::uint32_t>(sixteen % 100000000));
    std::memcpy(record.digits, &first, 8);
    std::memcpy(record.digits + 8, &second, 8);
    // The last digit that is not '0' is the highest non-zero byte of the
    // digits less '0'; d1 is never '0', so the first half always has one.
    first ^= 0x3030303030303030;
    second ^= 0x3030303030303030;
    record.count = second != 0 ? 16 - std::countl_zero(second) / 8 : 8 - std::countl_zero(first) / 8;
    record.point = k;
    return record;
}

char* write_exponent(char* out, int power) {
    out[0] = 'D';
    out[1] = power >= 0 ? '+' : '-';
    unsigned magnitude = static_cast<unsigned>(power >= 0 ? power : -power);
    if (magnitude >= 100) {
        out[2] = static_cast<char>('0' + magnitude / 100);
        std::memcpy(out + 3, digit_pairs + 2 * (magnitude % 100), 2);
        return out + 5;
    }
    std::memcpy(out + 2, digit_pairs + 2 * magnitude, 2);
    return out + 4;
}

// Lays the digits out at out, which has room for 40 characters; blocks of
// fixed size are copied and the end pointer decides what counts.
char* write_body(char* out, const raw_digits& r) {
    const int n = r.count, k = r.point;
    if (k > 16 || n - k > 16) {
        out[0] = r.digits[0];
        out[1] = '.';
        std::memcpy(out + 2, r.digits + 1, 16);
        return write_exponent(out + (n > 1 ? n + 1 : 1), k - 1);
    }
    if (k <= 0) {  // no "0" before the point; -k zeros after it
        out[0] = '.';
        std::memset(out + 1, '0', 16);
        std::memcpy(out + 1 - k, r.digits, 16);
        return out + 1 - k + n;
    }
    if (k < n) {
        std::memcpy(out, r.digits, 16);
        out[k] = '.';
        std::memcpy(out + k + 1, r.digits + k, 16);
        return out + n + 1;
    }
    std::memcpy(out, r.digits, 16);  // an integer: k - n zeros pad it
    std::memset(out + n, '0', 16);
    return out + k;
}

}  // namespace

digit_record generate_digits(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const raw_digits r = digits_of(bits);
    digit_record record;
    record.sign = (bits & sign_bit) ? '-' : ' ';
    std::memcpy(record.digits, r.digits, sizeof record.digits);
    record.count = r.count;
    record.point = r.point;
    return record;
}

number_text format_double(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const std::uint64_t magnitude = bits & ~sign_bit;
    char scratch[48];
    char* out = scratch;
    if (magnitude == 0) {
        std::memcpy(out, " 0", 2);  // negative zero shows no sign either
        out += 2;
    } else {
        *out++ = (bits & sign_bit) ? '-' : ' ';
        if (magnitude >= infinity_bits) {
            const char* body = magnitude == infinity_bits ? "1.#INF" : bits == x87_default_nan ? "1.#IND" : "1.#NAN";
            std::memcpy(out, body, 6);
            out += 6;
        } else {
            out = write_body(out, digits_of(bits));
        }
    }
    number_text text;
    std::memcpy(text.chars, scratch, sizeof text.chars);
    text.length = static_cast<std::uint8_t>(out - scratch);
    return text;
}
