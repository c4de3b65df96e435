// SPDX-License-Identifier: MIT
// The one end-of-run sequence that every end of the run goes through: the
// key wait after an error or a break, the display given back, everything
// start-up took over put back, and the exit status.
#pragma once

#include "core/run_end.h"
#include "host/terminal.h"

// Carries out an end of the run (core/run_end.h): the handler start-up
// installs. Never returns.
[[noreturn]] void carry_out_run_end(const run_end_request& request);

// The process entry makes the end of run leave the process itself, with
// std::exit. Without it (a test's run) the end throws run_exit instead,
// for the test to catch.
void end_run_by_exit();

// Whether the end of run offers its key wait: after a run-time error or a
// break (not a start-up failure), and only with both handles on the terminal.
bool key_wait_wanted(unsigned end_code, standard_handles handles);

// The exit status of a run that ended with end_code (the signal ends aside):
// 0 for the dialogue's end, the error number after a run-time error, 130
// after a break, and 255 for the failures whose numbers a status cannot
// hold.
int exit_status_for(unsigned end_code);

// Not ending, ending by throwing run_exit: the state before a run.
void reset_end_of_run();
