// SPDX-License-Identifier: MIT
// The one end-of-run sequence that every end of the run goes through: the
// key wait after an error or a break, the display given back, everything
// start-up took over put back, and the exit status.
#pragma once

#include <cstdint>

#include "console/console.h"
#include "core/run_end.h"
#include "core/run_state.h"
#include "host/terminal.h"
#include "keyboard/input_event.h"

// How the end leaves: the process entry's run leaves the process itself,
// with std::exit; a test's run throws run_exit instead, for the test to
// catch.
enum class run_leaves { by_exit, by_throwing_run_exit };

// The end of one run (core/run_end.h): the handler start-up installs. It
// carries each request out on the run's console and keyboard, and names the
// failure point the module last set. carry_out never returns.
class run_ending final : public run_end_handler {
public:
    run_ending(const run_state& run, console_device& console, keyboard_state& keyboard, run_leaves leaves);
    [[noreturn]] void carry_out(const run_end_request& request) override;

private:
    // Whether this end may offer the key wait (when key_wait_wanted says so).
    enum class key_wait_offer { when_wanted, never };
    [[noreturn]] void finish(int exit_status, key_wait_offer offer);
    [[noreturn]] void report_and_finish(std::uint16_t number);
    int key_wait();

    const run_state& run;
    console_device& console;
    keyboard_state& keyboard;
    bool exit_directly;
    // The one guard of the end: an end that comes while the run is already
    // ending (a write of the restore failing, say) does not start it again,
    // and the end that began names the status.
    bool ending = false;
    int ending_status = 0;
    // 0 while running and for an ordinary end; else the number that ended
    // the run.
    std::uint16_t end_code = 0;
};

// Whether the end of run offers its key wait: after a run-time error or a
// break (not a start-up failure), and only with both handles on the terminal.
bool key_wait_wanted(unsigned end_code, standard_handles handles);

// The exit status of a run that ended with end_code (the signal ends aside):
// 0 for the dialogue's end, the error number after a run-time error, 130
// after a break, and 255 for the failures whose numbers a status cannot
// hold.
int exit_status_for(unsigned end_code);
