// SPDX-License-Identifier: MIT
// The terminfo look-up, through ncurses' terminfo library: the database's
// places (TERMINFO, ~/.terminfo, TERMINFO_DIRS, the system's), its formats
// and its parameter language are the library's business.
#include "host/terminal_type.h"

// Last: these headers define a macro for every capability name.
#include <curses.h>
#include <term.h>

namespace {

// No descriptor: setupterm then reads the entry alone, without asking a
// terminal for its settings or size.
constexpr int no_terminal = -1;
constexpr int entry_found = 1;

const char* string_capability(const char* name) {
    // tigetstr: null for an absent capability, (char*)-1 for a name that is
    // no string capability.
    char* value = ::tigetstr(name);
    return value == reinterpret_cast<char*>(-1) ? nullptr : value;
}

// The bytes a terminal is sent for a capability: a padding request
// ($<5>, $<2*/>) is a delay the library makes, not bytes.
std::string without_padding(const char* value) {
    std::string out;
    if (value == nullptr) return out;
    for (const char* p = value; *p != '\0'; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* q = p + 2;
            while (*q != '\0' && *q != '>') ++q;
            if (*q == '>') {
                p = q;
                continue;
            }
        }
        out += *p;
    }
    return out;
}

// A parameterized capability with its parameters, which terminfo counts
// from 0; empty when the entry lacks it.
std::string with_parameters(const char* name, int first, int second) {
    const char* value = string_capability(name);
    if (value == nullptr) return {};
    return without_padding(::tiparm(value, first, second));
}

}  // namespace

terminal_entry terminal_entry_of(const char* type, const capability_sample& sample) {
    terminal_entry entry;
    if (type == nullptr || *type == '\0') return entry;
    int found = 0;
    int status = ::setupterm(type, no_terminal, &found);
    if (status == OK) {
        entry.status = terminal_entry_status::found;
        entry.cursor_move = with_parameters("cup", sample.row - 1, sample.column - 1);
        entry.region = with_parameters("csr", sample.region_top - 1, sample.region_bottom - 1);
        entry.cursor_hide = without_padding(string_capability("civis"));
        entry.cursor_show = without_padding(string_capability("cnorm"));
    } else if (found == entry_found) {
        // An entry the library refuses to set up although it has one: a
        // printing terminal's (hc). The one other such case, a generic
        // type that does have addressing, is a mistyped entry of old.
        entry.status = terminal_entry_status::printing;
    }
    // A generic type (gn) comes back as "no entry", and is left so: the
    // library does not tell it from a missing entry.
    if (cur_term != nullptr) ::del_curterm(cur_term);
    return entry;
}
