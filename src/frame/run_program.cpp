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
#include "keyboard/input_event.h"
#include "frame/command_line.h"
#include "frame/end_of_run.h"
#include "frame/no87.h"
#include "frame/signal_rules.h"
#include "host/byte_io.h"
#include "host/signals.h"
#include "host/tty_input.h"

extern char** environ;

namespace {

run_time_error error_of(processor_fault fault) {
    return fault == processor_fault::divide ? run_time_error::division_by_zero : run_time_error::overflow;
}

// Software evaluation when NO87 is set; its text, if any, is the only
// output before the dialogue.
void start_arithmetic(const run_state& run) {
    std::optional<std::string_view> no87 = no87_entry(environ);
    if (no87) {
        std::string_view text = no87_echo(*no87);
        if (!text.empty()) {
            write_standard_output(run, text.data(), text.size());
            write_standard_output(run, "\r\n", 2);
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

// The module, with a processor fault in it coming back here, to be raised as
// the run-time error it stands for. The frames it leaves belong to the failed
// statement, which nothing returns to; what they hold goes with the process.
// The run's state lives in the caller's frame, out of this one's jump.
[[noreturn]] void run_module(run_state& run, console_device& console, keyboard_state& keyboard) {
    sigjmp_buf fault_point;
    if (sigsetjmp(fault_point, 1) != 0) raise_error(error_of(taken_fault()));
    set_fault_return(&fault_point);
    module_main(run, console, keyboard);
}

}  // namespace

// The host checks of the old platform (its version, memory layout, handle
// inheritance, interrupt vectors and controller, break checking) have
// nothing to do on Linux and are left out.
int run_program(int argc, char** argv) {
    // Before anything of the run starts: the answer to --help or --version
    // looks at no terminal, installs no handler and writes its text alone.
    if (std::optional<std::string_view> text = command_line_text(argc, argv)) return write_command_line_text(*text);
    // The run's state, its console device, keyboard byte queue and
    // keyboard, and its end: owned here for the whole run, and handed down.
    run_state run;
    key_queue keys;
    console_device console(run, keys);
    keyboard_state keyboard(console);
    // Every end of the run leaves the process from the end-of-run sequence.
    run_ending ending(run, console, keyboard, run_leaves::by_exit);
    set_run_end_handler(&ending);
    run.output_closed = hold_closed_standard_handles().output;
    // Whether the standard handles are terminals does not change during
    // the run; it is known before anything can be written, so that every
    // writer (the NO87 text included) and the console driver can route
    // their output by it.
    run.output_redirected = ::isatty(1) == 0;
    run.input_redirected = ::isatty(0) == 0;
    // The module's variables are zeroed by the module on entry; the
    // arithmetic starts from its initial state.
    arith::reset();
    // Faults, breaks and terminating signals are ours from here on, so
    // that the terminal is put back whatever happens once it is taken.
    install_signal_handlers(signal_rule_of, run.input_redirected && run.output_redirected
                                                ? signal_scope::redirected_run
                                                : signal_scope::with_terminal);
    console_take_terminal(console);
    start_arithmetic(run);
    record_display_state(console);
    arith::reset();
    run_module(run, console, keyboard);
}
