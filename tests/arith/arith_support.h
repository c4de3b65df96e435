// SPDX-License-Identifier: MIT
// Helpers of the arithmetic tests: run an operation with the error trap set,
// so that a raised run-time error comes back as a value, and the back ends
// to run each table on.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "arith/arith.h"
#include "arith/backend.h"
#include "core/errors.h"
#include "numeric/number_form.h"
#include "support/raised.h"

namespace arith_test {

// The run-time error that `body` raises, or none when it completes.
template <class Body>
run_time_error error_of(Body&& body) {
    run_time_error error = test_support::error_raised_by(body);
    if (error != run_time_error::none) arith::reset();  // as every raise does before its report
    return error;
}

// The back ends this build has, and the one a run starts with (arith_support.cpp: the only one of these
// helpers that depends on the build's options).
std::vector<const arith::backend*> all_backends();
const arith::backend& default_backend();

inline std::string backend_name(const arith::backend* b) { return b->name; }

inline extended ext(std::uint16_t sign_exponent, std::uint64_t significand) { return {significand, sign_exponent}; }

// Operands that more than one table takes.
inline const extended minus_inf = ext_with_sign(ext_plus_infinity, true);
inline const extended qnan = ext(0x7FFF, 0xC000000000000000u);
inline const extended denormal = ext(0x0000, 0x0000000000000001u);  // 2^-16445, the smallest

// A number as a result line shows it: its display form and the space after it.
inline std::string shown(double d) { return std::string(format_double(d).view()) + " "; }

// Distance in units of the last place between two Extended values of the
// same sign (normal or denormal), by their position on the number line.
inline unsigned __int128 ulp_distance(extended a, extended b) {
    auto position = [](extended x) {
        auto e = static_cast<unsigned>(ext_biased_exponent(x));
        unsigned __int128 p = e == 0 ? x.significand
                                     : (static_cast<unsigned __int128>(e) << 63) + (x.significand & ~(std::uint64_t{1} << 63));
        return p;
    };
    unsigned __int128 pa = position(a), pb = position(b);
    if (ext_is_negative(a) != ext_is_negative(b)) return pa + pb;
    return pa > pb ? pa - pb : pb - pa;
}

}  // namespace arith_test
