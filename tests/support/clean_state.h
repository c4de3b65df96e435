// SPDX-License-Identifier: MIT
// The process-wide state of the run-time layer put back to where a run
// starts, so that no test sees what another one left behind: what the signal
// handlers reach, the terminal they put back, the error trap, the
// arithmetic's back end, and the run's end (none installed). The state that
// run_program owns for a run, each test makes its own (support/test_run.h).
#pragma once

void reset_run_time_layer();
