// SPDX-License-Identifier: MIT
// Line entry: the one-line editor of the input statement.
#pragma once
#include <string>

// The entered line, 0 to 255 characters, without the carriage return.
// Does not return on a break (the run ends with "*Break*") or when
// redirected input ends first (run-time error 62).
std::string enter_line();

// The label row hidden, no line end of redirected input seen: the state
// before the first entry.
void reset_line_entry();
