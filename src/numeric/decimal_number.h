// SPDX-License-Identifier: MIT
// A decimal number of a numeric field, scanned once into one record (sign,
// significant digits, exponent, suffix, terminator) and converted from it
// in tiers: exactly where the value is a Double, by one product where that
// product vouches for the Extended scaling, and by the Extended scaling
// itself otherwise. Inline, so that the input statement's loop over its
// fields runs the common forms without a call.
#pragma once
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "numeric/decimal_scaling.h"
#include "numeric/numeric_syntax.h"

// Between fields: space, tab and line feed. (Inside a decimal number a
// carriage return is a blank as well: the scan's table of kinds has it.)
inline bool is_field_blank(unsigned char c) {
    // One test instead of three, on the path of every field.
    constexpr std::uint64_t set = (1ULL << ' ') | (1ULL << '\t') | (1ULL << '\n');
    return (c < 64) & static_cast<bool>((set >> (c & 63)) & 1);
}

inline bool is_suffix(unsigned char c) {
    constexpr std::uint64_t set = (1ULL << '!') | (1ULL << '#') | (1ULL << '%') | (1ULL << '&');
    return (c < 64) & static_cast<bool>((set >> (c & 63)) & 1);
}

inline const char* skip_field_blanks(const char* p, const char* end) {
    while (p != end && is_field_blank(static_cast<unsigned char>(*p))) ++p;
    return p;
}

// What the conversion and the suffix rules need of a decimal number.
struct decimal_number {
    std::uint64_t digits;     // its first significant digits, at most 18; 0 when none is nonzero
    std::int64_t exponent;    // the number cut to those digits is digits * 10^exponent
    bool negative;
    bool integer_literal;     // a digit, and neither a point nor an exponent letter; told only with a suffix
    unsigned char suffix;     // '!', '#', '%', '&', or 0
    std::size_t terminator;   // position of the first non-blank character after the field, or the line's length
};

