// SPDX-License-Identifier: MIT
// Redirected standard input as line entry and key polling read it: one
// byte at a time, with the run's rules for signals and read errors.
#pragma once

#include "keyboard/input_event.h"

// The next byte of redirected standard input as an input event, waiting
// without using the processor: the byte as a character key, the break key
// for a SIGINT that came first, the end of the input, a terminal change, or
// a signal that ends the run. A read error is raised as the run-time error
// it stands for, except those that count as the end.
input_event next_input_byte(keyboard_state& keyboard);

// Whether next_input_byte would return without waiting for the writer.
bool input_byte_waiting(const keyboard_state& keyboard);
