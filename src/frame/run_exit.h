// SPDX-License-Identifier: MIT
// How the end of run leaves the program: an exception that only
// run_program catches, carrying the exit status.
#pragma once

struct run_exit {
    int status;
};
