// SPDX-License-Identifier: MIT
// Signals: SIGINT plays the break key; SIGTERM, SIGHUP and SIGQUIT end the
// run; every other signal that ends the process (a crash, SIGUSR1, SIGALRM,
// a real-time signal ...) puts the terminal back first and then ends it;
// a stop from job control puts it back and stops, and a continue or a
// resize is noted for the run's next wait; SIGPIPE is ignored, so that a
// reader that has gone only loses bytes.
#pragma once
#include <csetjmp>

// With a terminal every signal above is taken over; a run with none (both
// standard handles redirected) takes only the break, the terminating
// signals, SIGPIPE and the processor's faults: the rest would only guard a
// terminal it does not have.
enum class signal_scope { redirected_run, with_terminal };
void install_signal_handlers(signal_scope scope = signal_scope::with_terminal);
// Puts back the dispositions found by install_signal_handlers.
void remove_signal_handlers();

// Readable while a signal is waiting to be acted on: every blocking wait
// polls it next to its own descriptor. Made at the first call.
int signal_wakeup_fd();
// A signal waits to be acted on (what the wake-up says, without a call).
bool signal_waiting();

// A SIGINT arrived since the last call (the call clears it). Also empties
// the wake-up descriptor unless a terminating signal still waits.
bool take_break_signal();
// A SIGINT waits, without taking it.
bool break_signal_waiting();

// The process was stopped by job control (SIGTSTP, SIGTTIN, SIGTTOU) and has
// been continued, or got a SIGCONT, since the last call (the call clears
// it). A stop gives the terminal back first (terminal_give_back).
bool take_continued_signal();
// The screen was resized (SIGWINCH) since the last call (the call clears it).
bool take_resized_signal();

// Stops the process as the terminal's suspend character would in the
// shell's line mode: a SIGTSTP, taken as one sent from outside.
void stop_as_by_the_suspend_character();

// Stops the process as a background job that touched its terminal would be
// stopped (SIGTTIN); a continue comes back from it as one after any stop.
void stop_for_the_terminal();

// The first signal that arrived to end the run (SIGTERM, SIGHUP or SIGQUIT),
// or 0. It stays set: once it came, the run ends.
int terminating_signal();

// The fatal path puts the terminal back with terminal_restore_now; a hook
// set here (async-signal-safe) does it instead, for a test to see it happen.
using crash_restore_hook = void (*)();
void set_crash_restore_hook(crash_restore_hook hook);

// Where a divide or overflow fault of the processor goes (SIGFPE from the
// failing instruction): the handler jumps to point with siglongjmp, and
// taken_fault() then says which fault it was. Without a point, such a fault
// is a crash.
enum class processor_fault { none, divide, overflow };
void set_fault_return(sigjmp_buf* point);
processor_fault taken_fault();

// No signal waiting and no wake-up made: the state before any arrived.
void clear_pending_signals();
