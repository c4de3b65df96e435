// SPDX-License-Identifier: MIT
// The one end-of-run sequence: the key wait after an error or a break, the
// display given back, everything start-up took over put back, and the exit
// status handed to run_program.
#include "frame/end_of_run.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>

#include "arith/arith.h"
#include "console/console.h"
#include "core/errors.h"
#include "core/messages.h"
#include "frame/error_report.h"
#include "frame/frame_output.h"
#include "frame/run_exit.h"
#include "host/signals.h"
#include "host/terminal.h"
#include "keyboard/key_polling.h"
#include "keyboard/keyboard_reading.h"

namespace {

// Exit status of a run ended by signal n.
constexpr int signal_exit_base = 128;
// After a break: as a shell reports a program that SIGINT interrupted, so
// that a script tells the user's break from a result and from a failure.
constexpr int break_exit_status = signal_exit_base + SIGINT;
// A failure whose number is above the ordinary run-time errors (a fatal
// error, a start-up failure) still ends with a status that is not success.
constexpr unsigned last_ordinary_error = 255;
constexpr int large_failure_exit_status = 255;

// Long enough for keys already under the user's fingers to land before
// they are discarded; it only has to be short.
constexpr long key_wait_pause_ns = 50'000'000;

void pause_briefly() {
    timespec left{0, key_wait_pause_ns};
    while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
        if (terminating_signal() != 0) return;
    }
}

}  // namespace

// Returns the terminating signal that ended the wait, or 0. The keys come
// in the terminal's own raw mode, taken at start-up and again after a stop,
// which every put-back of the terminal knows.
int run_ending::key_wait() {
    write_frame_text(console, "\r\n");
    write_frame_message(console, message_hit_any_key);
    pause_briefly();
    input_event ended_by = wait_for_any_key(keyboard);
    int signal_number = 0;
    switch (ended_by.kind) {
        case input_kind::ending_signal: signal_number = ended_by.signal_number; break;
        // The terminal has gone: nobody to wait for, and the run ends as its
        // hang-up ends it.
        case input_kind::terminal_gone: signal_number = SIGHUP; break;
        case input_kind::key:
        case input_kind::input_ended:
        case input_kind::terminal_changed: break;
    }
    // Ended while stopped, the run has already given the terminal back: the
    // screen is the shell's, and nothing more goes to it.
    if (!terminal_given_back()) write_frame_text(console, "\r\n");
    return signal_number;
}

void run_ending::finish(int exit_status, key_wait_offer offer) {
    if (ending) {
        // Something failed while the run was already ending (a write of the
        // restore, say): the end that began names the status.
        exit_status = ending_status;
    } else {
        ending = true;
        ending_status = exit_status;
        if (offer == key_wait_offer::when_wanted &&
            key_wait_wanted(end_code,
                            {.input_redirected = run.input_redirected, .output_redirected = run.output_redirected})) {
            if (int s = key_wait()) ending_status = exit_status = signal_exit_base + s;
        }
        restore_display_state(console);
        // The dispositions die with the process; only a run that goes on
        // (a test's) needs them back.
        if (!exit_directly) remove_signal_handlers();
        arith::shut_down();
    }
    // A terminating signal that came while the run was ending still names
    // how it ended, whatever the end began as.
    if (int s = terminating_signal()) exit_status = signal_exit_base + s;
    // Nothing is left to undo, and unwinding the whole stack would only cost
    // time: a static program's first exception sorts every frame record.
    if (exit_directly) std::exit(exit_status);
    throw run_exit{exit_status};
}

void run_ending::report_and_finish(std::uint16_t number) {
    // A failure while the run already ends (its own output failing, say)
    // has nobody left to report to.
    if (ending) finish(0, key_wait_offer::never);
    failure_address at = failure_address_at(run.failure_point);
    end_code = number;
    // Temporaries of unfinished statements (key texts) are owned by the
    // statements themselves and go with the unwinding: nothing to release.
    arith::reset();
    write_frame_text(console, error_report(number, at));
    finish(exit_status_for(number), key_wait_offer::when_wanted);
}

int exit_status_for(unsigned code) {
    if (code == message_break) return break_exit_status;
    if (code > last_ordinary_error) return large_failure_exit_status;
    return static_cast<int>(code);
}

bool key_wait_wanted(unsigned code, standard_handles handles) {
    return code != 0 && code < message_first_start_failure && !handles.input_redirected && !handles.output_redirected;
}

run_ending::run_ending(const run_state& run_found, console_device& device, keyboard_state& keys, run_leaves leaves)
    : run(run_found), console(device), keyboard(keys), exit_directly(leaves == run_leaves::by_exit) {}

void run_ending::carry_out(const run_end_request& request) {
    switch (request.kind) {
        case run_end_kind::module_end:
            end_code = 0;
            finish(exit_status_for(end_code), key_wait_offer::when_wanted);
        case run_end_kind::break_key:
            discard_typed_keys(keyboard);
            end_code = message_break;
            console_leave_pending_wrap(console);
            write_frame_message(console, message_break);
            finish(exit_status_for(end_code), key_wait_offer::when_wanted);
        case run_end_kind::run_time_error:
            report_and_finish(request.error);
        case run_end_kind::signal:
            finish(signal_exit_base + request.signal_number, key_wait_offer::never);
    }
    std::abort();
}
