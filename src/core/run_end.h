// SPDX-License-Identifier: MIT
// The ways a run ends, as every layer asks for them. The run's frame, at
// the top, carries the end out (the key wait, the terminal put back, the
// exit) and installs itself here at start-up, so that the layers below can
// end the run without depending on it.
#pragma once
#include <cstdint>

enum class run_end_kind {
    module_end,      // the module's end step, or redirected input exhausted during key polling
    break_key,       // Ctrl-C or a break during line entry: "*Break*"
    run_time_error,  // an untrapped raise: the report, then the end
    signal,          // a terminating signal from outside
};

struct run_end_request {
    run_end_kind kind;
    std::uint16_t error;  // with run_time_error: the number raised
    int signal_number;    // with signal
};

// What carries the requests out: the run's frame, which start-up installs
// for the run. carry_out never returns.
class run_end_handler {
public:
    virtual void carry_out(const run_end_request& request) = 0;

protected:
    ~run_end_handler() = default;
};
// Installs the handler (nullptr: none); the one installed before.
run_end_handler* set_run_end_handler(run_end_handler* handler);

// Hands the request to the handler. Without one (a unit test that has set
// none), the process aborts.
[[noreturn]] void end_run(const run_end_request& request);

[[noreturn]] inline void end_of_run() { end_run({run_end_kind::module_end, 0, 0}); }
[[noreturn]] inline void break_run() { end_run({run_end_kind::break_key, 0, 0}); }
[[noreturn]] inline void end_on_signal(int signal_number) { end_run({run_end_kind::signal, 0, signal_number}); }

// Ends the run when a terminating signal has arrived; returns otherwise.
// Every wait that a signal's wake-up ends calls it.
void end_if_terminating();
