// SPDX-License-Identifier: MIT
// The process entry: start-up, the program module, and the exit status.
#pragma once

// The command line is read only for --help and --version; any other is
// ignored and the dialogue runs.
int run_program(int argc, char** argv);
