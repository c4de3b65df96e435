// SPDX-License-Identifier: MIT
// pow, atan and log: a path for each class of operand, built from the x87
// primitives of whichever back end runs, inside the library frame (working
// settings, flags cleared, caller's settings and failure kinds on return).
#include "arith/arith.h"
#include "arith/backend.h"
#include "core/errors.h"

namespace arith {

namespace {

enum failure_kind { no_failure = 0, domain = 1, singularity = 2, overflow_failure = 3 };

// The frame around one library call. The working settings mask overflow,
// underflow and inexact, so the primitives' own overflow to infinity and
// underflow to denormals pass silently; the paths say what fails.
struct library_frame {
    std::uint16_t caller = settings_word();
    unsigned st = 0;
    const backend& be = active_backend();

    // The caller's masks with overflow, underflow and inexact masked too;
    // 64-bit precision, round to nearest, affine infinity.
    library_frame() {
        constexpr std::uint16_t caller_masks = 0x00FF;
        constexpr std::uint16_t quiet_conditions = status::overflow | status::underflow | status::inexact;
        constexpr std::uint16_t full_precision_nearest_affine = 0x1300;
        set_settings_word(static_cast<std::uint16_t>((caller & caller_masks) | quiet_conditions |
                                                     full_precision_nearest_affine));
    }

    extended finish(extended result, failure_kind kind) {
        // Invalid operation and division by zero stay unmasked while the
        // function works; the paths keep them from arising, but a primitive
        // that signals one anyway is reported as the inline operation would be.
        std::uint16_t working = settings_word();
        run_time_error inline_failure = inline_error(st, working);
        st = 0;
        set_settings_word(caller);
        if (inline_failure != run_time_error::none) raise_error(inline_failure);
        switch (kind) {
            case domain:
                if (!(caller & status::invalid)) raise_error(run_time_error::illegal_function_call);
                break;
            case singularity:
                if (!(caller & status::overflow)) raise_error(run_time_error::illegal_function_call);
                break;
            case overflow_failure:
                if (!(caller & status::overflow)) raise_error(run_time_error::overflow);
                break;
            case no_failure: break;
        }
        return result;
    }
};

constexpr extended plus_zero{0, 0};

// |a| <= |b| and |a| < |b| on magnitudes of finite values, without an
// arithmetic unit: for normal Extended values the encoding orders them.
bool magnitude_below(extended a, extended b) {
    unsigned ea = a.sign_exponent & 0x7FFF, eb = b.sign_exponent & 0x7FFF;
    return ea != eb ? ea < eb : a.significand < b.significand;
}

}  // namespace

extended pow(extended x, extended y) {
    library_frame frame;
    ext_class cx = ext_classify(x), cy = ext_classify(y);
    bool x_neg = ext_is_negative(x), y_neg = ext_is_negative(y);

    if (cx == ext_class::not_a_number || cy == ext_class::not_a_number) return frame.finish(ext_indefinite, domain);
    if (cy == ext_class::zero) {
        if (cx == ext_class::infinity) return frame.finish(ext_indefinite, domain);
        return frame.finish(ext_one, no_failure);
    }
    if (cx == ext_class::zero) {
        // A zero base gives +0 whatever its sign and the parity of y.
        return y_neg ? frame.finish(ext_plus_infinity, singularity) : frame.finish(plus_zero, no_failure);
    }
    if (cx == ext_class::infinity || cy == ext_class::infinity) {
        if (x_neg) return frame.finish(ext_indefinite, domain);
        return y_neg ? frame.finish(plus_zero, no_failure) : frame.finish(ext_plus_infinity, overflow_failure);
    }

    // Both finite. A negative base needs an integer exponent below 2^64.
    bool odd = false;
    if (x_neg) {
        int e = ext_biased_exponent(y) - extended_bias;
        if (e < 0 || e >= 64) return frame.finish(ext_indefinite, domain);
        std::uint64_t below_units = e == 63 ? 0 : (std::uint64_t{1} << (63 - e)) - 1;
        if (y.significand & below_units) return frame.finish(ext_indefinite, domain);
        odd = (y.significand >> (63 - e)) & 1;
    }
    extended t = frame.be.fyl2x(ext_with_sign(x, false), y, frame.st);
    if (!magnitude_below(t, ext_pow_limit)) {
        if (ext_is_negative(t)) return frame.finish(plus_zero, no_failure);
        return frame.finish(ext_plus_infinity, overflow_failure);
    }
    extended n = frame.be.frndint(t, frame.st);
    extended f = frame.be.subtract(t, n, frame.st);
    extended r = frame.be.add(frame.be.f2xm1(ext_with_sign(f, false), frame.st), ext_one, frame.st);
    if (ext_is_negative(f) && !ext_is_zero(f)) r = frame.be.divide(ext_one, r, frame.st);
    if (!ext_is_zero(n)) r = frame.be.fscale(r, n, frame.st);
    if (odd) r = ext_with_sign(r, !ext_is_negative(r));
    return frame.finish(r, no_failure);
}

extended atan(extended t) {
    library_frame frame;
    switch (ext_classify(t)) {
        case ext_class::zero: return frame.finish(t, no_failure);
        case ext_class::not_a_number: return frame.finish(ext_indefinite, domain);
        case ext_class::infinity: return frame.finish(ext_with_sign(ext_half_pi, ext_is_negative(t)), no_failure);
        case ext_class::finite: break;
    }
    extended a = ext_with_sign(t, false);
    extended r;
    if (!magnitude_below(ext_one, a)) {
        r = frame.be.fpatan(a, ext_one, frame.st);
    } else {
        // arctan(a) = pi/2 - arctan(1/a): FPATAN divides inside, so no
        // separately rounded quotient enters.
        r = frame.be.subtract(ext_half_pi, frame.be.fpatan(ext_one, a, frame.st), frame.st);
    }
    if (ext_is_negative(t)) r = ext_with_sign(r, !ext_is_negative(r));
    return frame.finish(r, no_failure);
}

extended log(extended x) {
    library_frame frame;
    switch (ext_classify(x)) {
        case ext_class::zero: return frame.finish(ext_with_sign(ext_plus_infinity, true), singularity);
        case ext_class::not_a_number: return frame.finish(ext_indefinite, domain);
        case ext_class::infinity:
            return ext_is_negative(x) ? frame.finish(ext_indefinite, domain)
                                      : frame.finish(ext_plus_infinity, overflow_failure);
        case ext_class::finite: break;
    }
    if (ext_is_negative(x)) return frame.finish(ext_indefinite, domain);
    return frame.finish(frame.be.fyl2x(x, ext_ln2, frame.st), no_failure);
}

}  // namespace arith
