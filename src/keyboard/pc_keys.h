// SPDX-License-Identifier: MIT
// The codes a PC keyboard gives for its keys, by name: character codes of
// the keys line entry acts on, and the scan codes of extended keys (set 1).
// The key decoder produces them, line entry and key polling act on them.
#pragma once
#include <cstdint>

namespace pc_char {
constexpr std::uint8_t ctrl_b = 2;       // word left
constexpr std::uint8_t ctrl_c = 3;       // the break
constexpr std::uint8_t ctrl_e = 5;       // delete to the end
constexpr std::uint8_t ctrl_f = 6;       // word right
constexpr std::uint8_t bell = 7;         // Ctrl-G
constexpr std::uint8_t backspace = 8;    // also Ctrl-H
constexpr std::uint8_t tab = 9;          // also Ctrl-I
constexpr std::uint8_t line_feed = 10;   // Ctrl-J
constexpr std::uint8_t ctrl_k = 11;      // home
constexpr std::uint8_t ctrl_l = 12;
constexpr std::uint8_t enter = 13;       // also Ctrl-M
constexpr std::uint8_t ctrl_n = 14;      // end
constexpr std::uint8_t ctrl_r = 18;      // insert mode
constexpr std::uint8_t ctrl_t = 20;      // the function-key label row
constexpr std::uint8_t ctrl_u = 21;      // erase the line
constexpr std::uint8_t escape = 27;
constexpr std::uint8_t ctrl_backslash = 28;  // cursor right
constexpr std::uint8_t ctrl_bracket = 29;    // Ctrl-], cursor left
constexpr std::uint8_t ctrl_caret = 30;      // Ctrl-6
constexpr std::uint8_t ctrl_underscore = 31; // Ctrl-minus
constexpr std::uint8_t refused = 253;    // a code the keyboard never delivers
constexpr std::uint8_t nul_stand_in = 254;  // what redirected input makes of byte 0
}  // namespace pc_char

namespace pc_scan {
constexpr std::uint8_t ctrl_break = 0x00;  // with character code 0: the break key
constexpr std::uint8_t ctrl_2 = 0x03;
constexpr std::uint8_t alt_backspace = 0x0E;
constexpr std::uint8_t back_tab = 0x0F;    // Shift-Tab
constexpr std::uint8_t alt_q = 0x10;       // Alt with the letters: 10h-19h, 1Eh-26h, 2Ch-32h
constexpr std::uint8_t alt_enter = 0x1C;
constexpr std::uint8_t f1 = 0x3B;          // F1 to F10: 3Bh-44h
constexpr std::uint8_t f10 = 0x44;
constexpr std::uint8_t home = 0x47;
constexpr std::uint8_t up = 0x48;
constexpr std::uint8_t page_up = 0x49;
constexpr std::uint8_t left = 0x4B;
constexpr std::uint8_t right = 0x4D;
constexpr std::uint8_t end = 0x4F;
constexpr std::uint8_t down = 0x50;
constexpr std::uint8_t page_down = 0x51;
constexpr std::uint8_t ins = 0x52;
constexpr std::uint8_t del = 0x53;
constexpr std::uint8_t shift_f1 = 0x54;    // Shift, Ctrl, Alt with F1 to F10: 54h-5Dh, 5Eh-67h, 68h-71h
constexpr std::uint8_t ctrl_f1 = 0x5E;
constexpr std::uint8_t alt_f1 = 0x68;
constexpr std::uint8_t ctrl_print_screen = 0x72;
constexpr std::uint8_t ctrl_left = 0x73;
constexpr std::uint8_t ctrl_right = 0x74;
constexpr std::uint8_t ctrl_end = 0x75;
constexpr std::uint8_t ctrl_page_down = 0x76;
constexpr std::uint8_t ctrl_home = 0x77;
constexpr std::uint8_t alt_1 = 0x78;       // Alt with 1 to 9, 0, minus, equals: 78h-83h
constexpr std::uint8_t alt_0 = 0x81;
constexpr std::uint8_t alt_minus = 0x82;
constexpr std::uint8_t alt_equals = 0x83;
constexpr std::uint8_t ctrl_page_up = 0x84;
constexpr std::uint8_t f11 = 0x85;
constexpr std::uint8_t f12 = 0x86;
constexpr std::uint8_t shift_f11 = 0x87;   // Shift, Ctrl, Alt with F11 and F12: 87h-8Ch
constexpr std::uint8_t ctrl_f11 = 0x89;
constexpr std::uint8_t alt_f11 = 0x8B;
constexpr std::uint8_t alt_f12 = 0x8C;
// Keys a PC keyboard has that the run never accepts (they are discarded):
// Ctrl and Alt with the cursor block, and the like.
constexpr std::uint8_t ctrl_up = 0x8D;
constexpr std::uint8_t ctrl_down = 0x91;
constexpr std::uint8_t ctrl_ins = 0x92;
constexpr std::uint8_t ctrl_del = 0x93;
constexpr std::uint8_t alt_home = 0x97;
constexpr std::uint8_t alt_up = 0x98;
constexpr std::uint8_t alt_page_up = 0x99;
constexpr std::uint8_t alt_left = 0x9B;
constexpr std::uint8_t alt_right = 0x9D;
constexpr std::uint8_t alt_end = 0x9F;
constexpr std::uint8_t alt_down = 0xA0;
constexpr std::uint8_t alt_page_down = 0xA1;
constexpr std::uint8_t alt_ins = 0xA2;
constexpr std::uint8_t alt_del = 0xA3;
constexpr std::uint8_t alt_tab = 0xA5;
constexpr std::uint8_t alt_keypad_enter = 0xA6;
// Not a PC key: the event keyboard reading gives for a typed character that
// has no PC code (one outside code page 437, such as the euro sign). It is a
// key all the same: it ends a wait for any key, and line entry refuses it
// with the bell.
constexpr std::uint8_t no_pc_code = 0xFF;
}  // namespace pc_scan
