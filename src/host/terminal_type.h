// SPDX-License-Identifier: MIT
// What the terminfo database says of a terminal type: whether its screen
// can be addressed (has cursor addressing). Reports only; the console
// decides what a screen of each kind is given.
#pragma once

enum class terminal_addressing {
    addressable,      // the entry has cursor addressing
    not_addressable,  // the entry has none, or is a printing terminal's
    unknown,          // no entry (or only a generic one), or no database
};

// Looks type up (the value TERM names) in the terminfo database; the
// database is read, and no terminal is asked anything.
terminal_addressing terminal_addressing_of(const char* type);
