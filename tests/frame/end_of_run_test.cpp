// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "frame/end_of_run.h"

namespace {

struct wait_case {
    unsigned end_code;
    bool input_redirected, output_redirected;
    bool waits;
};

TEST(KeyWait, OnlyAfterAnErrorOrABreakWithBothHandlesOnTheTerminal) {
    const wait_case cases[] = {
        {0, false, false, false},        // ordinary end
        {6, false, false, true},         // run-time error
        {0x800D, false, false, true},    // break
        {0x9400, false, false, true},    // fatal error with a module
        {0x97FF, false, false, true},
        {0x9800, false, false, false},   // start-up failure
        {0x9802, false, false, false},
        {6, true, false, false},         // either handle redirected
        {6, false, true, false},
        {0x800D, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end_code);
        EXPECT_EQ(key_wait_wanted(c.end_code, {.input_redirected = c.input_redirected, .output_redirected = c.output_redirected}),
                  c.waits);
    }
}

struct status_case {
    unsigned end_code;
    int exit_status;
};

TEST(ExitStatus, TellsWhatEndedTheRun) {
    const status_case cases[] = {
        {0, 0},          // the dialogue's end
        {5, 5},          // a run-time error: its number
        {6, 6},
        {7, 7},
        {11, 11},
        {57, 57},
        {62, 62},
        {1, 1},          // the ordinary numbers at both ends of their range
        {255, 255},
        {0x800D, 130},   // a break, as shells report an interrupted program
        {0x9000, 255},   // a fatal error, too large for a status: a failure all the same
        {0x97FF, 255},
        {0x9800, 255},   // a start-up failure
        {0x9802, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end_code);
        EXPECT_EQ(exit_status_for(c.end_code), c.exit_status);
    }
}

}  // namespace
