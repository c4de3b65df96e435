// The process entry: start-up in its fixed order, the module once, and the
// exit status that the end of run hands back.
#include "runtime/run_program.h"

#include <unistd.h>

#include "arith/arith.h"
#include "calculator/module_main.h"
#include "console/console.h"
#include "host/byte_io.h"
#include "host/signals.h"
#include "runtime/end_of_run.h"
#include "runtime/run_exit.h"
#include "runtime/run_state.h"

// The host checks of the old platform (its version, memory layout, handle
// inheritance, interrupt vectors and controller, break checking) have
// nothing to do on Linux and are left out.
int run_program() {
    try {
        end_run_by_exit();
        hold_closed_standard_handles();
        // The module's variables are zeroed by the module on entry; the
        // arithmetic starts from its initial state.
        arith::reset();
        // May write the NO87 text: the only output before the dialogue.
        arith::start();
        // Faults, breaks and terminating signals are ours from here on.
        install_signal_handlers();
        // The console driver picks its screen by whether the standard
        // handles are terminals, so they are looked at first.
        output_redirected = ::isatty(1) == 0;
        input_redirected = ::isatty(0) == 0;
        record_display_state();
        arith::reset();
        module_main();
    } catch (const run_exit& exit) {
        return exit.status;
    }
}
