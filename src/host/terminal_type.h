// SPDX-License-Identifier: MIT
// What the terminfo database says of a terminal type: whether it has an
// entry, and the bytes its entry gives for the capabilities a screen is
// addressed with. Reports only; the console decides what a screen of each
// kind is given.
#pragma once
#include <string>

enum class terminal_entry_status {
    found,      // an entry for a screen
    printing,  // a printing terminal's entry, which the library will not set up
    none,       // no entry (or only a generic one), or no database
};

// Where the sample capabilities below are to point: a cursor position and
// the rows of a scroll region, all 1-based.
struct capability_sample {
    int row = 1;
    int column = 1;
    int region_top = 1;
    int region_bottom = 1;
};

// The entry's bytes with the sample's parameters filled in and padding
// left out; empty where the entry has no such capability.
struct terminal_entry {
    terminal_entry_status status = terminal_entry_status::none;
    std::string cursor_move;  // cup, to the sample's row and column
    std::string region;       // csr, over the sample's rows
    std::string cursor_hide;  // civis
    std::string cursor_show;  // cnorm
};

// Looks type up (the value TERM names) in the terminfo database; the
// database is read, and no terminal is asked anything.
terminal_entry terminal_entry_of(const char* type, const capability_sample& sample);
