// SPDX-License-Identifier: MIT
// What each signal means to the run: the role it plays, and whether an
// ignore it was started with stays. The host's handlers carry the roles
// out; this table is where the run says which signal plays which.
#pragma once

#include "host/signals.h"

// SIGINT plays the break key; SIGTERM, SIGHUP and SIGQUIT end the run;
// every other signal whose default action ends the process (a crash,
// SIGUSR1, SIGALRM, a real-time signal ...) is fatal: the terminal goes
// back first; the stops of job control stop the run, a continue and a
// resize are followed; SIGPIPE is ignored, so that a reader that has gone
// only loses bytes; SIGFPE is the processor's divide and overflow faults.
signal_rule signal_rule_of(int signal_number);
