// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>


#include "console/console.h"
#include "support/run_in_child.h"
#include "frame/frame_output.h"
#include "frame/run_exit.h"

namespace {

// The frame writes past the console device; only its CR LF pairs move the
// console's record of the line, so that the print statement's fit check
// stays right after them.
TEST(FrameOutput, EachLineBreakMovesTheConsolesColumnAndNothingElseDoes) {
    child_run run = run_in_child([](test_run& child) {
        console_device& console = child.console;
        console_write_text(console, "abc");
        int before = console_column(console);
        write_frame_text(console, "x\r");  // a carriage return alone is no line end
        int after_cr = console_column(console);
        write_frame_text(console, "y\r\nzz");
        int after_line = console_column(console);
        // Each column is below 6 here: three of them fit one exit status.
        throw run_exit{before * 36 + after_cr * 6 + after_line};
    });
    EXPECT_EQ(run.output, "abcx\ry\r\nzz");
    EXPECT_EQ(run.exit_status, 3 * 36 + 3 * 6 + 0);
}

}  // namespace
