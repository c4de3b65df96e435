// The run state shared by the whole run-time layer.
#pragma once
#include <cstdint>

// 0 while running and for an ordinary end; else the number that ended the run.
extern std::uint16_t end_code;
// Standard input / output is not a terminal.
extern bool input_redirected;
extern bool output_redirected;
