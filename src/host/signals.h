// Signals: SIGINT plays the break key; SIGTERM, SIGHUP and SIGQUIT end the
// run; crash signals put the terminal back before the process dies.
#pragma once

void install_signal_handlers();
void remove_signal_handlers();

// Readable while a signal is waiting to be acted on: every blocking wait
// polls it next to its own descriptor.
int signal_wakeup_fd();

// A SIGINT arrived since the last call (the call clears it).
bool take_break_signal();

// SIGTERM, SIGHUP or SIGQUIT that arrived, or 0.
int terminating_signal();
