// SPDX-License-Identifier: MIT
// The terminfo look-up against the system's database: the entries that
// every Debian system has (ncurses-base), and a type that has none.
#include <gtest/gtest.h>

#include <string>

#include "host/terminal_type.h"

namespace {

struct type_case {
    const char* name;
    const char* type;
    terminal_addressing addressing;
};

class TerminalType : public ::testing::TestWithParam<type_case> {};

TEST_P(TerminalType, SaysWhetherTheEntryAddressesItsCursor) {
    const type_case& c = GetParam();
    EXPECT_EQ(terminal_addressing_of(c.type), c.addressing);
}

TEST(TerminalTypeRepeated, EachLookUpStandsAlone) {
    // The library's current terminal is let go after each look-up: one
    // answer never leaks into the next.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(terminal_addressing_of("xterm"), terminal_addressing::addressable);
        EXPECT_EQ(terminal_addressing_of("no-such-terminal-type"), terminal_addressing::unknown);
        EXPECT_EQ(terminal_addressing_of("dumb"), terminal_addressing::not_addressable);
    }
}

using enum terminal_addressing;
INSTANTIATE_TEST_SUITE_P(
    Database, TerminalType,
    ::testing::Values(type_case{"xterm", "xterm", addressable}, type_case{"linux_console", "linux", addressable},
                      type_case{"screen", "screen", addressable}, type_case{"vt100", "vt100", addressable},
                      type_case{"dumb", "dumb", not_addressable},
                      type_case{"no_entry", "no-such-terminal-type", unknown},
                      type_case{"empty", "", unknown}, type_case{"null", nullptr, unknown}),
    [](const ::testing::TestParamInfo<type_case>& param) { return std::string(param.param.name); });

}  // namespace
