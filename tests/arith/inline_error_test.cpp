// SPDX-License-Identifier: MIT
// The run-time error of an inline operation's exception conditions: the
// first unmasked one in the order of precedence names it.
#include <gtest/gtest.h>

#include "arith/backend.h"

using namespace arith;

TEST(InlineError, FirstUnmaskedConditionInTableOrder) {
    const struct {
        unsigned st;
        run_time_error error;
    } cases[] = {
        {0, run_time_error::none},
        {status::inexact | status::underflow | status::denormal, run_time_error::none},  // masked under 1332h
        {status::invalid | status::stack_fault, run_time_error::illegal_function_call},
        {status::invalid | status::zero_divide | status::overflow, run_time_error::overflow},
        {status::zero_divide | status::overflow, run_time_error::division_by_zero},
        {status::overflow | status::inexact, run_time_error::overflow},
    };
    for (auto c : cases) EXPECT_EQ(inline_error(c.st, run_settings), c.error) << std::hex << c.st;
    // With every condition unmasked the later rows are reached too.
    constexpr std::uint16_t nothing_masked = 0x1300;
    EXPECT_EQ(inline_error(status::underflow | status::inexact, nothing_masked), run_time_error::overflow);
    EXPECT_EQ(inline_error(status::inexact, nothing_masked), run_time_error::illegal_function_call);
    EXPECT_EQ(inline_error(status::denormal, nothing_masked), run_time_error::illegal_function_call);
}
