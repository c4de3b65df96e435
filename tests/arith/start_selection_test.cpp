// The start-up selection's reading of the environment: which entry counts
// as NO87 and what of its value is echoed.
#include <gtest/gtest.h>

#include "arith/backend.h"

using namespace arith;

TEST(No87Entry, OnlyTheExactNameCountsAndTheFirstWins) {
    struct {
        std::vector<const char*> environment;
        std::optional<std::string_view> value;
    } cases[] = {
        {{"PATH=/bin", "NO87=  abc"}, "  abc"},
        {{"NO87="}, ""},
        {{"NO87=first", "NO87=second"}, "first"},
        {{"no87=x", "No87=x"}, std::nullopt},    // case-sensitive
        {{"NO87X=x", "XNO87=x"}, std::nullopt},  // the name is exactly NO87
        {{"NO87"}, std::nullopt},                // an entry without '=' has no value
        {{}, std::nullopt},
    };
    for (auto& c : cases) {
        c.environment.push_back(nullptr);
        EXPECT_EQ(no87_entry(c.environment.data()), c.value) << (c.environment[0] ? c.environment[0] : "(empty)");
    }
    EXPECT_EQ(no87_entry(nullptr), std::nullopt);
}

TEST(No87Echo, SkipsLeadingSpacesOnly) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"  abc", "abc"},     {"", ""},       {"    ", ""},
        {"abc  ", "abc  "},   {"\tabc", "\tabc"},  // only the space character is a blank here
        {" a b ", "a b "},
    };
    for (auto [value, echo] : cases) EXPECT_EQ(no87_echo(value), echo) << '"' << value << '"';
}

TEST(InlineError, FirstUnmaskedConditionInTableOrder) {
    const struct {
        unsigned st;
        std::uint16_t error;
    } cases[] = {
        {0, 0},
        {status::inexact | status::underflow | status::denormal, 0},  // masked under 1332h
        {status::invalid | status::stack_fault, 5},
        {status::invalid | status::zero_divide | status::overflow, 6},
        {status::zero_divide | status::overflow, 11},
        {status::overflow | status::inexact, 6},
    };
    for (auto c : cases) EXPECT_EQ(inline_error(c.st, run_settings), c.error) << std::hex << c.st;
    // With every condition unmasked the later rows are reached too.
    EXPECT_EQ(inline_error(status::underflow | status::inexact, 0x1300), 6);
    EXPECT_EQ(inline_error(status::inexact, 0x1300), 5);
    EXPECT_EQ(inline_error(status::denormal, 0x1300), 5);
}
