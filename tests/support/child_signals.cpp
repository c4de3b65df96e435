// SPDX-License-Identifier: MIT
#include "support/child_signals.h"

#include <csignal>

void start_from_default_signals() {
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    // SIGKILL, SIGSTOP and the C library's own signals refuse the change; they
    // keep their only possible state.
    for (int s = 1; s < _NSIG; ++s) ::sigaction(s, &default_action, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}
