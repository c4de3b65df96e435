// The one end-of-run sequence.
#include "runtime/end_of_run.h"

#include "arith/arith.h"
#include "console/console.h"
#include "runtime/run_exit.h"
#include "runtime/run_state.h"

// Cleans up the display and the arithmetic, then throws run_exit so that the stack unwinds to
// run_program, which returns the status.
void finish_run(int exit_status) {
    restore_display_state();
    arith::shut_down();
    throw run_exit{exit_status};
}

void end_of_run() {
    end_code = 0;
    finish_run(0);
}

void end_of_module() { end_of_run(); }

void break_run() {
    end_code = 0x800D;
    finish_run(0);
}
