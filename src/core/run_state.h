// SPDX-License-Identifier: MIT
// The run state shared by the whole run-time layer: the run's frame owns
// it and hands it to the layers below.
#pragma once
#include <cstdint>

struct run_state {
    // Standard input / output is not a terminal, as the run found them: it
    // does not change during the run.
    bool input_redirected = false;
    bool output_redirected = false;
    // Standard output was closed when the run started: what is written to it
    // is lost without notice, as with a full disk.
    bool output_closed = false;
    // The point of the module's statement under way (its offset from the
    // module's code base), which a report of its failure names.
    std::uint16_t failure_point = 0;
};
