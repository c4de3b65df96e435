// Placeholder signal handling.
#include "host/signals.h"

void install_signal_handlers() {}
void remove_signal_handlers() {}
int signal_wakeup_fd() { return -1; }
bool take_break_signal() { return false; }
int terminating_signal() { return 0; }
