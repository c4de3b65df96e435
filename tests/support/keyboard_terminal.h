// SPDX-License-Identifier: MIT
// A test's own terminal (a pseudo-terminal's side) as the run's keyboard,
// taken the way start-up takes it.
#pragma once

#include "host/tty_input.h"

// The terminal becomes standard input and is taken as the keyboard: raw,
// and what was typed at it before taken into the byte queue keys. When it
// goes, the terminals are forgotten and standard input is put back.
struct keyboard_taken {
    keyboard_taken(int terminal, key_queue& keys);
    ~keyboard_taken();
    keyboard_taken(const keyboard_taken&) = delete;
    keyboard_taken& operator=(const keyboard_taken&) = delete;

private:
    int saved_input;
};
