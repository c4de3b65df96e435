// SPDX-License-Identifier: MIT
// Redirected standard input as line entry and key polling read it: one
// byte at a time, with the run's rules for signals and read errors.
#pragma once

#include "console/console.h"

enum class input_event_kind {
    byte,            // a byte came
    end,             // no bytes left
    break_signal,    // a SIGINT came first; it is taken
    screen_changed,  // the terminal the entry shows on was taken back or resized
};

struct input_event {
    input_event_kind kind;
    unsigned char byte = 0;                         // with kind byte
    terminal_change change = terminal_change::none;  // with kind screen_changed
};

// The next byte of redirected standard input, waiting without using the
// processor. A terminating signal ends the run; a read error is raised as
// the run-time error it stands for, except those that count as the end.
input_event next_input_byte();

// Whether next_input_byte would return without waiting for the writer.
bool input_byte_waiting();

// No byte held back: the state before the first read.
void reset_redirected_input();
