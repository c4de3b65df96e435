// SPDX-License-Identifier: MIT
// The run's input, from redirected standard input or from the keyboard:
// one reader for line entry, key polling and the end's key wait.
#include "keyboard/input_event.h"

#include "keyboard/keyboard_reading.h"
#include "keyboard/redirected_input.h"

std::optional<input_event> next_input(keyboard_state& keyboard, input_wait how) {
    if (keyboard.console.run.input_redirected) return next_input_byte(keyboard);
    return read_key(keyboard, how);
}

bool input_waiting(keyboard_state& keyboard) {
    return keyboard.console.run.input_redirected ? input_byte_waiting(keyboard) : key_waiting(keyboard);
}

void await_input(keyboard_state& keyboard) {
    // Redirected input waits for its writer in the read itself.
    if (!keyboard.console.run.input_redirected) await_key(keyboard);
}
