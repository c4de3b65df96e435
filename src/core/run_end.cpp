// SPDX-License-Identifier: MIT
// The handler that carries the run's ends out.
#include "core/run_end.h"

#include <cstdlib>

#include "host/signals.h"

namespace {
// The one way up from the layers below to the frame: a raise deep in the
// arithmetic has no other route to the end of the run.
run_end_handler* handler = nullptr;
}  // namespace

run_end_handler* set_run_end_handler(run_end_handler* h) {
    run_end_handler* before = handler;
    handler = h;
    return before;
}

void end_run(const run_end_request& request) {
    if (handler) handler->carry_out(request);
    std::abort();  // a handler never returns
}

void end_if_terminating() {
    if (int s = terminating_signal()) end_on_signal(s);
}
