// SPDX-License-Identifier: MIT
// Any 8 bytes as a Double: the display form must be, character for
// character, what a model built here gives, and the model's digits must be
// the exact value rounded at 16 significant digits away from a hair of a half.
//
// The model shares no code with the program: it scales |x| with MPFR
// numbers of 64 bits (each product rounded to nearest, ties to even, as an
// Extended product is), by powers of ten that MPFR rounds itself, truncates
// sixteen digits from the exact sum with the rounding addend in big
// integers, and lays them out by the form's rules on a std::string. So the
// whole text is checked, the band near a half included, where only the
// roundings of the scaling decide.
#include <gmp.h>
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "numeric/number_form.h"

namespace {

[[noreturn]] void finding(const char* what, double x, const std::string& got, const std::string& want) {
    std::fprintf(stderr, "%s for %a (bits %016llx): \"%s\", the model \"%s\"\n", what, x,
                 static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(x)), got.c_str(), want.c_str());
    std::abort();
}

// Floor of n / d for d > 0, whatever the sign of n.
std::int64_t floor_divide(std::int64_t n, std::int64_t d) {
    std::int64_t q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
}

struct model_digits {
    std::string digits;  // d1 ... dn, no trailing zero
    long point;          // k
};

// MPFR numbers of the model, set up once: the target runs in one thread.
struct model_registers {
    mpfr_t f, power, ten, threshold, sum, scaled;
    mpz_t integer;
    model_registers() {
        mpfr_inits2(64, f, power, ten, threshold, nullptr);
        mpfr_inits2(256, sum, scaled, nullptr);  // wide enough that the sum and its product with 10^16 are exact
        mpz_init(integer);
        mpfr_set_ui(ten, 10, MPFR_RNDN);
        mpfr_set_ui_2exp(threshold, (1ULL << 63) - 461, -63, MPFR_RNDN);  // 1 - 922 * 2^-64, exact in 64 bits
    }
};

model_registers& registers() {
    static model_registers r;
    return r;
}

// The digits of a finite, non-zero |x| by the scaling of the display form.
model_digits digits_by_scaling(double magnitude) {
    model_registers& g = registers();
    mpfr_set_d(g.f, magnitude, MPFR_RNDN);  // exact: 53 bits fit 64
    // |x| = 0.1... * 2^e in MPFR's terms, so its Extended exponent is e - 1.
    const long e = mpfr_get_exp(g.f);
    const std::int64_t biased = e - 1 + 16383;
    mpfr_mul_2si(g.power, g.f, 8 - e, MPFR_RNDN);  // exact: the top 8 bits before the point
    const auto top = static_cast<std::int64_t>(mpfr_get_ui(g.power, MPFR_RNDZ));
    if (top < 128 || top > 255) finding("model: top bits out of range", magnitude, "", "");
    long k = static_cast<long>(floor_divide(19728 * biased + 77 * (biased / 256) + 154 * top - 323162868, 65536));

    // f = |x| * 10^-k, one octal digit of |k| at a time, the low one first.
    const long magnitude_k = k < 0 ? -k : k;
    for (long j = 0, weight = 1; j < 3; ++j, weight *= 8) {
        const long o = magnitude_k / weight % 8;
        if (o == 0) continue;
        mpfr_pow_si(g.power, g.ten, k <= 0 ? o * weight : -o * weight, MPFR_RNDN);  // the nearest 64-bit value
        mpfr_mul(g.f, g.f, g.power, MPFR_RNDN);
    }
    if (mpfr_cmp(g.f, g.threshold) >= 0) {
        ++k;
        mpfr_ui_div(g.power, 1, g.ten, MPFR_RNDN);  // one tenth, nearest
        mpfr_mul(g.f, g.f, g.power, MPFR_RNDN);
    }
    // Sixteen digits truncated from f + 922 * 2^-64.
    mpfr_set_ui_2exp(g.sum, 922, -64, MPFR_RNDN);
    mpfr_add(g.sum, g.sum, g.f, MPFR_RNDN);
    mpfr_mul_ui(g.scaled, g.sum, 10000000000000000ULL, MPFR_RNDN);
    mpfr_get_z(g.integer, g.scaled, MPFR_RNDZ);
    char buffer[64];
    std::string digits = mpz_get_str(buffer, 10, g.integer);
    if (digits.size() != 16) finding("model: the first digit is 0 or above 9", magnitude, "", digits);
    while (digits.back() == '0') digits.pop_back();
    return {digits, k};
}

