// SPDX-License-Identifier: MIT
// Which kind of terminal the screen is: a full one, addressed through its
// cursor with a scroll region and colours, or a plain one that takes text
// alone.
#pragma once

#include "host/terminal_type.h"

enum class screen_kind { full, plain };

// TERM unset, empty or "dumb" is plain; any other type is plain when its
// terminfo entry has no cursor addressing. A type without an entry keeps
// the full screen, so that a terminal whose entry is merely not installed
// loses nothing. term: the value of TERM, or null when it is unset.
screen_kind screen_kind_of(const char* term, terminal_addressing (*look_up)(const char*) = terminal_addressing_of);
