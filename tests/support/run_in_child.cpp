// SPDX-License-Identifier: MIT
#include "support/run_in_child.h"

#include <sys/wait.h>
#include <unistd.h>

#include "console/console.h"
#include "frame/run_exit.h"
#include "support/child_signals.h"

child_run run_in_child(const std::function<void(test_run&)>& fn) {
    int out[2];
    // A pipe that cannot be made gives the same -1 as a child that did not exit normally.
    if (::pipe(out) != 0) return {-1, {}};
    pid_t pid = ::fork();
    if (pid == 0) {
        start_from_default_signals();
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        test_run run(redirected_run);
        // As start-up takes the terminals: there are none, and the device
        // writes to standard output.
        console_take_terminal(run.console);
        // 100 is left when fn returns without ending the run, and 101 below marks any other
        // exception.
        int status = 100;
        try {
            fn(run);
        } catch (const run_exit& exit) {
            status = exit.status;
        } catch (...) {
            status = 101;
        }
        ::_exit(status);
    }
    ::close(out[1]);
    // The parent has closed its write end, so read meets the end of the output once the child is
    // gone. Reading comes before waitpid because a child that fills the pipe would otherwise block
    // while the parent waits for it.
    child_run result{-1, {}};
    char buffer[512];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        result.output.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
    return result;
}
