// Every way the run ends goes through the one end-of-run sequence here.
#pragma once

[[noreturn]] void end_of_run();     // the module's end step: end_code 0, status 0
[[noreturn]] void end_of_module();  // the step after the module's last statement
[[noreturn]] void break_run();      // Ctrl-C / break during line entry: "*Break*"
// The sequence itself, with the end code already set; status 0 or 255.
[[noreturn]] void finish_run(int exit_status);

// SIGTERM, SIGHUP or SIGQUIT: the end of run without its key wait, exit
// status 128 + the signal's number.
[[noreturn]] void end_on_signal(int signal_number);
// Ends the run when a terminating signal has arrived; returns otherwise.
// Every wait that sees the signal wake-up calls it.
void end_if_terminating();

// The process entry makes the end of run leave the process itself (with
// std::exit) rather than by throwing run_exit back to it.
void end_run_by_exit();

// The end-of-run sequence has begun: nothing more is reported.
bool run_is_ending();

// Whether the end of run offers its key wait: after a run-time error or a
// break (not a start-up failure), and only with both handles on the terminal.
bool key_wait_wanted(unsigned end_code, bool input_redirected, bool output_redirected);
