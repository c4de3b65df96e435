// SPDX-License-Identifier: MIT
// The pure numeric field reader. A field is blanks, a decimal or "&" radix
// number, an optional type suffix and blanks; the reader never raises. It
// leaves the floating-point state alone: scaling is integer arithmetic, and
// its few floating-point operations are exact, so that neither the rounding
// setting nor an unmasked exception can touch them.
#include "numeric/numeric_syntax.h"

#include <array>
#include <bit>
#include <cstdint>

#include "numeric/decimal_scaling.h"
#include "numeric/numeric_plain.h"

namespace {

using namespace numeric_plain;


struct cursor {
    const char* p;
    const char* end;
    bool at_end() const { return p == end; }
    unsigned char peek() const { return static_cast<unsigned char>(*p); }
    void skip_number_blanks() {
        while (p != end && is_number_blank(static_cast<unsigned char>(*p))) ++p;
    }
};

numeric_scan finish(cursor c, const char* begin, double value, run_time_error failure) {
    while (!c.at_end() && is_field_blank(c.peek())) ++c.p;
    return {failure != run_time_error::none ? 0.0 : value, static_cast<std::size_t>(c.p - begin), failure};
}

[[gnu::noinline]] numeric_scan scan_decimal(cursor c, const char* begin) {
    bool negative = false;
    c.skip_number_blanks();
    if (!c.at_end() && (c.peek() == '+' || c.peek() == '-')) {
        negative = c.peek() == '-';
        ++c.p;
    }

    std::uint64_t m = 0;
    int kept = 0;                  // significant digits in m, at most 18
    std::int64_t integer_digits = 0;  // integer-part digits from the first nonzero one on
    std::int64_t fraction_zeros = 0;  // zeros between the point and the first nonzero digit
    bool any_digit = false;
    bool point = false;
    bool exponent_letter = false;
    bool ended = false;  // a second point ended the number

    // Leading zeros of the integer part.
    for (;;) {
        c.skip_number_blanks();
        if (c.at_end() || c.peek() != '0') break;
        any_digit = true;
        ++c.p;
    }
    // Digits up to the next character that is neither a digit nor a blank:
    // the first 18 significant ones are kept in m, and each is counted in
    // *counted (the integer part's digits fix the point's position).
    const auto read_digits = [&](std::int64_t* counted) {
        for (;;) {
            if (c.end - c.p >= 8 && kept <= significant_digits - 8) {
                std::uint64_t eight;
                if (eight_digits(c.p, eight)) {
                    m = m * 100000000 + eight;
                    kept += 8;
                    if (counted) *counted += 8;
                    any_digit = true;
                    c.p += 8;
                    continue;
                }
            }
            if (c.at_end()) break;
            unsigned d = c.peek() - unsigned{'0'};
            if (d < 10) {
                if (kept < significant_digits) {
                    m = m * 10 + d;
                    ++kept;
                }
                if (counted) ++*counted;
                any_digit = true;
                ++c.p;
            } else if (is_number_blank(c.peek())) {
                ++c.p;
            } else {
                break;
            }
        }
    };
    // Integer part from its first nonzero digit.
    read_digits(&integer_digits);
    if (!c.at_end() && c.peek() == '.') {
        point = true;
        ++c.p;
        if (kept == 0) {
            for (;;) {
                c.skip_number_blanks();
                if (c.at_end() || c.peek() != '0') break;
                any_digit = true;
                ++fraction_zeros;
                ++c.p;
            }
        }
        read_digits(nullptr);
        if (!c.at_end() && c.peek() == '.') {
            // A second point ends the number; it belongs to it only when no digit came first.
            ended = true;
            if (!any_digit) {
                ++c.p;
                c.skip_number_blanks();
            }
        }
    }

    std::int64_t exponent = 0;
    if (!ended && !c.at_end() && ((c.peek() | 0x20) == 'e' || (c.peek() | 0x20) == 'd')) {
        exponent_letter = true;
        ++c.p;
        c.skip_number_blanks();
        bool exponent_negative = false;
        if (!c.at_end() && (c.peek() == '+' || c.peek() == '-')) {
            exponent_negative = c.peek() == '-';
            ++c.p;
        }
        for (;;) {
            c.skip_number_blanks();
            if (c.at_end()) break;
            unsigned d = c.peek() - unsigned{'0'};
            if (d >= 10) break;
            exponent = exponent * 10 + d;
            if (exponent > exponent_saturation) exponent = exponent_saturation;
            ++c.p;
        }
        if (exponent_negative) exponent = -exponent;
    }

    unsigned char suffix = 0;
    if (!c.at_end() && is_suffix(c.peek())) {
        suffix = c.peek();
        ++c.p;
    }
    if (suffix == '%' || suffix == '&') {
        // An integer literal's value is its digits; up to 10 of them m holds exactly.
        bool integer_literal = any_digit && !point && !exponent_letter;
        std::uint64_t limit = suffix == '%' ? (negative ? 32768 : 32767) : (negative ? 2147483648 : 2147483647);
        if (!integer_literal || integer_digits > 10 || m > limit) return finish(c, begin, 0.0, run_time_error::type_mismatch);
    }

    if (kept == 0) return finish(c, begin, 0.0, run_time_error::none);  // no nonzero digit: +0 whatever the sign
    std::int64_t e = exponent + (integer_digits > 0 ? integer_digits - significant_digits
                                                    : -significant_digits - fraction_zeros);
    if (e < decimal_exponent_min) e = decimal_exponent_min;
    if (e > decimal_exponent_max) e = decimal_exponent_max;
    scaled_double scaled = scale_decimal({m * powers_of_ten_u64[significant_digits - kept], static_cast<int>(e)});
    if (scaled.overflow) return finish(c, begin, 0.0, run_time_error::overflow);
    std::uint64_t bits = scaled.bits | (negative ? 0x8000000000000000 : 0);  // sign bit
    return finish(c, begin, std::bit_cast<double>(bits), run_time_error::none);
}

inline int radix_digit(unsigned char c, unsigned radix) {
    unsigned d = c - unsigned{'0'};
    if (d < 10) return d < radix ? static_cast<int>(d) : -1;
    if (radix == 16) {
        unsigned letter = (c | 0x20) - unsigned{'a'};
        if (letter < 6) return static_cast<int>(letter + 10);
    }
    return -1;
}

// After "&": "H" hexadecimal, "O" octal, anything else octal with that
// character as the first one after the prefix. No blanks anywhere inside.
[[gnu::noinline]] numeric_scan scan_radix(cursor c, const char* begin) {
    unsigned radix = 8;
    if (!c.at_end()) {
        unsigned char letter = c.peek() | 0x20;
        if (letter == 'h') {
            radix = 16;
            ++c.p;
        } else if (letter == 'o') {
            ++c.p;
        }
    }
    bool negative = false;
    if (!c.at_end() && (c.peek() == '+' || c.peek() == '-')) {
        negative = c.peek() == '-';
        ++c.p;
    }
    std::uint32_t v = 0;
    bool any_digit = false;
    bool too_long = false;  // a digit did not fit in 32 bits; the number ended right after it
    while (!c.at_end()) {
        int d = radix_digit(c.peek(), radix);
        if (d < 0) break;
        ++c.p;
        any_digit = true;
        std::uint64_t next = std::uint64_t{v} * radix + static_cast<unsigned>(d);
        v = static_cast<std::uint32_t>(next);  // the value of a too-long number keeps its low 32 bits
        if (next > 0xFFFFFFFF) {
            too_long = true;
            break;
        }
    }
    if (negative) v = 0u - v;

    unsigned char suffix = 0;
    if (!c.at_end() && is_suffix(c.peek())) {
        suffix = c.peek();
        ++c.p;
    }
    std::int32_t value = (v >> 16) == 0 && suffix != '&' ? static_cast<std::int16_t>(v) : static_cast<std::int32_t>(v);
    if (suffix == '%' || suffix == '&') {
        bool accepted = any_digit && !too_long && (suffix == '&' || (value >= -32768 && value <= 32767));
        if (!accepted) return finish(c, begin, 0.0, run_time_error::type_mismatch);
    }
    return finish(c, begin, static_cast<double>(value), run_time_error::none);
}

}  // namespace

numeric_scan scan_numeric_field(std::string_view line, std::size_t position) {
    const char* begin = line.data();
    const char* end = begin + line.size();
    const char* p = skip_field_blanks(begin + (position < line.size() ? position : line.size()), end);
    if (p != end && *p == '&') return scan_radix({p + 1, end}, begin);
    numeric_scan plain;
    if (scan_plain_decimal(p, end, begin, plain)) return plain;
    return scan_decimal({p, end}, begin);
}

numeric_scan scan_numeric_field_general(std::string_view line, std::size_t position) {
    const char* begin = line.data();
    const char* end = begin + line.size();
    const char* p = skip_field_blanks(begin + (position < line.size() ? position : line.size()), end);
    if (p != end && *p == '&') return scan_radix({p + 1, end}, begin);
    return scan_decimal({p, end}, begin);
}
