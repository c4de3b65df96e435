// SPDX-License-Identifier: MIT
// The inside of the arithmetic services: what a back end provides, the
// exception bits it reports, and the pieces that tests drive directly.
// Nothing outside arith/ and its tests includes this.
#pragma once
#include <cstdint>

#include "core/run_time_errors.h"
#include "numeric/extended.h"

namespace arith {

// Exception conditions in the x87 status-word layout (and the mask bits of
// the settings word use the same positions).
namespace status {
constexpr unsigned invalid = 0x01;
constexpr unsigned denormal = 0x02;
constexpr unsigned zero_divide = 0x04;
constexpr unsigned overflow = 0x08;
constexpr unsigned underflow = 0x10;
constexpr unsigned inexact = 0x20;
constexpr unsigned stack_fault = 0x40;  // set together with invalid
constexpr unsigned all_conditions = 0x3F;  // invalid to inexact: the six that the settings word masks
}  // namespace status

// The settings word of the whole run: invalid, zero-divide and overflow
// unmasked; 64-bit precision, round to nearest, affine infinity.
constexpr std::uint16_t run_settings = 0x1332;

// How a back end's comparison finds two values: unordered when either is a
// NaN (the program's compare never hands that on: it fails first).
enum class relation { less, equal, greater, unordered };

// One back end: the inline operations and the primitives the library
// functions are built from. Each ORs the conditions it signals into `st`
// and never raises itself.
struct backend {
    const char* name;
    extended (*add)(extended a, extended b, unsigned& st);
    extended (*subtract)(extended a, extended b, unsigned& st);
    extended (*multiply)(extended a, extended b, unsigned& st);
    extended (*divide)(extended a, extended b, unsigned& st);
    double (*store)(extended a, unsigned& st);
    relation (*compare)(extended a, extended b, unsigned& st);
    extended (*fyl2x)(extended x, extended y, unsigned& st);   // y * log2(x), one rounding
    extended (*f2xm1)(extended x, unsigned& st);               // 2^x - 1, for |x| <= 1
    extended (*fpatan)(extended y, extended x, unsigned& st);  // arctan(y / x), one rounding
    extended (*fscale)(extended x, extended n, unsigned& st);  // x * 2^trunc(n)
    extended (*frndint)(extended x, unsigned& st);             // nearest integer, ties to even
    void (*reset)();
    void (*shut_down)();
};

extern const backend software_backend;
// Defined only where the x87 back end is built (MERIDOLT_X87 of build_options.h).
extern const backend x87_backend;

// The back end in use; tests switch it to run one table on both.
const backend& active_backend();
void select_backend(const backend& chosen);

// The settings word in force (1332h outside the library functions).
std::uint16_t settings_word();
void set_settings_word(std::uint16_t word);

// The run-time error that the first unmasked condition of `st` raises under
// `settings`, or none when every condition is masked.
run_time_error inline_error(unsigned st, std::uint16_t settings);

}  // namespace arith
