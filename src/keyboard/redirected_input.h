// Redirected standard input as line entry and key polling read it: one
// byte at a time, with the run's rules for signals and read errors.
#pragma once

enum class input_event_kind {
    byte,         // a byte came
    end,          // no bytes left
    break_signal  // a SIGINT came first; it is taken
};

struct input_event {
    input_event_kind kind;
    unsigned char byte;  // with kind byte
};

// The next byte of redirected standard input, waiting without using the
// processor. A terminating signal ends the run; a read error is raised as
// the run-time error it stands for, except those that count as the end.
input_event next_input_byte();
