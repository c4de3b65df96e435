// The process entry: start-up, the module, and the exit status.
#include "runtime/run_program.h"

#include <unistd.h>

#include "arith/arith.h"
#include "calculator/module_main.h"
#include "console/console.h"
#include "runtime/run_exit.h"
#include "runtime/run_state.h"

int run_program() {
    try {
        arith::reset();
        arith::start();
        output_redirected = !::isatty(1);
        input_redirected = !::isatty(0);
        record_display_state();
        arith::reset();
        module_main();
    } catch (const run_exit& exit) {
        return exit.status;
    }
}
