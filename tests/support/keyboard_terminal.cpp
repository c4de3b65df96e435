// SPDX-License-Identifier: MIT
#include "support/keyboard_terminal.h"

#include <unistd.h>

#include "host/terminal.h"

keyboard_taken::keyboard_taken(int terminal, key_queue& keys) : saved_input(::dup(0)) {
    ::dup2(terminal, 0);
    // Output is no terminal of the run's: nothing is asked or written.
    terminal_open({.input_redirected = false, .output_redirected = true});
    terminal_take(screen_question::not_asked, keys);
}

keyboard_taken::~keyboard_taken() {
    terminal_reset();
    ::dup2(saved_input, 0);
    ::close(saved_input);
}
