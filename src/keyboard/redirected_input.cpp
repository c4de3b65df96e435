// SPDX-License-Identifier: MIT
// Reading redirected standard input for line entry and key polling.
#include "keyboard/redirected_input.h"

#include <optional>

#include "core/device_errors.h"
#include "core/errors.h"
#include "host/byte_io.h"
#include "host/signals.h"

namespace {

input_event byte_input(unsigned char byte) { return {.kind = input_kind::key, .key = {key_kind::character, byte}}; }
constexpr input_event break_input{.kind = input_kind::key, .key = {key_kind::break_key, 0}};
input_event ending(int signal_number) { return {.kind = input_kind::ending_signal, .signal_number = signal_number}; }

}  // namespace

input_event next_input_byte(keyboard_state& keyboard) {
    std::optional<unsigned char>& held = keyboard.held;
    // Whoever feeds the input may wait for the prompt first.
    console_flush(keyboard.console);
    for (;;) {
        // A break that has arrived comes before the next byte, and before the
        // end: the writer may break and close its end at once.
        if (int s = terminating_signal()) return ending(s);
        if (take_break_signal()) return break_input;
        if (held) {
            unsigned char byte = *held;
            held.reset();
            return byte_input(byte);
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
                return byte_input(r.byte);
            case read_status::end_of_input:
                // A signal sent before the end was seen has been delivered by now.
                if (int s = terminating_signal()) return ending(s);
                if (take_break_signal()) return break_input;
                return {.kind = input_kind::input_ended};
            case read_status::signal:
                if (int s = terminating_signal()) return ending(s);
                if (take_break_signal()) return break_input;
                if (terminal_change c = console_follow_terminal(keyboard.console); c != terminal_change::none)
                    return {.kind = input_kind::terminal_changed, .change = c};
                continue;  // nothing waits any more: the wake-up was emptied
            case read_status::failed: {
                run_time_error error = device_error_of(r.error);
                if (error != run_time_error::none) raise_error(error);
                return {.kind = input_kind::input_ended};
            }
        }
    }
}

bool input_byte_waiting(const keyboard_state& keyboard) { return keyboard.held.has_value() || input_byte_ready(); }
