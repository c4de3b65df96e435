// SPDX-License-Identifier: MIT
// Start-up's reading of the environment: which entry counts as NO87 and
// what of its value is echoed.
#include <gtest/gtest.h>

#include <vector>

#include "frame/no87.h"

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
