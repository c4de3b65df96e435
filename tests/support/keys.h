// SPDX-License-Identifier: MIT
// Key events by name for the line-entry tests.
#pragma once
#include "keyboard/key_event.h"
#include "keyboard/pc_keys.h"

namespace test_keys {

// The unsigned parameter keeps bytes from 0x80 up at 128 to 255 instead of turning them negative.
inline key_event ch(unsigned char c) { return {key_kind::character, c}; }
// The kind is what keeps a scan code apart from a character of the same number.
inline key_event ext(unsigned char scan) { return {key_kind::extended, scan}; }

// Being inline, these are single objects shared by every file that includes the header.
inline const key_event enter = ch(pc_char::enter), backspace = ch(pc_char::backspace), tab = ch(pc_char::tab),
                       esc = ch(pc_char::escape);
inline const key_event left = ext(pc_scan::left), right = ext(pc_scan::right), home = ext(pc_scan::home),
                       end = ext(pc_scan::end), ins = ext(pc_scan::ins), del = ext(pc_scan::del),
                       ctrl_left = ext(pc_scan::ctrl_left), ctrl_right = ext(pc_scan::ctrl_right),
                       ctrl_end = ext(pc_scan::ctrl_end);

}  // namespace test_keys
