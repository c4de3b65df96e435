// SPDX-License-Identifier: MIT
// The arithmetic services: Extended operations, the library functions pow,
// atan and log, and the start-up choice between the x87 unit and software.
// Every failure becomes a run-time error through raise_error.
#pragma once
#include "numeric/extended.h"

namespace arith {

enum class ordering { less, equal, greater };

extended load(double value);           // exact
double store(extended value);          // round to nearest Double; overflow is run-time error 6
extended add(extended a, extended b);
extended subtract(extended a, extended b);
extended multiply(extended a, extended b);
extended divide(extended a, extended b);
extended absolute(extended a);
extended negate(extended a);
ordering compare(extended a, extended b);  // a NaN operand is run-time error 6, never unordered

extended pow(extended base, extended exponent);
extended atan(extended t);
extended log(extended x);

// Start-up selection: software evaluation when asked for (NO87), else the
// unit where the build has its back end; then the reset.
void start(bool software_asked_for);
// Empty evaluation state, no pending exceptions, settings word 1332h.
void reset();
// End of run: removes what start() installed.
void shut_down();

}  // namespace arith
