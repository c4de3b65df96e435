// SPDX-License-Identifier: MIT
// The statements of the arccosine dialogue that compute, apart from those
// that show: so that both arithmetic back ends can be checked on them.
#pragma once

#include "core/run_state.h"

struct module_variables {
    double x, y, a, b, c;
};

// The range test: X > 1 or X < -1 (both comparisons are always made).
bool takes_complex_branch(const module_variables& vars);
// Y from X, for -1 <= X <= 1.
void evaluate_real_branch(module_variables& vars);
// A, B and C from X, for X outside [-1, 1]; the imaginary part shown is -B.
// Its store and its logarithm name their failure points in run.
void evaluate_complex_branch(module_variables& vars, run_state& run);
// The imaginary part as the result line shows it: -B rounded to Double.
double shown_imaginary_part(const module_variables& vars);
