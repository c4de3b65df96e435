// SPDX-License-Identifier: MIT
#include "frame/run_program.h"

// Hands the command line to run_program and exits with its result.
int main(int argc, char** argv) { return run_program(argc, argv); }
