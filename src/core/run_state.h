// SPDX-License-Identifier: MIT
// The run state shared by the whole run-time layer.
#pragma once
#include <cstdint>

// 0 while running and for an ordinary end; else the number that ended the run.
extern std::uint16_t end_code;
// Standard input / output is not a terminal.
extern bool input_redirected;
extern bool output_redirected;
// Standard output was closed when the run started: what is written to it is
// lost without notice, as with a full disk.
extern bool output_closed;
