// SPDX-License-Identifier: MIT
// The process entry: start-up in its fixed order, the module once, and the
// exit status that the end of run hands back.
#include "frame/run_program.h"

#include <csetjmp>
#include <unistd.h>

#include "arith/arith.h"
#include "calculator/module_main.h"
#include "console/console.h"
#include "console/standard_output.h"
#include "core/errors.h"
#include "core/run_end.h"
#include "core/run_state.h"
#include "frame/command_line.h"
#include "frame/end_of_run.h"
#include "frame/no87.h"
#include "frame/signal_rules.h"
#include "host/byte_io.h"
#include "host/signals.h"

extern char** environ;

namespace {

// A processor fault in the module comes back here, to be raised as the
// run-time error it stands for. The frames it leaves belong to the failed
// statement, which nothing returns to; what they hold goes with the process.
sigjmp_buf fault_point;

run_time_error error_of(processor_fault fault) {
    return fault == processor_fault::divide ? run_time_error::division_by_zero : run_time_error::overflow;
}

// Software evaluation when NO87 is set; its text, if any, is the only
// output before the dialogue.
void start_arithmetic() {
    std::optional<std::string_view> no87 = no87_entry(environ);
    if (no87) {
        std::string_view text = no87_echo(*no87);
        if (!text.empty()) {
            write_standard_output(text.data(), text.size());
            write_standard_output("\r\n", 2);
        }
    }
    arith::start(no87.has_value());
}

// A text asked for on the command line that standard output did not take
// (a full disk, a closed handle) is a failure, as with any Linux tool.
constexpr int text_not_written_status = 1;

int write_command_line_text(std::string_view text) {
    write_result r = write_bytes(1, text.data(), text.size(), -1, signal_wake::ignored);
    return r.error == 0 && r.written == text.size() ? 0 : text_not_written_status;
}

}  // namespace

// The host checks of the old platform (its version, memory layout, handle
// inheritance, interrupt vectors and controller, break checking) have
// nothing to do on Linux and are left out.
int run_program(int argc, char** argv) {
    // Before anything of the run starts: the answer to --help or --version
    // looks at no terminal, installs no handler and writes its text alone.
    if (std::optional<std::string_view> text = command_line_text(argc, argv)) return write_command_line_text(*text);
    // Every end of the run leaves the process from the end-of-run sequence.
    set_run_end_handler(carry_out_run_end);
    end_run_by_exit();
    output_closed = hold_closed_standard_handles().output;
    // Whether the standard handles are terminals does not change during
    // the run; it is known before anything can be written, so that every
    // writer (the NO87 text included) and the console driver can route
    // their output by it.
    output_redirected = ::isatty(1) == 0;
    input_redirected = ::isatty(0) == 0;
    // The module's variables are zeroed by the module on entry; the
    // arithmetic starts from its initial state.
    arith::reset();
    // Faults, breaks and terminating signals are ours from here on, so
    // that the terminal is put back whatever happens once it is taken.
    install_signal_handlers(signal_rule_of, input_redirected && output_redirected ? signal_scope::redirected_run
                                                                                  : signal_scope::with_terminal);
    console_take_terminal();
    start_arithmetic();
    record_display_state();
    arith::reset();
    if (sigsetjmp(fault_point, 1) != 0) raise_error(error_of(taken_fault()));
    set_fault_return(&fault_point);
    module_main();
}
