// SPDX-License-Identifier: MIT
// The number display form of a Double. Digits come from a scaling by the
// Extended powers of ten, every product rounded to a 64-bit significand on
// the integer unit, then 16 truncated digits after adding just under half a
// unit; the layout puts the point or a "D" exponent around them.
#include "numeric/number_form.h"

#include <bit>
#include <cstring>

#include "build_options.h"

// Where the processor has SSE2 (every x86-64 does) the digits are split in
// its vector lanes; elsewhere, or when the build asks for it so that the
// tests cover that path on x86-64 too, by the portable split.
#if defined(__SSE2__) && !MERIDOLT_PORTABLE_DIGITS
#define DIGITS_IN_VECTOR_LANES 1
#include <emmintrin.h>
#else
#define DIGITS_IN_VECTOR_LANES 0
#endif

#include "numeric/exact_extended.h"
#include "numeric/extended.h"
#include "numeric/power_tables.h"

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
constexpr std::uint64_t ascii_zeros = 0x3030303030303030;  // "00000000"

// Digits are packed into words in memory order, low byte first.
static_assert(std::endian::native == std::endian::little);

constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The sixteen digits of four groups of four (each below 10^4, the first in
// the low 16 bits of the word) as characters in memory order, and the
// number of them up to the last that is not '0'. Pairs and single digits
// are split in the 16-bit lanes of one vector register by multiplying with
// scaled reciprocals: no table, no store to read back.
#if DIGITS_IN_VECTOR_LANES
using digit_block = __m128i;
#else
using digit_block = unsigned __int128;
#endif

struct sixteen_characters {
    digit_block characters;
    int count;
};

#if DIGITS_IN_VECTOR_LANES

// A constant the compiler cannot see into: it would otherwise replace a
// product by a small constant with a longer chain of shifts and adds.
inline __m128i opaque(__m128i c) {
    asm("" : "+x"(c));
    return c;
}

inline sixteen_characters sixteen_digits(std::uint64_t groups) {
    const __m128i v = _mm_cvtsi64_si128(static_cast<long long>(groups));
    // x / 100 = (x * 5243) >> 19 for x < 10^4.
    const __m128i hundreds = _mm_srli_epi16(_mm_mulhi_epu16(v, _mm_set1_epi16(5243)), 3);
    const __m128i below_100 = _mm_sub_epi16(v, _mm_mullo_epi16(hundreds, opaque(_mm_set1_epi16(100))));
    const __m128i pairs = _mm_unpacklo_epi16(hundreds, below_100);  // eight lanes below 100, in order
    // x / 10 = (x * 6554) >> 16 for x < 100.
    const __m128i tens = _mm_mulhi_epu16(pairs, _mm_set1_epi16(6554));
    const __m128i units = _mm_sub_epi16(pairs, _mm_mullo_epi16(tens, opaque(_mm_set1_epi16(10))));
    const __m128i values = _mm_or_si128(tens, _mm_slli_epi16(units, 8));  // sixteen bytes below 10
    // The last digit that is not '0' is the highest byte that is not 0; d1
    // is never '0', so there is one.
    const auto zeros = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(values, _mm_setzero_si128())));
    return {_mm_or_si128(values, _mm_set1_epi8('0')), 32 - std::countl_zero(~zeros & 0xFFFF)};
}

char first_character(__m128i digits) { return static_cast<char>(_mm_cvtsi128_si32(digits)); }
void store_digits(char* out, __m128i digits) { _mm_storeu_si128(reinterpret_cast<__m128i*>(out), digits); }
#else
inline sixteen_characters sixteen_digits(std::uint64_t groups) {
    unsigned char bytes[16];
    int count = 0;
    for (int g = 0; g < 4; ++g) {
        const unsigned v = static_cast<unsigned>(groups >> (16 * g)) & 0xFFFF;
        const unsigned char group[4] = {static_cast<unsigned char>(v / 1000), static_cast<unsigned char>(v / 100 % 10),
                                        static_cast<unsigned char>(v / 10 % 10), static_cast<unsigned char>(v % 10)};
        for (int i = 0; i < 4; ++i) {
            bytes[4 * g + i] = static_cast<unsigned char>('0' + group[i]);
            if (group[i] != 0) count = 4 * g + i + 1;
        }
    }
    sixteen_characters c;
    std::memcpy(&c.characters, bytes, 16);
    c.count = count;
    return c;
}

char first_character(unsigned __int128 digits) { return static_cast<char>(digits & 0xFF); }
#endif

// The digit record: d1 ... dn as sixteen characters in memory order (d1 is
// the low byte), of which the first count are the significant ones, and the
// point position k. Kept in registers so that the layout can store the
// digits in whole words; the sign stays with the caller.
struct digit_record {
    digit_block digits;
    int count;
    int point;
};

