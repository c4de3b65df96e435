// SPDX-License-Identifier: MIT
// The handler that carries the run's ends out.
#include "core/run_end.h"

#include <cstdlib>

#include "host/signals.h"

namespace {
run_end_handler handler = nullptr;
}

void set_run_end_handler(run_end_handler h) { handler = h; }

void end_run(const run_end_request& request) {
    if (handler) handler(request);
    std::abort();  // a handler never returns
}

void end_if_terminating() {
    if (int s = terminating_signal()) end_on_signal(s);
}
