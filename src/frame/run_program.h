// SPDX-License-Identifier: MIT
// The process entry: start-up, the program module, and the exit status.
#pragma once

int run_program();