std::string layout(const model_digits& m) {
    const long n = static_cast<long>(m.digits.size()), k = m.point;
    if (k > 16 || n - k > 16) {
        std::string body(1, m.digits[0]);
        if (n > 1) body += "." + m.digits.substr(1);
        const long power = k - 1;
        char exponent[16];
        std::snprintf(exponent, sizeof exponent, "D%c%02ld", power >= 0 ? '+' : '-', power >= 0 ? power : -power);
        return body + exponent;
    }
    if (k <= 0) return "." + std::string(static_cast<std::size_t>(-k), '0') + m.digits;
    if (k < n) return m.digits.substr(0, static_cast<std::size_t>(k)) + "." + m.digits.substr(static_cast<std::size_t>(k));
    return m.digits + std::string(static_cast<std::size_t>(k - n), '0');
}

std::string model_form(double x, model_digits* digits) {
    const auto bits = std::bit_cast<std::uint64_t>(x);
    const bool negative = bits >> 63;
    if (x == 0) return " 0";  // negative zero has a blank too
    const std::string sign = negative ? "-" : " ";
    if (std::isinf(x)) return sign + "1.#INF";
    if (std::isnan(x)) return sign + (bits == 0xFFF8000000000000 ? "1.#IND" : "1.#NAN");
    *digits = digits_by_scaling(std::fabs(x));
    return sign + layout(*digits);
}

// The exact |x| rounded at 16 significant digits, and whether the part
// dropped lies within 0.003 units of one half (where the fixed scaling may
// go either way). glibc prints the exact decimal value of a Double.
struct nearest_sixteen {
    std::string digits;
    bool near_half;
};

nearest_sixteen nearest_digits(double magnitude) {
    char exact[64], rounded[32];
    std::snprintf(exact, sizeof exact, "%.30e", magnitude);
    std::snprintf(rounded, sizeof rounded, "%.15e", magnitude);
    std::string want;
    for (const char* p = rounded; *p && *p != 'e'; ++p)
        if (*p != '.') want += *p;
    while (want.size() > 1 && want.back() == '0') want.pop_back();
    // Digits 17 to 20 of the exact value ("d.ddd...": the 17th digit is at offset 17).
    const int tail = std::atoi(std::string(exact + 17, 4).c_str());
    return {want, tail >= 4970 && tail <= 5030};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    std::uint64_t bits;
    std::memcpy(&bits, data, 8);
    const double x = std::bit_cast<double>(bits);
    const number_text t = format_double(x);
    const std::string form(t.view());
    model_digits digits;
    const std::string want = model_form(x, &digits);
    if (t.length < 2 || t.length > 23) finding("length out of range", x, form, want);
    if (form != want) finding("the display form differs from the model", x, form, want);
    if (!std::isfinite(x) || x == 0) return 0;
    // Rules of the form that hold whatever the digits, so that a slip the
    // model shared with the program would still show.
    const std::string body = form.substr(1);
    const std::size_t d = body.find('D');
    const std::string mantissa = body.substr(0, d);
    if (form[0] != ' ' && form[0] != '-') finding("no sign position", x, form, want);
    if (mantissa.back() == '.') finding("trailing point", x, form, want);
    if (mantissa.find('.') != std::string::npos && mantissa.back() == '0') finding("trailing zero after the point", x, form, want);
    if (mantissa[0] == '0') finding("leading zero", x, form, want);
    if (d != std::string::npos && body.substr(d) == "D+00") finding("exponent of zero", x, form, want);
    // The model itself against the exact value, where the roundings cannot decide.
    const nearest_sixteen nearest = nearest_digits(std::fabs(x));
    if (!nearest.near_half && digits.digits != nearest.digits)
        finding("the model's digits differ from the nearest 16", x, digits.digits, nearest.digits);
    return 0;
}
