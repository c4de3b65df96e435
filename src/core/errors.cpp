// SPDX-License-Identifier: MIT
// Raising run-time errors.
#include "core/errors.h"

#include <cstdlib>

#include "core/run_end.h"

namespace {
error_trap_routine error_trap = nullptr;
std::uint16_t failure_point = 0;
}  // namespace

void set_error_trap(error_trap_routine routine) { error_trap = routine; }
void clear_error_trap() { error_trap = nullptr; }
void set_failure_point(std::uint16_t offset) { failure_point = offset; }
failure_address current_failure_address() { return {module_code_base, failure_point}; }

void reset_errors() {
    error_trap = nullptr;
    failure_point = 0;
}

void raise_error(run_time_error error) {
    if (error_trap) {
        error_trap(error);
        std::abort();  // a trap routine never returns
    }
    end_run({run_end_kind::run_time_error, error_number(error), 0});
}
