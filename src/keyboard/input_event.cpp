// SPDX-License-Identifier: MIT
// The run's input, from redirected standard input or from the keyboard:
// one reader for line entry, key polling and the end's key wait.
#include "keyboard/input_event.h"

#include "core/run_state.h"
#include "keyboard/keyboard_reading.h"
#include "keyboard/redirected_input.h"

std::optional<input_event> next_input(input_wait how) {
    if (input_redirected) return next_input_byte();
    return read_key(how);
}

bool input_waiting() { return input_redirected ? input_byte_waiting() : key_waiting(); }

void await_input() {
    // Redirected input waits for its writer in the read itself.
    if (!input_redirected) await_key();
}
