// SPDX-License-Identifier: MIT
// The choice between the full and the plain screen.
#include "console/screen_kind.h"

#include <string_view>

screen_kind screen_kind_of(const char* term, terminal_addressing (*look_up)(const char*)) {
    // Plain by name alone, so that a system without the terminfo database
    // still gives a dumb terminal no control sequences.
    if (term == nullptr || *term == '\0' || std::string_view(term) == "dumb") return screen_kind::plain;
    return look_up(term) == terminal_addressing::not_addressable ? screen_kind::plain : screen_kind::full;
}
