// SPDX-License-Identifier: MIT
// Bit-level facts about Extended values that need no arithmetic unit: the
// value classes.
#include "numeric/extended.h"

ext_class ext_classify(extended x) {
    if (ext_is_nan(x)) return ext_class::not_a_number;
    if (ext_is_infinity(x)) return ext_class::infinity;
    if (ext_biased_exponent(x) == 0) return ext_class::zero;
    return ext_class::finite;
}