namespace decimal_scan {

constexpr int kept_digits = significant_digits;  // 18
constexpr std::int64_t exponent_saturation = 32767;

inline bool is_digit(unsigned char c) { return static_cast<unsigned>(c - '0') < 10; }

// Eight ASCII digits in one little-endian word, or false when any byte is not a digit.
inline bool eight_digits(const char* p, std::uint64_t& value) {
    if constexpr (std::endian::native != std::endian::little) return false;
    std::uint64_t word;
    __builtin_memcpy(&word, p, 8);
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

// Kinds of character as the scan tells them apart, in one table lookup.
enum character_kind : std::uint8_t {
    kind_digit = 1,
    kind_blank = 2,  // a blank inside a number
    kind_point = 4,
    kind_exponent = 8,  // "D", "E", "d" or "e"
    kind_suffix = 16,
};
constexpr std::array<std::uint8_t, 256> make_character_kinds() {
    std::array<std::uint8_t, 256> kinds{};
    for (char c = '0'; c <= '9'; ++c) kinds[static_cast<unsigned char>(c)] = kind_digit;
    for (char c : {' ', '\t', '\n', '\r'}) kinds[static_cast<unsigned char>(c)] = kind_blank;
    kinds['.'] = kind_point;
    for (char c : {'D', 'E', 'd', 'e'}) kinds[static_cast<unsigned char>(c)] = kind_exponent;
    for (char c : {'!', '#', '%', '&'}) kinds[static_cast<unsigned char>(c)] = kind_suffix;
    return kinds;
}
inline constexpr std::array<std::uint8_t, 256> character_kinds = make_character_kinds();

// The kind of the character at p, or 0 at the end of the line.
inline unsigned kind_at(const char* p, const char* end) {
    return p != end ? character_kinds[static_cast<unsigned char>(*p)] : 0;
}

// The significant digits of a mantissa as they are read.
struct digit_tally {
    std::uint64_t digits = 0;  // the first kept_digits significant digits
    int room = kept_digits;    // digits still to be read into digits (leading zeros take room too)
    std::int64_t shift = 0;    // the power of ten the point and the dropped digits add
    bool refilled = false;     // the room ran out once: at least kept_digits digits came

    bool any_digit() const { return room != kept_digits || refilled; }
};

// The digits from p to end, one at a time, into the tally as it stood
// before them: those that fit are kept (in the fraction each moves the
// point one place), leading zeros give their room back when it runs out,
// and the digits past the first kept_digits significant ones are dropped,
// not rounded (in the integer part each moves the point one place).
template <bool fraction>
[[gnu::noinline, gnu::cold]] inline digit_tally keep_first_digits(const char* p, const char* end, digit_tally t) {
    for (; p != end; ++p) {
        if (t.room == 0) {
            t.refilled = true;
            t.room = kept_digits - (t.digits == 0 ? 0 : decimal_length(t.digits));
        }
        if (t.room != 0) {
            t.digits = t.digits * 10 + (static_cast<unsigned char>(*p) - unsigned{'0'});
            --t.room;
            if constexpr (fraction) --t.shift;
        } else if constexpr (!fraction) {
            ++t.shift;
        }
    }
    return t;
}

// Digits up to the first other character. In the fraction every digit read
// into the tally moves the point one place, leading zeros included: they
// are read like other digits and leave the value alone. More digits than
// the tally has room for are read again, one at a time.
template <bool fraction>
[[gnu::always_inline]] inline const char* read_digits(const char* p, const char* end, digit_tally& t) {
    const char* start = p;
    const std::uint64_t digits_before = t.digits;
    std::uint64_t eight;
    // Eight at a time; in the integer part only where a second digit suggests a long one.
    while (end - p >= 8 && (fraction || is_digit(static_cast<unsigned char>(p[1]))) && eight_digits(p, eight)) {
        t.digits = t.digits * 100000000 + eight;  // wraps only where the room runs out, which is mended below
        p += 8;
    }
    for (; p != end; ++p) {
        unsigned d = static_cast<unsigned char>(*p) - unsigned{'0'};
        if (d > 9) break;
        t.digits = t.digits * 10 + d;
    }
    if (p - start > t.room) [[unlikely]] {
        t.digits = digits_before;
        t = keep_first_digits<fraction>(start, p, t);
        return p;
    }
    t.room -= static_cast<int>(p - start);
    if constexpr (fraction) t.shift -= p - start;
    return p;
}

// Where a run of digits ends, and the tally after it.
struct digit_run {
    const char* end;
    digit_tally tally;
};

// The rest of a run of digits where read_digits stopped at a blank: blanks
// inside a number are ignored wherever they stand.
template <bool fraction>
[[gnu::noinline]] inline digit_run finish_digit_run(const char* p, const char* end, digit_tally t) {
    while (kind_at(p, end) & kind_blank) p = read_digits<fraction>(p + 1, end, t);
    return {p, t};
}

// A run of digits and blanks up to the first other character.
template <bool fraction>
[[gnu::always_inline]] inline const char* read_digit_run(const char* p, const char* end, digit_tally& t,
                                                         unsigned& kind) {
    p = read_digits<fraction>(p, end, t);
    kind = kind_at(p, end);
    if (kind & kind_blank) [[unlikely]] {
        digit_run rest = finish_digit_run<fraction>(p, end, t);
        p = rest.end;
        t = rest.tally;
        kind = kind_at(p, end);
    }
    return p;
}

inline const char* skip_number_blanks(const char* p, const char* end) {
    while (kind_at(p, end) & kind_blank) ++p;
    return p;
}

// The exponent after its letter: blanks, an optional sign, digits (and
// blanks among them); the magnitude saturates.
[[gnu::always_inline]] inline const char* read_exponent(const char* p, const char* end, std::int64_t& exponent) {
    if (kind_at(p, end) & kind_blank) [[unlikely]]
        p = skip_number_blanks(p, end);
    // Signs without branches: random signs would defeat the predictor.
    unsigned char sign = p != end ? static_cast<unsigned char>(*p) : 0;
    bool negative = sign == '-';
    p += negative | (sign == '+');
    std::int64_t magnitude = 0;
    for (; p != end; ++p) {
        unsigned d = static_cast<unsigned char>(*p) - unsigned{'0'};
        if (d <= 9) {
            // More digits never make the magnitude smaller, so it can be capped once at the end.
            std::int64_t next = magnitude * 10 + d;
            magnitude = magnitude > exponent_saturation ? magnitude : next;
        } else if (!(character_kinds[static_cast<unsigned char>(*p)] & kind_blank)) [[likely]] {
            break;
        }
    }
    if (magnitude > exponent_saturation) magnitude = exponent_saturation;
    std::int64_t flip = -static_cast<std::int64_t>(negative);
    exponent = (magnitude ^ flip) - flip;  // without a branch, for the same reason as the sign
    return p;
}

}  // namespace decimal_scan

// Reads the decimal number that starts at p (after the field's blanks), its
// suffix and the blanks after it. The number ends at the first character
// that does not continue it.
[[gnu::always_inline]] inline decimal_number scan_decimal_number(const char* p, const char* end, const char* begin) {
    using namespace decimal_scan;
    unsigned char first = p != end ? static_cast<unsigned char>(*p) : 0;
    if (first == '\r') [[unlikely]] {  // the one number blank that is no field blank
        p = skip_number_blanks(p, end);
        first = p != end ? static_cast<unsigned char>(*p) : 0;
    }
    decimal_number n{};
    // Signs without branches: random signs would defeat the predictor.
    n.negative = first == '-';
    p += n.negative | (first == '+');

    digit_tally t;
    unsigned kind;  // of the character after what has been read; never a blank: the runs take them
    p = read_digit_run<false>(p, end, t, kind);
    const bool point = kind & kind_point;
    if (point) p = read_digit_run<true>(p + 1, end, t, kind);
    if (kind & (kind_point | kind_exponent | kind_suffix)) [[unlikely]] {
        bool exponent_letter = false;
        if (kind & kind_point) {
            // A second point ends the number; it belongs to it only when no digit came first.
            if (!t.any_digit()) p = skip_number_blanks(p + 1, end);
        } else if (kind & kind_exponent) {
            exponent_letter = true;
            std::int64_t exponent;
            p = read_exponent(p + 1, end, exponent);
            t.shift += exponent;
        }
        unsigned next = kind_at(p, end);
        if (next & kind_suffix) {
            n.suffix = static_cast<unsigned char>(*p++);
            n.integer_literal = t.any_digit() && !point && !exponent_letter;
            next = kind_at(p, end);
        }
        if (next & kind_blank) p = skip_field_blanks(p, end);
    }
    n.digits = t.digits;
    n.exponent = t.shift;
    n.terminator = static_cast<std::size_t>(p - begin);
    return n;
}

// The value of a decimal number, or its failure: a "%" or "&" suffix that
// the number does not allow (Type mismatch), then a value too large for a
// Double (Overflow). Zero comes out as +0 whatever the sign.
[[gnu::always_inline]] inline numeric_scan decimal_number_value(const decimal_number& n) {
    if (n.suffix == '%' || n.suffix == '&') [[unlikely]] {
        // An integer literal's value is its digits, all of them kept when it
        // has no more than 18.
        std::uint64_t limit = n.suffix == '%' ? (n.negative ? 32768 : 32767) : (n.negative ? 2147483648 : 2147483647);
        if (!n.integer_literal || n.exponent != 0 || n.digits > limit)
            return {0.0, n.terminator, run_time_error::type_mismatch};
    }
    double exact;
    if (exact_double(n.digits, n.exponent, n.negative, exact)) return {exact, n.terminator, run_time_error::none};
    if (n.digits == 0) return {0.0, n.terminator, run_time_error::none};
    scaled_double scaled;
    // Outside the table's range the value is far below the Double range or
    // far above it, which the full scaling, with its clamped exponent, decides.
    if (n.exponent < decimal_exponent_min || n.exponent > decimal_exponent_max ||
        !scale_decimal_quick({n.digits, static_cast<int>(n.exponent)}, scaled)) {
        scaled = scale_decimal_fully(n.digits, n.exponent);
    }
    if (scaled.overflow) return {0.0, n.terminator, run_time_error::overflow};
    std::uint64_t sign = n.negative ? 0x8000000000000000 : 0;
    return {std::bit_cast<double>(scaled.bits | sign), n.terminator, run_time_error::none};
}
