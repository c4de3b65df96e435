// SPDX-License-Identifier: MIT
// The pure numeric field reader. A field is blanks, a decimal or "&" radix
// number, an optional type suffix and blanks; the reader never raises. It
// leaves the floating-point state alone: scaling is integer arithmetic, and
// its few floating-point operations are exact, so that neither the rounding
// setting nor an unmasked exception can touch them.
#include "numeric/numeric_syntax.h"

#include <cstdint>

#include "numeric/decimal_number.h"

namespace {

inline int radix_digit(unsigned char c, unsigned radix) {
    unsigned d = c - unsigned{'0'};
    if (d < 10) return d < radix ? static_cast<int>(d) : -1;
    if (radix == 16) {
        unsigned letter = (c | 0x20) - unsigned{'a'};
        if (letter < 6) return static_cast<int>(letter + 10);
    }
    return -1;
}

}  // namespace

// After "&": "H" hexadecimal, "O" octal, anything else octal with that
// character as the first one after the prefix. No blanks anywhere inside.
numeric_scan scan_radix_number(const char* p, const char* end, const char* begin) {
    unsigned radix = 8;
    if (p != end) {
        unsigned char letter = static_cast<unsigned char>(*p) | 0x20;
        if (letter == 'h') {
            radix = 16;
            ++p;
        } else if (letter == 'o') {
            ++p;
        }
    }
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    std::uint32_t v = 0;
    bool any_digit = false;
    bool too_long = false;  // a digit did not fit in 32 bits; the number ended right after it
    while (p != end) {
        int d = radix_digit(static_cast<unsigned char>(*p), radix);
        if (d < 0) break;
        ++p;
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
    if (p != end && is_suffix(static_cast<unsigned char>(*p))) suffix = static_cast<unsigned char>(*p++);
    const auto terminator = static_cast<std::size_t>(skip_field_blanks(p, end) - begin);
    std::int32_t value = (v >> 16) == 0 && suffix != '&' ? static_cast<std::int16_t>(v) : static_cast<std::int32_t>(v);
    if (suffix == '%' || suffix == '&') {
        bool accepted = any_digit && !too_long && (suffix == '&' || (value >= -32768 && value <= 32767));
        if (!accepted) return {0.0, terminator, run_time_error::type_mismatch};
    }
    return {static_cast<double>(value), terminator, run_time_error::none};
}

numeric_scan scan_numeric_field(std::string_view line, std::size_t position) {
    const char* begin = line.data();
    const char* end = begin + line.size();
    const char* p = skip_field_blanks(begin + (position < line.size() ? position : line.size()), end);
    if (p != end && *p == '&') return scan_radix_number(p + 1, end, begin);
    return decimal_number_value(scan_decimal_number(p, end, begin));
}
