// SPDX-License-Identifier: MIT
// The software back end: the same operations as the x87 unit, with MPFR at a
// 64-bit significand inside the Extended exponent range, denormals included.
// The primitives FYL2X, F2XM1 and FPATAN are correctly rounded; the store and
// the comparison are exact integer work.
#include <mpfr.h>

#include <bit>
#include <compare>

#include "arith/backend.h"
#include "numeric/exact_extended.h"

namespace arith {

namespace {

// MPFR's exponents count 0.1b * 2^e: the largest Extended is just below
// 2^16384, and with a 64-bit significand the smallest denormal, 2^-16445,
// is 0.1b * 2^-16444 (mpfr_subnormalize then rounds to the denormal grid).
constexpr mpfr_exp_t extended_emin = -16444;
constexpr mpfr_exp_t extended_emax = 16384;

// Puts the Extended range in force for one operation and gives the caller's
// back, so that other users of MPFR in the process see their own.
struct extended_range {
    mpfr_exp_t old_min = mpfr_get_emin(), old_max = mpfr_get_emax();
    extended_range() {
        mpfr_set_emin(extended_emin);
        mpfr_set_emax(extended_emax);
        mpfr_clear_flags();
    }
    ~extended_range() {
        mpfr_set_emin(old_min);
        mpfr_set_emax(old_max);
    }
    extended_range(const extended_range&) = delete;
    extended_range& operator=(const extended_range&) = delete;
};

// Whether MPFR was used at all: a run on the x87 unit never touches it.
bool mpfr_used = false;

// Working registers, set up once: the process has one thread.
struct registers {
    mpfr_t a, b, r, wide, wider;
    registers() {
        mpfr_used = true;
        mpfr_init2(a, 64);
        mpfr_init2(b, 64);
        mpfr_init2(r, 64);
        mpfr_init2(wide, 128);
        mpfr_init2(wider, 192);
    }
};
registers& regs() {
    static registers instance;
    return instance;
}

void to_mpfr(mpfr_ptr m, extended x) {
    bool negative = ext_is_negative(x);
    int e = ext_biased_exponent(x);
    if (ext_is_nan(x)) {
        mpfr_set_nan(m);
    } else if (e == extended_max_exponent) {
        mpfr_set_inf(m, negative ? -1 : 1);
    } else if (x.significand == 0) {
        mpfr_set_zero(m, negative ? -1 : 1);
    } else {
        // Denormals (and the pseudo-denormals the x87 also accepts) have
        // the scale of the smallest normal exponent.
        int scale = (e == 0 ? 1 : e) - extended_bias - 63;
        static_assert(sizeof(unsigned long) == 8, "a significand fits one unsigned long");
        mpfr_set_ui_2exp(m, x.significand, scale, MPFR_RNDN);
        if (negative) mpfr_neg(m, m, MPFR_RNDN);
    }
}

extended from_mpfr(mpfr_srcptr m) {
    const auto sign = static_cast<std::uint16_t>(mpfr_signbit(m) ? 0x8000 : 0);
    if (mpfr_nan_p(m)) return ext_indefinite;
    if (mpfr_inf_p(m)) return ext_with_sign(ext_plus_infinity, sign != 0);
    if (mpfr_zero_p(m)) return {0, sign};
    // m is 0.1xxx * 2^e with exactly 64 significant bits in its one limb.
    auto* limbs = static_cast<const mp_limb_t*>(mpfr_custom_get_significand(m));
    std::uint64_t significand = limbs[(mpfr_get_prec(m) - 1) / 64];
    long exponent = mpfr_get_exp(m) + extended_bias - 1;
    if (exponent >= 1) return {significand, static_cast<std::uint16_t>(sign | exponent)};
    return {significand >> (1 - exponent), sign};  // exact: the value is already on the denormal grid
}

// Rounds the exact or wider result in `r` into Extended, as the unit does:
// to nearest, overflow to infinity, tiny results to denormals.
extended finish(mpfr_ptr r, int ternary, unsigned& st) {
    ternary = mpfr_check_range(r, ternary, MPFR_RNDN);
    ternary = mpfr_subnormalize(r, ternary, MPFR_RNDN);
    if (mpfr_overflow_p()) st |= status::overflow;
    if (mpfr_underflow_p()) st |= status::underflow;
    if (ternary != 0) st |= status::inexact;
    if (mpfr_nan_p(r)) st |= status::invalid;
    return from_mpfr(r);
}

// A NaN operand of a primitive is invalid, and its result the indefinite.
bool nan_operand(extended x, extended y, unsigned& st) {
    if (!ext_is_nan(x) && !ext_is_nan(y)) return false;
    st |= status::invalid;
    return true;
}
bool nan_operand(extended x, unsigned& st) { return nan_operand(x, x, st); }

using mpfr_binary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

extended binary(mpfr_binary op, extended a, extended b, unsigned& st) {
    extended_range range;
    registers& g = regs();
    to_mpfr(g.a, a);
    to_mpfr(g.b, b);
    return finish(g.r, op(g.r, g.a, g.b, MPFR_RNDN), st);
}

extended soft_add(extended a, extended b, unsigned& st) { return binary(mpfr_add, a, b, st); }
extended soft_subtract(extended a, extended b, unsigned& st) { return binary(mpfr_sub, a, b, st); }
extended soft_multiply(extended a, extended b, unsigned& st) { return binary(mpfr_mul, a, b, st); }
extended soft_divide(extended a, extended b, unsigned& st) {
    // A finite non-zero dividend over a true zero: division by zero. A
    // denormal divisor is a number like any other.
    if (ext_is_zero(b) && !ext_is_zero(a) && !ext_is_nan(a) && !ext_is_infinity(a)) {
        st |= status::zero_divide;
        return ext_with_sign(ext_plus_infinity, ext_is_negative(a) != ext_is_negative(b));
    }
    return binary(mpfr_div, a, b, st);
}

double soft_store(extended x, unsigned& st) {
    std::uint64_t sign = ext_is_negative(x) ? std::uint64_t{1} << 63 : 0;
    int e = ext_biased_exponent(x);
    if (ext_is_nan(x)) {
        // A signalling NaN or an unsupported encoding is an invalid operand;
        // a quiet NaN keeps its sign and the top of its payload.
        bool quiet = !ext_is_unsupported(x) && (x.significand >> 62 & 1);
        if (!quiet) st |= status::invalid;
        if (ext_is_unsupported(x)) return std::bit_cast<double>(0xFFF8000000000000u);
        return std::bit_cast<double>(sign | 0x7FF8000000000000u | ((x.significand << 1) >> 12));
    }
    if (e == extended_max_exponent) return std::bit_cast<double>(sign | 0x7FF0000000000000u);
    if (x.significand == 0) return std::bit_cast<double>(sign);

    // Denormals (and pseudo-denormals) have the scale of the smallest normal exponent.
    int leading = std::countl_zero(x.significand);
    double_rounding r = round_to_double(x.significand << leading, (e == 0 ? 1 : e) - extended_bias - leading);
    if (r.inexact) st |= status::inexact;
    if (r.overflow) st |= status::overflow;
    if (r.tiny) st |= status::underflow;
    return std::bit_cast<double>(sign | r.bits);
}

// Sign, then magnitude as (exponent of the leading one, normalised
// significand); infinity above every finite magnitude.
relation soft_compare(extended a, extended b, unsigned& st) {
    if (ext_is_nan(a) || ext_is_nan(b)) {
        st |= status::invalid;
        return relation::unordered;
    }
    struct key {
        bool zero, infinite, negative;
        long exponent;
        std::uint64_t sig;
    };
    auto key_of = [](extended x) {
        key k{x.significand == 0, ext_is_infinity(x), ext_is_negative(x), 0, 0};
        if (!k.zero && !k.infinite) {
            int e = ext_biased_exponent(x);
            int leading = std::countl_zero(x.significand);
            k.sig = x.significand << leading;
            k.exponent = (e == 0 ? 1 : e) - leading;
        }
        return k;
    };
    key ka = key_of(a), kb = key_of(b);
    if (ka.zero && kb.zero) return relation::equal;
    auto magnitude_order = [](const key& x, const key& y) -> std::strong_ordering {
        if (x.zero != y.zero) return x.zero ? std::strong_ordering::less : std::strong_ordering::greater;
        if (x.infinite != y.infinite) return x.infinite ? std::strong_ordering::greater : std::strong_ordering::less;
        if (x.infinite) return std::strong_ordering::equal;
        if (x.exponent != y.exponent) return x.exponent <=> y.exponent;
        return x.sig <=> y.sig;
    };
    bool neg_a = ka.negative && !ka.zero, neg_b = kb.negative && !kb.zero;
    if (neg_a != neg_b) return neg_a ? relation::less : relation::greater;
    // Two negatives order the other way round from their magnitudes.
    std::strong_ordering m = neg_a ? magnitude_order(kb, ka) : magnitude_order(ka, kb);
    return m < 0 ? relation::less : m == 0 ? relation::equal : relation::greater;
}

extended soft_fyl2x(extended x, extended y, unsigned& st) {
    extended_range range;
    registers& g = regs();
    if (nan_operand(x, y, st)) return ext_indefinite;
    if (ext_is_negative(x) && !ext_is_zero(x)) {
        st |= status::invalid;
        return ext_indefinite;
    }
    if (ext_is_zero(x)) {
        if (ext_is_zero(y)) {
            st |= status::invalid;
            return ext_indefinite;
        }
        st |= status::zero_divide;
        return ext_with_sign(ext_plus_infinity, !ext_is_negative(y));
    }
    // log2 x to 128 bits; the product with the 64-bit y is then exact, and
    // the final rounding to Extended is wrong only when the true value lies
    // within 2^-128 of a midpoint (and log2 x is exact for powers of two).
    to_mpfr(g.a, x);
    to_mpfr(g.b, y);
    mpfr_log2(g.wide, g.a, MPFR_RNDN);
    mpfr_mul(g.wider, g.wide, g.b, MPFR_RNDN);
    mpfr_clear_flags();
    return finish(g.r, mpfr_set(g.r, g.wider, MPFR_RNDN), st);
}

extended soft_f2xm1(extended x, unsigned& st) {
    extended_range range;
    registers& g = regs();
    if (nan_operand(x, st)) return ext_indefinite;
    if (x.significand == 0) return x;
    // 2^x - 1 = expm1(x ln 2): no cancellation for small x. ln 2 to 128
    // bits; x ln 2 is then exact in 192.
    to_mpfr(g.a, x);
    mpfr_const_log2(g.wide, MPFR_RNDN);
    mpfr_mul(g.wider, g.wide, g.a, MPFR_RNDN);
    return finish(g.r, mpfr_expm1(g.r, g.wider, MPFR_RNDN), st);
}

extended soft_fpatan(extended y, extended x, unsigned& st) {
    extended_range range;
    registers& g = regs();
    if (nan_operand(y, x, st)) return ext_indefinite;
    to_mpfr(g.a, y);
    to_mpfr(g.b, x);
    return finish(g.r, mpfr_atan2(g.r, g.a, g.b, MPFR_RNDN), st);
}

extended soft_fscale(extended x, extended n, unsigned& st) {
    extended_range range;
    registers& g = regs();
    if (nan_operand(x, n, st)) return ext_indefinite;
    to_mpfr(g.a, x);
    to_mpfr(g.b, n);
    // Beyond 2^20 every finite x overflows or vanishes, so clamp the count.
    mpfr_trunc(g.b, g.b);
    long count = mpfr_cmp_si(g.b, 1L << 20) > 0      ? 1L << 20
                 : mpfr_cmp_si(g.b, -(1L << 20)) < 0 ? -(1L << 20)
                                                     : mpfr_get_si(g.b, MPFR_RNDZ);
    return finish(g.r, mpfr_mul_2si(g.r, g.a, count, MPFR_RNDN), st);
}

extended soft_frndint(extended x, unsigned& st) {
    extended_range range;
    registers& g = regs();
    if (nan_operand(x, st)) return ext_indefinite;
    to_mpfr(g.a, x);
    return finish(g.r, mpfr_rint(g.r, g.a, MPFR_RNDN), st);
}

void soft_reset() {}
void soft_shut_down() {
    if (mpfr_used) mpfr_free_cache();
}

}  // namespace

const backend software_backend = {
    "software", soft_add,   soft_subtract, soft_multiply, soft_divide,  soft_store, soft_compare,
    soft_fyl2x, soft_f2xm1, soft_fpatan,   soft_fscale,   soft_frndint, soft_reset, soft_shut_down,
};

}  // namespace arith
