// SPDX-License-Identifier: MIT
// The x87 back end: each operation is one block that loads its operands
// onto the unit's stack, runs the instruction, stores the result and reads
// the status word. The unit runs with every exception masked and the
// settings word 1332h is applied to the status bits it reports, so a
// failure is seen right after its instruction and never trips a trap in
// code that is not ours.
#include <optional>

#include "arith/backend.h"

#if !defined(__x86_64__)
#error "the x87 back end is x86-64 code: build without it (MERIDOLT_X87=OFF) for this processor"
#endif

namespace arith {

namespace {

// The unit's own control word: all six exceptions masked, 64-bit precision,
// round to nearest, affine infinity (the precision and rounding of 1332h).
constexpr std::uint16_t unit_control = run_settings | 0x3F;
// The control word the unit had at the first reset, until the end of run gives it back.
std::optional<std::uint16_t> control_found;

// Only the conditions that can be unmasked in this system are reported. The
// status word is cleared before an operation, and only when one of them is
// already set (by an earlier failure, or by long double code elsewhere in
// the process): the masked ones (denormal operand, underflow, inexact) are
// sticky and harmless, and clearing on every operation would cost more than
// the operation itself.
constexpr unsigned reported = status::invalid | status::zero_divide | status::overflow | status::stack_fault;
#define X87_CLEAN "fnstsw %%ax\n\ttestb $0x4D, %%al\n\tjz 1f\n\tfnclex\n1:\n\t"

#define X87_CLOBBERS "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)"

// One operation on two operands: `below` is loaded first and ends up in
// st(1), `top` in st(0); insn runs, st(0) is stored as the result and `tail`
// pops what the instruction left on the stack.
#define X87_TWO(name, first, second, below, top, insn, tail)                \
    extended name(extended first, extended second, unsigned& st) {          \
        extended r{};                                                       \
        std::uint16_t sw;                                                   \
        asm volatile(X87_CLEAN "fldt %2\n\t"                                \
                               "fldt %3\n\t" insn "\n\t"                    \
                               "fstpt %0\n\t" tail "fnstsw %1\n\t"          \
                     : "=m"(r), "=&a"(sw)                                   \
                     : "m"(below), "m"(top)                                 \
                     : "cc", X87_CLOBBERS);                                 \
        st |= sw & reported;                                                \
        return r;                                                           \
    }
#define X87_POP "fstp %%st(0)\n\t"

// a op b for the forms "op %st(1), %st": st(0) = st(0) op st(1).
X87_TWO(x87_add, a, b, b, a, "fadd %%st(1), %%st", X87_POP)
X87_TWO(x87_subtract, a, b, b, a, "fsub %%st(1), %%st", X87_POP)
X87_TWO(x87_multiply, a, b, b, a, "fmul %%st(1), %%st", X87_POP)
X87_TWO(x87_divide, a, b, b, a, "fdiv %%st(1), %%st", X87_POP)

double x87_store(extended a, unsigned& st) {
    double d;
    std::uint16_t sw;
    asm volatile(X87_CLEAN
                 "fldt %2\n\t"
                 "fstpl %0\n\t"
                 "fnstsw %1\n\t"
                 : "=m"(d), "=&a"(sw)
                 : "m"(a)
                 : "cc", X87_CLOBBERS);
    st |= sw & reported;
    return d;
}

relation x87_compare(extended a, extended b, unsigned& st) {
    std::uint16_t sw;
    // FCOMPP compares st(0) = a with st(1) = b and signals invalid for any
    // NaN, quiet ones included. C3 C2 C0: 000 greater, 001 less, 100 equal,
    // 111 unordered.
    asm volatile(X87_CLEAN
                 "fldt %1\n\t"
                 "fldt %2\n\t"
                 "fcompp\n\t"
                 "fnstsw %0\n\t"
                 : "=&a"(sw)
                 : "m"(b), "m"(a)
                 : "cc", X87_CLOBBERS);
    st |= sw & reported;
    bool c0 = sw & 0x0100, c2 = sw & 0x0400, c3 = sw & 0x4000;
    if (c2) return relation::unordered;
    if (c3) return relation::equal;
    return c0 ? relation::less : relation::greater;
}

// FYL2X and FPATAN pop one operand themselves, FSCALE leaves both.
X87_TWO(x87_fyl2x, x, y, y, x, "fyl2x", "")
X87_TWO(x87_fpatan, y, x, y, x, "fpatan", "")
X87_TWO(x87_fscale, x, n, n, x, "fscale", X87_POP)
#undef X87_POP
#undef X87_TWO

#define X87_UNARY(name, insn)                     \
    extended name(extended x, unsigned& st) {     \
        extended r{};                             \
        std::uint16_t sw;                         \
        asm volatile(X87_CLEAN "fldt %2\n\t" insn \
                               "\n\t"             \
                               "fstpt %0\n\t"     \
                               "fnstsw %1\n\t"    \
                     : "=m"(r), "=&a"(sw)         \
                     : "m"(x)                     \
                     : "cc", X87_CLOBBERS);       \
        st |= sw & reported;                      \
        return r;                                 \
    }
X87_UNARY(x87_f2xm1, "f2xm1")
X87_UNARY(x87_frndint, "frndint")
#undef X87_UNARY

// Empty registers, no pending exceptions, the run's control word. The
// control word found at the first reset is given back at the end of run.
void x87_reset() {
    if (!control_found) {
        std::uint16_t found;
        asm volatile("fnstcw %0" : "=m"(found));
        control_found = found;
    }
    asm volatile("fninit\n\tfldcw %0" : : "m"(unit_control) : "cc", X87_CLOBBERS);
}

void x87_shut_down() {
    if (!control_found) return;
    const std::uint16_t found = *control_found;
    asm volatile("fninit\n\tfldcw %0" : : "m"(found) : "cc", X87_CLOBBERS);
    control_found.reset();
}

}  // namespace

const backend x87_backend = {
    "x87",     x87_add,   x87_subtract, x87_multiply, x87_divide,  x87_store, x87_compare,
    x87_fyl2x, x87_f2xm1, x87_fpatan,   x87_fscale,   x87_frndint, x87_reset, x87_shut_down,
};

}  // namespace arith
