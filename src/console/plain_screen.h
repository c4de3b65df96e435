// SPDX-License-Identifier: MIT
// The screen of a terminal that takes no control sequences (TERM dumb, an
// editor's shell buffer, a serial log): text goes out as text, a line end
// as CR LF, and a backspace is the only way back. It behaves like a stream:
// the device never breaks a line itself (the terminal wraps, or not, as it
// does), so the column counts on past the width.
#pragma once
#include <string>
#include <string_view>

struct plain_screen {
    int column = 1;  // where the next glyph stands, from 1
};

// Text of the print and input statements: a carriage return or a line feed
// ends the line, every other code is shown as its glyph.
void plain_put_text(plain_screen& s, std::string_view text, std::string& out);

// Glyphs of line entry: every code is shown as its glyph, none is a control.
void plain_put_glyphs(plain_screen& s, std::string_view glyphs, std::string& out);

void plain_put_new_line(plain_screen& s, std::string& out);

// Takes back the last count glyphs of the line: backspace, blank, backspace
// for each, so that the cursor ends where the first of them stood.
void plain_erase_back(plain_screen& s, int count, std::string& out);

// Someone else ended the line (the run's frame): the next glyph stands in
// column 1.
void plain_note_new_line(plain_screen& s);
