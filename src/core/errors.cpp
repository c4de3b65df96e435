// SPDX-License-Identifier: MIT
// Raising run-time errors.
#include "core/errors.h"

#include <cstdlib>

#include "core/run_end.h"

namespace {
error_trap_routine error_trap = nullptr;
}  // namespace

void set_error_trap(error_trap_routine routine) { error_trap = routine; }
void clear_error_trap() { error_trap = nullptr; }

void raise_error(run_time_error error) {
    if (error_trap) {
        error_trap(error);
        std::abort();  // a trap routine never returns
    }
    end_run({run_end_kind::run_time_error, error_number(error), 0});
}
