// SPDX-License-Identifier: MIT
// Any 8 bytes as a Double: the display form stays within its 2 to 23
// characters and keeps its layout rules, and its digits are those of the
// exact value rounded at 16 significant digits, except within a hair of a
// half, where the fixed scaling decides.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "numeric/number_form.h"

namespace {

void check(bool ok, const char* what, double x) {
    if (ok) return;
    std::fprintf(stderr, "%s for %a\n", what, x);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    std::uint64_t bits;
    std::memcpy(&bits, data, 8);
    const double x = std::bit_cast<double>(bits);
    const number_text t = format_double(x);
    check(t.length >= 2 && t.length <= 23, "length out of range", x);
    const std::string form(t.view());
    check(form[0] == ' ' || form[0] == '-', "no sign position", x);
    if (!std::isfinite(x) || x == 0) return 0;

    const std::string body = form.substr(1);
    const std::size_t d = body.find('D');
    const std::string mantissa = body.substr(0, d);
    check(mantissa.back() != '.', "trailing point", x);
    check(mantissa.find('.') == std::string::npos || mantissa.back() != '0', "trailing zero after the point", x);
    check(mantissa[0] != '0', "leading zero", x);
    if (d != std::string::npos) check(body.substr(d) != "D+00", "exponent of zero", x);

    // The digits shown, against the correctly rounded 16 of the exact value.
    std::string shown;
    for (char c : mantissa)
        if (c != '.' && !(shown.empty() && c == '0')) shown += c;  // the zeros after a leading point
    while (shown.size() > 1 && shown.back() == '0') shown.pop_back();
    char exact[64];
    std::snprintf(exact, sizeof exact, "%.30e", std::fabs(x));  // exact enough to see a half
    char rounded[32];
    std::snprintf(rounded, sizeof rounded, "%.15e", std::fabs(x));
    std::string want;
    for (const char* p = rounded; *p && *p != 'e'; ++p)
        if (*p != '.') want += *p;
    while (want.size() > 1 && want.back() == '0') want.pop_back();
    // Digits 17 to 20 of the exact value: near "5000" the result may go either way.
    const int tail = std::atoi(std::string(exact + 17, 4).c_str());
    const bool near_half = tail >= 4970 && tail <= 5030;
    check(near_half || shown == want, "digits differ from the nearest 16", x);
    return 0;
}
