// SPDX-License-Identifier: MIT
// The computing statements of the dialogue, each expression in Extended and
// rounded to Double at every store.
#include "calculator/arccosine.h"

#include "arith/arith.h"
#include "core/errors.h"

using namespace arith;

namespace {

constexpr double half_pi = 1.5707963267948966;  // 3FF921FB54442D18h

// Failure points of the module: the two operations that can fail.
constexpr std::uint16_t point_store_a = 0x00A7;
constexpr std::uint16_t point_log_call = 0x00C1;

}  // namespace

bool takes_complex_branch(const module_variables& vars) {
    bool above = compare(load(vars.x), load(1)) == ordering::greater;
    bool below = compare(load(vars.x), load(-1)) == ordering::less;
    return above || below;
}

void evaluate_real_branch(module_variables& vars) {
    extended p = pow(load(vars.x), load(2));
    extended q = subtract(load(1), p);
    extended r = pow(q, load(0.5));
    extended s = add(r, load(1));
    extended t = divide(load(vars.x), s);
    extended u = atan(t);
    vars.y = store(multiply(u, load(2)));
    vars.y = store(subtract(load(half_pi), load(vars.y)));
}

void evaluate_complex_branch(module_variables& vars, run_state& run) {
    // Below -16 the statements as written lose digits to the cancellation of
    // (X^2 - 1)^0.5 against X (and reach A = 0 near -8.5e8); there the branch
    // runs as the mirror of X > 1: A from -X, and the logarithm negated, since
    // ln|X + (X^2-1)^0.5| = -ln(-X + (X^2-1)^0.5). From -16 to -1 the
    // cancellation costs less than the rounding of A, so the statements stay
    // as written there.
    bool mirrored = compare(load(vars.x), load(-16)) == ordering::less;
    extended base = mirrored ? negate(load(vars.x)) : load(vars.x);

    extended p = pow(base, load(2));
    extended q = add(p, load(-1));
    extended r = pow(q, load(0.5));
    run.failure_point = point_store_a;
    vars.a = store(add(r, base));
    run.failure_point = point_log_call;
    extended logarithm = log(absolute(load(vars.a)));
    vars.b = store(mirrored ? negate(logarithm) : logarithm);
    vars.c = store(load(half_pi));
    if (compare(load(vars.x), load(0)) == ordering::less) vars.c = store(negate(load(vars.c)));
    vars.c = store(subtract(load(half_pi), load(vars.c)));
    vars.b = store(negate(load(vars.b)));
}

double shown_imaginary_part(const module_variables& vars) { return store(negate(load(vars.b))); }
