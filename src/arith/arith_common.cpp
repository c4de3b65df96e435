// SPDX-License-Identifier: MIT
// The inline operations as the program sees them: each runs on the chosen
// back end and turns the first unmasked exception condition into its
// run-time error. Also the choice of back end and the reset.
#include <cstring>

#include "arith/arith.h"
#include "arith/backend.h"
#include "build_options.h"
#include "core/errors.h"

namespace arith {

namespace {

#if MERIDOLT_X87
const backend* chosen = &x87_backend;
#else
const backend* chosen = &software_backend;
#endif
std::uint16_t settings = run_settings;

void check(unsigned st) {
    if (run_time_error error = inline_error(st, settings); error != run_time_error::none) raise_error(error);
}

// Arithmetic with a NaN operand is an invalid operation even when the NaN is
// quiet, so that no NaN ever travels on into a stored variable.
void refuse_nan(extended a, extended b) {
    if (ext_is_nan(a) || ext_is_nan(b)) check(status::invalid);
}

}  // namespace

run_time_error inline_error(unsigned st, std::uint16_t word) {
    using enum run_time_error;
    unsigned unmasked = st & ~static_cast<unsigned>(word) & status::all_conditions;
    // In the order of precedence: the first that applies names the error.
    if ((st & status::stack_fault) && (st & status::invalid)) return illegal_function_call;
    if (unmasked & status::invalid) return overflow;  // an invalid operation is reported as Overflow
    if (unmasked & status::zero_divide) return division_by_zero;
    if (unmasked & status::overflow) return overflow;
    if (unmasked & status::underflow) return overflow;
    if (unmasked & status::inexact) return illegal_function_call;
    if (unmasked) return illegal_function_call;
    return none;
}

const backend& active_backend() { return *chosen; }
void select_backend(const backend& b) {
    chosen = &b;
    reset();
}

extended load(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return ext_from_double_bits(bits);
}

double store(extended value) {
    unsigned st = 0;
    double d = chosen->store(value, st);
    check(st);
    return d;
}

#define ARITH_BINARY(op)                   \
    extended op(extended a, extended b) {  \
        refuse_nan(a, b);                  \
        unsigned st = 0;                   \
        extended r = chosen->op(a, b, st); \
        check(st);                         \
        return r;                          \
    }
ARITH_BINARY(add)
ARITH_BINARY(subtract)
ARITH_BINARY(multiply)
ARITH_BINARY(divide)
#undef ARITH_BINARY

extended absolute(extended a) { return ext_with_sign(a, false); }
extended negate(extended a) { return ext_with_sign(a, !ext_is_negative(a)); }

ordering compare(extended a, extended b) {
    refuse_nan(a, b);
    unsigned st = 0;
    relation r = chosen->compare(a, b, st);
    check(st);
    switch (r) {
        case relation::less: return ordering::less;
        case relation::equal: return ordering::equal;
        case relation::greater: return ordering::greater;
        case relation::unordered: break;
    }
    // Unordered never reaches the caller: it is an invalid operation, and
    // where the settings mask that, the answer is greater.
    check(status::invalid);
    return ordering::greater;
}

void start(bool software_asked_for) {
    // Without the request a build with the x87 back end always has the
    // unit: every x86-64 processor carries one.
    if (software_asked_for) chosen = &software_backend;
    reset();
}

void reset() {
    settings = run_settings;
    chosen->reset();
}

// Both back ends give back what they took, whichever was chosen: the unit's
// control word is set by the first reset, before the choice is made.
void shut_down() {
#if MERIDOLT_X87
    x87_backend.shut_down();
#endif
    software_backend.shut_down();
}

std::uint16_t settings_word() { return settings; }
void set_settings_word(std::uint16_t word) { settings = word; }

}  // namespace arith
