// SPDX-License-Identifier: MIT
// Raising run-time errors: the one error trap, and the failure address the
// report names.
#pragma once
#include <cstdint>

#include "core/run_time_errors.h"

// Raises a run-time error. Never returns: the trap routine takes it, or the
// run ends with the error's report (the run's frame writes it).
[[noreturn]] void raise_error(run_time_error error);

// The input statement's routine; it must not return (it clears the trap and
// leaves by an exception of its own).
using error_trap_routine = void (*)(run_time_error error);
void set_error_trap(error_trap_routine routine);
void clear_error_trap();

// Where control left the module for the failing operation.
struct failure_address {
    std::uint16_t base;
    std::uint16_t offset;
};
// The module's code base that every failure address is given against.
constexpr std::uint16_t module_code_base = 0x1000;
// The address of the module's failure point (run_state::failure_point).
constexpr failure_address failure_address_at(std::uint16_t failure_point) {
    return {module_code_base, failure_point};
}
