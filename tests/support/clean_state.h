// SPDX-License-Identifier: MIT
// Every piece of process-wide state of the run-time layer put back to where
// a run starts, so that no test sees what another one left behind.
#pragma once

void reset_run_time_layer();
