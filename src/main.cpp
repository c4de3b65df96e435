// SPDX-License-Identifier: MIT
#include "frame/run_program.h"

int main() { return run_program(); }
