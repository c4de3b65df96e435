// SPDX-License-Identifier: MIT
// The terminfo look-up against the system's database: the entries that
// every Debian system has (ncurses-base), and a type that has none. What
// each reports is the bytes its entry gives, not a verdict.
#include <gtest/gtest.h>

#include <string>

#include "host/terminal_type.h"
#include "support/case_names.h"

namespace {

using test_support::PrintTo;

constexpr capability_sample sample{12, 34, 1, 23};

struct type_case {
    const char* name;
    const char* type;
    terminal_entry_status status;
    const char* cursor_move;
    const char* region;
    const char* cursor_hide;
    const char* cursor_show;
};

class TerminalType : public ::testing::TestWithParam<type_case> {};

TEST_P(TerminalType, ReportsTheBytesOfItsEntry) {
    const type_case& c = GetParam();
    terminal_entry entry = terminal_entry_of(c.type, sample);
    EXPECT_EQ(entry.status, c.status);
    EXPECT_EQ(entry.cursor_move, c.cursor_move);
    EXPECT_EQ(entry.region, c.region);
    EXPECT_EQ(entry.cursor_hide, c.cursor_hide);
    EXPECT_EQ(entry.cursor_show, c.cursor_show);
}

TEST(TerminalTypeRepeated, EachLookUpStandsAlone) {
    // The library's current terminal is let go after each look-up: one
    // answer never leaks into the next.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(terminal_entry_of("xterm", sample).region, "\x1b[1;23r");
        EXPECT_EQ(terminal_entry_of("no-such-terminal-type", sample).status, terminal_entry_status::none);
        EXPECT_EQ(terminal_entry_of("no-such-terminal-type", sample).cursor_move, "");
        EXPECT_EQ(terminal_entry_of("vt52", sample).region, "");
        EXPECT_EQ(terminal_entry_of("dumb", sample).cursor_move, "");
    }
}

TEST(TerminalTypeSample, TheParametersAreTheOnesAskedFor) {
    EXPECT_EQ(terminal_entry_of("xterm", capability_sample{1, 80, 2, 24}).cursor_move, "\x1b[1;80H");
    EXPECT_EQ(terminal_entry_of("xterm", capability_sample{1, 80, 2, 24}).region, "\x1b[2;24r");
}

using enum terminal_entry_status;
constexpr const char* xterm_show = "\x1b[?12l\x1b[?25h";
constexpr const char* multiplexer_show = "\x1b[34h\x1b[?25h";
INSTANTIATE_TEST_SUITE_P(
    Database, TerminalType,
    ::testing::Values(
        type_case{"xterm", "xterm", found, "\x1b[12;34H", "\x1b[1;23r", "\x1b[?25l", xterm_show},
        type_case{"xterm_256color", "xterm-256color", found, "\x1b[12;34H", "\x1b[1;23r", "\x1b[?25l", xterm_show},
        type_case{"linux_console", "linux", found, "\x1b[12;34H", "\x1b[1;23r", "\x1b[?25l\x1b[?1c",
                  "\x1b[?25h\x1b[?0c"},
        type_case{"screen", "screen", found, "\x1b[12;34H", "\x1b[1;23r", "\x1b[?25l", multiplexer_show},
        type_case{"tmux", "tmux", found, "\x1b[12;34H", "\x1b[1;23r", "\x1b[?25l", multiplexer_show},
        type_case{"rxvt", "rxvt", found, "\x1b[12;34H", "\x1b[1;23r", "\x1b[?25l", "\x1b[?25h"},
        // Its cursor addressing asks for padding, which is a delay and no byte.
        type_case{"vt100", "vt100", found, "\x1b[12;34H", "\x1b[1;23r", "", ""},
        // Row and column as characters from the blank on: 11 + 32 and 33 + 32.
        type_case{"vt52", "vt52", found, "\x1bY+A", "", "", ""},
        type_case{"ansi", "ansi", found, "\x1b[12;34H", "", "", ""},
        type_case{"dumb", "dumb", found, "", "", "", ""},
        type_case{"no_entry", "no-such-terminal-type", none, "", "", "", ""},
        type_case{"empty", "", none, "", "", "", ""}, type_case{"null", nullptr, none, "", "", "", ""}),
    [](const ::testing::TestParamInfo<type_case>& param) { return std::string(param.param.name); });

}  // namespace
