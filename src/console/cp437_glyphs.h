// SPDX-License-Identifier: MIT
// The glyphs of the PC character set (code page 437) as UTF-8, for showing
// character codes on a Unicode terminal.
#pragma once

// NUL-terminated UTF-8 of the glyph for each code; code 0 is a blank and
// 32..126 are themselves. No entry contains a control character.
extern const char* const cp437_glyph_utf8[256];
