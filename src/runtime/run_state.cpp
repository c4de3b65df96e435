// The run state.
#include "runtime/run_state.h"

std::uint16_t end_code = 0;
bool input_redirected = false;
bool output_redirected = false;
