// SPDX-License-Identifier: MIT
// Standard output as the console device writes it: unbuffered, every byte
// before the statement goes on.
#pragma once
#include <cstddef>

#include "core/run_state.h"

// Writes bytes to standard output, waiting for room as long as it takes.
// Bytes it does not take because the disk is full, the reader has gone or
// the handle was closed when the run started are lost without notice; with standard output redirected, any other
// failure is raised as the run-time error it stands for. A terminating
// signal that comes while it waits ends the run.
void write_standard_output(const run_state& run, const char* bytes, std::size_t count);
