// SPDX-License-Identifier: MIT
// The run state.
#include "core/run_state.h"

std::uint16_t end_code = 0;
bool input_redirected = false;
bool output_redirected = false;
bool output_closed = false;
