// SPDX-License-Identifier: MIT
// Arbitrary bytes as an entered line: the numeric field reader must stay in
// bounds, raise only its two run-time errors, and end the field where it says;
// its scan of a decimal number must read what a character-by-character model
// of the syntax reads (sign, M and E, suffix, terminator), and the exact and
// one-product tiers of its conversion must give what the full Extended
// scaling alone gives.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "../tests/support/full_scaling.h"
#include "core/errors.h"
#include "numeric/numeric_field.h"
#include "numeric/numeric_syntax.h"

namespace {

struct trapped {
    run_time_error error;
};

[[noreturn]] void fuzz_trap(run_time_error error) {
    clear_error_trap();
    throw trapped{error};
}

bool is_field_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool is_number_blank(char c) { return is_field_blank(c) || c == '\r'; }
bool is_decimal_digit(char c) { return c >= '0' && c <= '9'; }

// A decimal number as the syntax reads it, one character at a time: M the
// first 18 significant digits padded to 18, E its decimal exponent before
// the clamp, as the form's rules state them.
struct model_number {
    bool negative = false;
    bool nonzero = false;  // a significant digit came
    std::uint64_t m = 0;
    std::int64_t e = 0;
    bool integer_literal = false;
    char suffix = 0;
    std::size_t terminator = 0;
};

// The decimal number at i, which is past the field's blanks and not at "&".
model_number model_decimal(std::string_view line, std::size_t i) {
    model_number n;
    const auto at = [&](std::size_t k) { return k < line.size() ? line[k] : '\0'; };
    const auto skip_blanks = [&] {
        while (i < line.size() && is_number_blank(line[i])) ++i;
    };
    skip_blanks();
    if (at(i) == '+' || at(i) == '-') n.negative = line[i++] == '-';
    bool any_digit = false, point = false, ended = false, exponent_letter = false;
    int kept = 0;
    std::int64_t integer_significant = 0, fraction_zeros = 0;
    for (;; ++i) {
        const char c = at(i);
        if (i < line.size() && is_number_blank(c)) continue;
        if (is_decimal_digit(c)) {
            any_digit = true;
            if (c != '0' || kept > 0 || integer_significant > 0) {
                if (kept < 18) {
                    n.m = n.m * 10 + static_cast<unsigned>(c - '0');
                    ++kept;
                }
                if (!point) ++integer_significant;
            } else if (point) {
                ++fraction_zeros;  // a zero before the first significant digit, after the point
            }
            continue;
        }
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c == '.') {  // a second point
            ended = true;
            if (!any_digit) {
                ++i;
                skip_blanks();
            }
        }
        break;
    }
    std::int64_t exponent = 0;
    const char letter = at(i);
    if (!ended && (letter == 'e' || letter == 'E' || letter == 'd' || letter == 'D')) {
        exponent_letter = true;
        ++i;
        skip_blanks();
        bool negative_exponent = false;
        if (at(i) == '+' || at(i) == '-') negative_exponent = line[i++] == '-';
        for (;; ++i) {
            skip_blanks();
            if (!is_decimal_digit(at(i))) break;
            exponent = std::min<std::int64_t>(exponent * 10 + (line[i] - '0'), 32767);
        }
        if (negative_exponent) exponent = -exponent;
    }
    const char s = at(i);
    if (s == '!' || s == '#' || s == '%' || s == '&') {
        n.suffix = s;
        ++i;
    }
    while (i < line.size() && is_field_blank(line[i])) ++i;
    n.terminator = i;
    n.integer_literal = any_digit && !point && !exponent_letter;
    n.nonzero = kept > 0;
    for (int k = kept; k < 18; ++k) n.m *= 10;
    n.e = exponent + (integer_significant > 0 ? integer_significant - 18 : -18 - fraction_zeros);
    return n;
}

// The program's record against the model's.
bool same_number(const decimal_number& got, const model_number& want) {
    if (got.terminator != want.terminator || got.suffix != static_cast<unsigned char>(want.suffix)) return false;
    if (got.suffix != 0 && got.integer_literal != want.integer_literal) return false;
    if ((got.digits != 0) != want.nonzero) return false;
    if (!want.nonzero) return true;
    // digits * 10^exponent with digits of n places is M * 10^E with M = digits * 10^(18 - n).
    int places = 0;
    std::uint64_t m = got.digits;
    for (std::uint64_t d = got.digits; d != 0; d /= 10) ++places;
    for (int k = places; k < 18; ++k) m *= 10;
    return got.negative == want.negative && m == want.m && got.exponent - (18 - places) == want.e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks the start, as after a comma; the rest is the line.
    std::string_view line(reinterpret_cast<const char*>(data + 1), size - 1);
    std::size_t position = line.empty() ? 0 : data[0] % (line.size() + 1);

    const char* begin = line.data();
    const char* end = begin + line.size();
    const char* start = skip_field_blanks(begin + position, end);
    if (start == end || *start != '&') {
        const decimal_number got = scan_decimal_number(start, end, begin);
        if (!same_number(got, model_decimal(line, static_cast<std::size_t>(start - begin)))) std::abort();
    }

    numeric_scan scan = scan_numeric_field(line, position);
    numeric_scan general = test_support::scan_with_full_scaling(line, position);
    if (general.failure != scan.failure || general.terminator != scan.terminator ||
        std::bit_cast<std::uint64_t>(general.value) != std::bit_cast<std::uint64_t>(scan.value))
        std::abort();
    run_time_error raised = run_time_error::none;
    field_result field{};
    set_error_trap(fuzz_trap);
    try {
        field = read_numeric_field(line, position);
        clear_error_trap();
    } catch (const trapped& t) {
        raised = t.error;
    }

    if (raised != scan.failure) std::abort();
    if (raised != run_time_error::none && raised != run_time_error::overflow && raised != run_time_error::type_mismatch)
        std::abort();
    if (raised == run_time_error::none) {
        if (!std::isfinite(field.value)) std::abort();
        if (field.terminator != scan.terminator) std::abort();
        if (field.terminator < position || field.terminator > line.size()) std::abort();
        if (field.terminator < line.size() && is_field_blank(line[field.terminator])) std::abort();
        // The field reads the same wherever the line ends after its terminator.
        numeric_scan cut = scan_numeric_field(line.substr(0, field.terminator), position);
        if (cut.failure != run_time_error::none || std::signbit(cut.value) != std::signbit(field.value) || cut.value != field.value)
            std::abort();
    }
    return 0;
}
