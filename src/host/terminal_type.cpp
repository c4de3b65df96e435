// SPDX-License-Identifier: MIT
// The terminfo look-up, through ncurses' terminfo library: the database's
// places (TERMINFO, ~/.terminfo, TERMINFO_DIRS, the system's) and its
// formats are the library's business.
#include "host/terminal_type.h"

// Last: these headers define a macro for every capability name.
#include <curses.h>
#include <term.h>

namespace {

// No descriptor: setupterm then reads the entry alone, without asking a
// terminal for its settings or size.
constexpr int no_terminal = -1;
constexpr int entry_found = 1;

bool is_string(const char* capability) {
    // tigetstr: null for an absent capability, (char*)-1 for a name that is
    // no string capability.
    return capability != nullptr && capability != reinterpret_cast<const char*>(-1);
}

}  // namespace

terminal_addressing terminal_addressing_of(const char* type) {
    if (type == nullptr || *type == '\0') return terminal_addressing::unknown;
    int found = 0;
    int status = ::setupterm(type, no_terminal, &found);
    terminal_addressing result = terminal_addressing::unknown;
    if (status == OK)
        result = is_string(::tigetstr("cup")) ? terminal_addressing::addressable : terminal_addressing::not_addressable;
    else if (found == entry_found)
        // An entry the library refuses to set up although it has one: a
        // printing terminal's (hc). The one other such case, a generic
        // type that does have addressing, is a mistyped entry of old.
        result = terminal_addressing::not_addressable;
    // A generic type (gn) comes back as "no entry", and is left unknown:
    // the library does not tell it from a missing entry.
    if (cur_term != nullptr) ::del_curterm(cur_term);
    return result;
}
