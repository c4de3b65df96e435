// SPDX-License-Identifier: MIT
// MPFR numbers as the tests' independent reference for Extended values: a
// number of 64-bit precision by default, and exact conversion between it
// and a 64-bit significand with its binary exponent.
#pragma once
#include <gmp.h>
#include <mpfr.h>

#include <cstdint>

namespace test_support {

struct mpfr_number {
    mpfr_t v;
    explicit mpfr_number(mpfr_prec_t precision = 64) { mpfr_init2(v, precision); }
    ~mpfr_number() { mpfr_clear(v); }
    mpfr_number(const mpfr_number&) = delete;
    mpfr_number& operator=(const mpfr_number&) = delete;
};

// A positive number written as significand * 2^(exponent - 63), the top bit of the significand set.
struct significand_and_exponent {
    std::uint64_t significand;
    long exponent;
};

// out = significand * 2^(exponent - 63), exactly (64 bits fit the precision).
inline void set_significand(mpfr_t out, std::uint64_t significand, long exponent) {
    mpfr_set_uj_2exp(out, significand, exponent - 63, MPFR_RNDN);
}

// The significand and exponent of a non-zero number of at most 64 significant
// bits; the sign is left out.
inline significand_and_exponent get_significand(const mpfr_t x) {
    mpz_t z;
    mpz_init(z);
    mpfr_exp_t e = mpfr_get_z_2exp(z, x);  // |x| = |z| * 2^e
    mpz_abs(z, z);
    std::size_t bits = mpz_sizeinbase(z, 2);
    mpz_mul_2exp(z, z, 64 - bits);  // the top bit to bit 63
    significand_and_exponent r{static_cast<std::uint64_t>(mpz_getlimbn(z, 0)), static_cast<long>(e) + static_cast<long>(bits) - 1};
    mpz_clear(z);
    return r;
}

}  // namespace test_support
