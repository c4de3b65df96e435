// Run-time errors: raising, the one error trap, and the failure address.
#pragma once
#include <cstdint>

// Raises a run-time error. Never returns: the trap routine takes it, or the
// report is written and the run ends.
[[noreturn]] void raise_error(std::uint16_t number);

// The input statement's routine; it must not return (it clears the trap and
// leaves by an exception of its own).
using error_trap_routine = void (*)(std::uint16_t number);
void set_error_trap(error_trap_routine routine);
void clear_error_trap();

// The program module names the point of each operation that can fail before
// making it, so that a report can tell the failure points apart.
void set_failure_point(std::uint16_t offset);