// The digit record of a finite, non-zero Double from the bits of its magnitude.
[[gnu::always_inline]] inline digit_record generate_digits(std::uint64_t magnitude_bits) {
    // f is kept as its significand and biased exponent: it stays positive
    // and far inside the Extended range throughout. The load is exact; a
    // subnormal Double is normalised, as the x87 unit loads it.
    const extended m = ext_from_double_bits(magnitude_bits);
    std::uint64_t f = m.significand;
    int fe = ext_biased_exponent(m);
    const auto multiply = [&](extended p) {
        const significand_product product = multiply_significands(f, p.significand);
        f = product.significand;
        fe += ext_biased_exponent(p) - extended_bias + product.rise;
    };

    // Point position estimate from the exponent and the top 8 significand
    // bits: a fixed-point log10(2) slope, in units of 2^-16. It is never
    // too high, and at most one too low, which the correction catches.
    const std::int64_t t = static_cast<std::int64_t>(f >> 56);
    const std::int64_t estimate = 19728 * std::int64_t{fe} + 77 * (fe >> 8) + 154 * t - 323162868;
    int k = static_cast<int>(estimate >> 16);  // arithmetic shift: floor towards minus infinity

    // f = |x| * 10^-k, one octal digit of |k| at a time, low digit first.
    const unsigned k_magnitude = static_cast<unsigned>(k < 0 ? -k : k);
    const bool upwards = k <= 0;
    const auto scale = [&](int j) {
        unsigned o = (k_magnitude >> (3 * j)) & 7;
        if (o == 0) return;
        const power_of_ten_pair& p = powers_of_ten[power_table_row(j, static_cast<int>(o))];
        multiply(upwards ? p.positive : p.negative);
    };
    scale(0);
    scale(1);
    scale(2);

    if (fe >= extended_bias || (fe == extended_bias - 1 && f >= just_below_one)) {
        ++k;
        multiply(powers_of_ten[power_table_row(0, 1)].negative);  // one tenth
    }

    // f now lies in [1/16, 1): f = significand * 2^-(64 + s) with s from 0
    // to 3, and 922 * 2^-64 is 922 * 2^s in those units, so the sum is exact
    // in 65 bits (the 65th a carry).
    const int s = extended_bias - 1 - fe;
    const std::uint64_t sum = f + (rounding_addend << s);
    const bool carry = sum < f;
    // Sixteen steps of "times ten, take the integer part" keep exactly the
    // integer part of sum * 10^16 / 2^(64 + s). The same holds for 10^4,
    // 10^8 and 10^12, and the four groups of four digits are the
    // differences: floor(y * 10^4) = 10^4 * floor(y) + the next four digits.
    // All four products are independent, so the groups come out together
    // instead of by a chain of divisions.
    const std::uint64_t carry_mask = std::uint64_t{0} - carry;
    const auto leading = [&](std::uint64_t power) {
        const auto high = static_cast<std::uint64_t>((static_cast<unsigned __int128>(sum) * power) >> 64);
        return (high + (carry_mask & power)) >> s;
    };
    const std::uint64_t p4 = leading(10000), p8 = leading(100000000), p12 = leading(1000000000000),
                        p16 = leading(ten_to_16);
    // Group g + 1 is p(4g+4) - 10^4 * p(4g), in the 16-bit lane g; the
    // word's wrap-around cancels in the sum.
    constexpr std::uint64_t ten_4 = 10000;
    const std::uint64_t groups = p4 * (1 - (ten_4 << 16)) + p8 * ((std::uint64_t{1} << 16) - (ten_4 << 32)) +
                                 p12 * ((std::uint64_t{1} << 32) - (ten_4 << 48)) + (p16 << 48);
    const sixteen_characters c = sixteen_digits(groups);
    digit_record record;
    record.digits = c.characters;
    record.count = c.count;
    record.point = k;
    return record;
}

void store_digits(char* out, unsigned __int128 digits) { std::memcpy(out, &digits, 16); }

void store_zeros(char* out) {
    const unsigned __int128 zeros = static_cast<unsigned __int128>(ascii_zeros) << 64 | ascii_zeros;
    std::memcpy(out, &zeros, 16);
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

// Lays the digits out at out, which has room for 40 characters: whole
// 16-character blocks are stored and the end pointer decides what counts.
char* write_body(char* out, const digit_record& r) {
    const int n = r.count, k = r.point;
    if (k > 16 || n - k > 16) {
        store_digits(out + 1, r.digits);
        out[0] = first_character(r.digits);
        out[1] = '.';
        return write_exponent(out + (n > 1 ? n + 1 : 1), k - 1);
    }
    if (k <= 0) {  // no "0" before the point; -k zeros after it
        out[0] = '.';
        store_zeros(out + 1);
        store_digits(out + 1 - k, r.digits);
        return out + 1 - k + n;
    }
    store_digits(out, r.digits);
    if (k < n) {
        unsigned __int128 digits;
        std::memcpy(&digits, &r.digits, 16);
        store_digits(out + k + 1, digits >> (8 * k));  // d(k+1) onwards, one place on
        out[k] = '.';
        return out + n + 1;
    }
    store_zeros(out + n);  // an integer: k - n zeros pad it
    return out + k;
}

}  // namespace

number_text format_double(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const std::uint64_t magnitude = bits & ~sign_bit;
    number_text text;
    char* out = text.chars;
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
            out = write_body(out, generate_digits(magnitude));
        }
    }
    text.length = static_cast<std::uint8_t>(out - text.chars);
    return text;
}
