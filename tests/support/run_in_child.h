// SPDX-License-Identifier: MIT
// Runs an end of the run in a child process with standard output on a pipe,
// so that a test sees the bytes written and the exit status it ends with.
#pragma once
#include <functional>
#include <string>

#include "support/test_run.h"

struct child_run {
    int exit_status;  // -1 when the child did not exit normally
    std::string output;
};

// fn runs on a run of the child's own, with both standard handles
// redirected (so the end of run never waits for a key) and the console's
// terminals taken as start-up takes them, and is expected to end through
// run_exit.
child_run run_in_child(const std::function<void(test_run&)>& fn);
