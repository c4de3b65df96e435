// SPDX-License-Identifier: MIT
// Which kind of terminal the screen is: a full one, addressed through its
// cursor with a scroll region and colours, or a plain one that takes text
// alone.
#pragma once

#include "host/terminal_type.h"

enum class screen_kind { full, plain };

using terminal_look_up = terminal_entry (*)(const char* type, const capability_sample& sample);

// TERM unset, empty or "dumb" is plain. Any other type with a terminfo
// entry is full when the entry addresses the cursor and sets the scroll
// region in the ECMA-48 forms the full screen writes, and hides and shows
// the cursor in those forms where it can do that at all; it is plain
// otherwise (a VT52, say, or a terminal whose whole screen always
// scrolls), and a printing terminal is plain. A type without an entry
// keeps the full screen, so that a terminal whose entry is merely not
// installed loses nothing. term: the value of TERM, or null when it is
// unset.
screen_kind screen_kind_of(const char* term, terminal_look_up look_up = terminal_entry_of);
