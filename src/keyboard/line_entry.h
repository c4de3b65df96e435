// SPDX-License-Identifier: MIT
// Line entry: the one-line editor of the input statement.
#pragma once
#include <string>

#include "keyboard/input_event.h"

// The entered line, 0 to 255 characters, without the carriage return.
// Does not return on a break (the run ends with "*Break*") or when
// redirected input ends first (run-time error 62).
std::string enter_line(keyboard_state& keyboard);

// A wait for a key outside line entry after the terminal was taken back
// or resized: a label row left shown is drawn again on the bottom row.
void show_label_row_again(keyboard_state& keyboard);
