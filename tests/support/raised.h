// SPDX-License-Identifier: MIT
// The run-time error a piece of code raises, caught through the error trap
// as the input statement catches its fields' failures, instead of ending the
// test's process.
#pragma once
#include <ostream>

#include "core/errors.h"

// Test messages show an error by its number.
inline std::ostream& operator<<(std::ostream& os, run_time_error e) { return os << error_number(e); }

namespace test_support {

struct raised {
    run_time_error error;
};

[[noreturn]] inline void throw_raised(run_time_error error) {
    clear_error_trap();
    throw raised{error};
}

// What body raises, or none when it completes.
template <class Body>
run_time_error error_raised_by(Body&& body) {
    set_error_trap(throw_raised);
    try {
        body();
    } catch (const raised& r) {
        return r.error;
    }
    clear_error_trap();
    return run_time_error::none;
}

}  // namespace test_support
