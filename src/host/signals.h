// SPDX-License-Identifier: MIT
// Signals: the handlers of each role a signal can play for the run (the
// break key, the end of the run, an ignored one, a processor fault, a fatal
// one that puts the terminal back first, a stop of job control, a continue,
// a resize). Which signal plays which role is the run's to say (its table
// is the frame's); the handlers note what came for the run's next wait, or,
// for the fatal ones and the stops, act at once.
#pragma once
#include <csetjmp>

// What the run does with a signal it takes over.
enum class signal_role {
    none,       // left as found
    break_key,  // noted: the break key of line entry
    terminate,  // noted: the end of run without its key wait, status 128 + n
    ignore,     // ignored
    fault,      // a divide or overflow fault of the processor is a run-time error
    fatal,      // the terminal put back, then the process dies of it
    stop,       // the terminal put back, then the process stops as job control asks
    continued,  // noted: the run takes the terminal again, if it is in the foreground
    resized,    // noted: the screen has a new size
};

// Whether a signal that was ignored when the run started stays ignored.
enum class inherited_ignore { kept, overridden };

struct signal_rule {
    signal_role role;
    inherited_ignore when_ignored;
};
// The rule of each signal number.
using signal_rules = signal_rule (*)(int signal_number);

// With a terminal every signal that has a role is taken over; a run with
// none (both standard handles redirected) leaves the roles whose only work
// is the terminal (fatal, stop, continued, resized) as it found them.
enum class signal_scope { redirected_run, with_terminal };
void install_signal_handlers(signal_rules rules, signal_scope scope);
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
