// SPDX-License-Identifier: MIT
// Reading redirected standard input for line entry and key polling.
#include "keyboard/redirected_input.h"

#include <optional>

#include "core/device_errors.h"
#include "core/errors.h"
#include "core/run_end.h"
#include "host/byte_io.h"
#include "host/signals.h"

namespace {

// A byte read while a break was arriving: it waits here until the break has
// been taken.
std::optional<unsigned char> held;

}  // namespace

input_event next_input_byte() {
    // Whoever feeds the input may wait for the prompt first.
    console_flush();
    for (;;) {
        // A break that has arrived comes before the next byte, and before the
        // end: the writer may break and close its end at once.
        end_if_terminating();
        if (take_break_signal()) return {input_event_kind::break_signal, 0};
        if (held) {
            unsigned char byte = *held;
            held.reset();
            return {input_event_kind::byte, byte};
        }
        read_result r = read_input_byte();
        switch (r.status) {
            case read_status::byte:
                // A signal sent before this byte was written has been handled
                // by the time the read returns, even when the wait for input
                // saw the byte first: it still comes before the byte.
                if (terminating_signal() != 0 || break_signal_waiting()) {
                    held = r.byte;
                    continue;
                }
                return {input_event_kind::byte, r.byte};
            case read_status::end_of_input:
                // A signal sent before the end was seen has been delivered by now.
                end_if_terminating();
                if (take_break_signal()) return {input_event_kind::break_signal, 0};
                return {input_event_kind::end, 0};
            case read_status::signal:
                end_if_terminating();
                if (take_break_signal()) return {input_event_kind::break_signal, 0};
                if (terminal_change c = console_follow_terminal(); c != terminal_change::none)
                    return {input_event_kind::screen_changed, 0, c};
                continue;  // nothing waits any more: the wake-up was emptied
            case read_status::failed: {
                run_time_error error = device_error_of(r.error);
                if (error != run_time_error::none) raise_error(error);
                return {input_event_kind::end, 0};
            }
        }
    }
}

bool input_byte_waiting() { return held.has_value() || input_byte_ready(); }

void reset_redirected_input() { held.reset(); }
