// SPDX-License-Identifier: MIT
// The run's table of signals.
#include "frame/signal_rules.h"

#include <csignal>

namespace {

signal_role role_of(int s) {
    switch (s) {
        case SIGINT: return signal_role::break_key;
        case SIGTERM: case SIGHUP: case SIGQUIT: return signal_role::terminate;
        case SIGPIPE: return signal_role::ignore;
        case SIGFPE: return signal_role::fault;
        case SIGTSTP: case SIGTTIN: case SIGTTOU: return signal_role::stop;
        case SIGCONT: return signal_role::continued;
        case SIGWINCH: return signal_role::resized;
        // Crashes, and every other signal whose default action ends the process.
        case SIGSEGV: case SIGBUS: case SIGILL: case SIGABRT: case SIGTRAP: case SIGSYS:
        case SIGUSR1: case SIGUSR2: case SIGALRM: case SIGXCPU: case SIGXFSZ: case SIGPROF:
        case SIGVTALRM: case SIGPWR: case SIGIO: case SIGSTKFLT:
            return signal_role::fatal;
        default: return s >= SIGRTMIN && s <= SIGRTMAX ? signal_role::fatal : signal_role::none;
    }
}

// A hang-up, interrupt or quit that whoever started us ignores (nohup, a
// background job) stays ignored, as a well-behaved program keeps it; so
// do the stops that a shell without job control ignores, since nothing
// would ever continue the run, and any other signal that was ignored and
// so could not have ended the process. SIGTERM is always the run's, and
// crashes are always caught, so that the terminal comes back.
bool kept_ignored(int s, signal_role r) {
    if (r == signal_role::break_key || r == signal_role::stop) return true;
    if (r == signal_role::terminate) return s != SIGTERM;
    if (r != signal_role::fatal) return false;
    switch (s) {
        case SIGSEGV: case SIGBUS: case SIGILL: case SIGABRT: case SIGTRAP: case SIGSYS: return false;
        default: return true;
    }
}

}  // namespace

signal_rule signal_rule_of(int signal_number) {
    signal_role role = role_of(signal_number);
    return {role, kept_ignored(signal_number, role) ? inherited_ignore::kept : inherited_ignore::overridden};
}
