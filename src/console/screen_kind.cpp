// SPDX-License-Identifier: MIT
// The choice between the full and the plain screen.
#include "console/screen_kind.h"

#include <string>
#include <string_view>

#include "console/screen_model.h"

namespace {

// Numbers of two digits and more, so that an entry that sends them as
// characters or in another order does not match by chance.
constexpr capability_sample sample{12, 34, 1, 23};

// A capability the entry may lack (a VT100 cannot hide its cursor); where
// it has one, the form the screen writes is part of it (the Linux console
// adds a cursor size of its own, for one).
bool absent_or_has(const std::string& capability, std::string_view form) {
    return capability.empty() || capability.find(form) != std::string::npos;
}

// The screen writes further sequences (colours, index, saving the cursor,
// the cursor's shape, the keypad's mode, the start-up queries) that every
// terminal which takes these three in their ECMA-48 forms either takes the
// same way or passes over as a sequence it does not know.
bool takes_the_full_screen(const terminal_entry& entry) {
    std::string address, region;
    screen_put_cursor_address(sample.row, sample.column, address);
    screen_put_scroll_region(sample.region_top, sample.region_bottom, region);
    return entry.cursor_move == address && entry.region == region &&
           absent_or_has(entry.cursor_hide, screen_hide_cursor_form) &&
           absent_or_has(entry.cursor_show, screen_show_cursor_form);
}

}  // namespace

screen_kind screen_kind_of(const char* term, terminal_look_up look_up) {
    // Plain by name alone, so that a system without the terminfo database
    // still gives a dumb terminal no control sequences.
    if (term == nullptr || *term == '\0' || std::string_view(term) == "dumb") return screen_kind::plain;
    terminal_entry entry = look_up(term, sample);
    switch (entry.status) {
        case terminal_entry_status::none: return screen_kind::full;
        case terminal_entry_status::printing: return screen_kind::plain;
        case terminal_entry_status::found: break;
    }
    return takes_the_full_screen(entry) ? screen_kind::full : screen_kind::plain;
}
