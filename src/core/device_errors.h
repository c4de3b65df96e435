// SPDX-License-Identifier: MIT
// What a failed read or write of a redirected standard handle means for the
// run: the run-time error its errno stands for.
#pragma once
#include "core/run_time_errors.h"

// none for the failures whose bytes are lost without notice (a full disk, a
// reader that has gone): the run goes on.
run_time_error device_error_of(int error);
